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
