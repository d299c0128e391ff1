#!/usr/bin/env bash
# split of a 100 MiB text file by lines (100000 a piece) and by kilobytes (10240 a piece): our core
# against coreutils split doing the same cut, each run 3 times. bench/split/run.sh BUILD_DIR
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
bench_setup split_bench split_bench "${1:-build}"
mkdir "$work/ours" "$work/peer"
seq -f "a line of text number %.0f with some more words after it" 1 400000 > "$work/base.txt"
: > "$work/input.txt"
while [ "$(stat -c %s "$work/input.txt")" -lt $((100 * 1024 * 1024)) ]; do cat "$work/base.txt" >> "$work/input.txt"; done
runs=3
time_in() {
  local dir=$1
  shift
  (cd "$dir" && bench_time_each 'rm -f ./*; cp "$work/input.txt" input.txt' "$@")
}
same_pieces() {
  cat "$work/ours"/input.x* | cmp -s - "$work/input.txt" && cat "$work/peer"/x* | cmp -s - "$work/input.txt" &&
    [ "$(ls "$work/ours"/input.x* | wc -l)" -ge "$(ls "$work/peer"/x* | wc -l)" ] || echo "(pieces differ)"
}
ours=$(time_in "$work/ours" "$exe" input.txt lines 100000)
peer=$(time_in "$work/peer" split -l 100000 input.txt)
same_pieces
bench_report "split 100MiB by 100000 lines x$runs" "$ours" "$peer"
ours=$(time_in "$work/ours" "$exe" input.txt kb 10240)
peer=$(time_in "$work/peer" split -b $((10240 * 1024)) input.txt)
same_pieces
bench_report "split 100MiB by 10240 KiB x$runs" "$ours" "$peer"

# Whole runs: vostel -p answering its dialog from a script (lines, 1000 a piece, its start
# values), interleaved with coreutils split -l 1000, on 20 MiB; the pieces must join back.
vostel=$(find "$build" -path '*/bin/vostel' -type f -perm -u+x | head -n 1)
mkdir "$work/whole_ours" "$work/whole_peer" "$work/win"
head -c $((20 * 1024 * 1024)) "$work/input.txt" > "$work/whole_ours/input.txt"
cp "$work/whole_ours/input.txt" "$work/whole_peer/input.txt"
printf 'dialog 104\nset 1000 input.txt\nclick 1\n' > "$work/split.script"
export CORVANE_WINDIR="$work/win"
unset CORVANE_TRANSCRIPT
RUN=""
ours() { (cd "$work/whole_ours" && CORVANE_SCRIPT="$work/split.script" exec $RUN "$vostel" -p input.txt); }
peer() { (cd "$work/whole_peer" && exec $RUN split -l 1000 input.txt); }
fresh_pieces() { rm -f "$work/whole_ours"/input.x* "$work/whole_peer"/x*; }
fresh_pieces
ours >/dev/null
peer >/dev/null
cat "$work/whole_ours"/input.x* | cmp -s - "$work/whole_ours/input.txt" &&
  [ "$(ls "$work/whole_ours"/input.x* | wc -l)" -eq "$(ls "$work/whole_peer"/x* | wc -l)" ] ||
  echo "(whole-run pieces differ)"
bench_compare "split -l 1000, 20 MiB (whole run)" 15 ours peer fresh_pieces
