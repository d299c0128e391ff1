#!/usr/bin/env bash
# tail -10 on a 200 MiB and a 20 MiB text file: our core against coreutils tail, each started
# 200 times, then whole vostel runs (unattended, start included) interleaved with coreutils tail.
# Our time should not grow with the file's size. bench/tail/run.sh BUILD_DIR
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
bench_setup tail_bench tail_bench "${1:-build}"
seq -f "a line of text number %.0f with some more words after it" 1 400000 > "$work/base.txt"
: > "$work/big.txt"
while [ "$(stat -c %s "$work/big.txt")" -lt $((200 * 1024 * 1024)) ]; do cat "$work/base.txt" >> "$work/big.txt"; done
head -c $((20 * 1024 * 1024)) "$work/big.txt" > "$work/small.txt"
runs=200
cmp <("$exe" "$work/big.txt" 10) <(tail -n 10 "$work/big.txt") || echo "(tail output differs from the peer)"
for size in small big; do
  ours=$(bench_time_runs "$exe" "$work/$size.txt" 10)
  peer=$(bench_time_runs tail -n 10 "$work/$size.txt")
  label=$([ "$size" = big ] && echo 200MiB || echo 20MiB)
  bench_report "tail -10 $label x$runs" "$ours" "$peer"
done

vostel="$build/bin/vostel"
[ -x "$vostel" ] || cmake --build "$build" --target vostel -j8 >/dev/null
mkdir "$work/win"
printf 'dialog 112\nset 111 10\nclick 1\n' > "$work/tail.script"
# In the file's folder, as the dialog looks there; the transcript goes to standard output.
export CORVANE_WINDIR="$work/win" CORVANE_MIME_DIR="" CORVANE_EXEC=record
unset CORVANE_TRANSCRIPT
cd "$work"
RUN=""
ours() { CORVANE_SCRIPT="$work/tail.script" $RUN "$vostel" -t "$work/big.txt"; }
peer() { $RUN tail -n 10 "$work/big.txt"; }
expected=$(tail -n 10 "$work/big.txt" | awk '{ printf "%s\\n", $0 }')
ours | grep -F "view	====> big.txt <====\\r\\n\\r\\n$expected\\r\\n" >/dev/null || echo "(vostel's tail differs from the peer)"
bench_compare "vostel tail -n 10 200MiB, whole run" 300 ours peer
