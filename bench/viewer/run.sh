#!/usr/bin/env bash
# more and hd opening a 200 MiB file: whole unattended runs up to the first page (the window opens
# and closes) and up to the last page (End, then close), beside the peers printing the same page
# (head, tail, hexdump), and Go to a line past the end (the whole line index) beside wc -l. Goal: under 0.3 s for each page. bench/viewer/run.sh BUILD_DIR
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
bench_setup more viewer_bench "${1:-build}"
bin=$(dirname "$exe")
[ -x "$bin/hd" ] || cmake --build "$build" --target hd -j8 >/dev/null
seq -f "a line of text number %.0f with some more words after it" 1 400000 > "$work/base.txt"
: > "$work/big.txt"
while [ "$(stat -c %s "$work/big.txt")" -lt $((200 * 1024 * 1024)) ]; do cat "$work/base.txt" >> "$work/big.txt"; done
size=$(stat -c %s "$work/big.txt")
last_row=$(( (size - 1) / 16 * 16 - 23 * 16 ))
: > "$work/first.script"
printf 'menu 29036\n' > "$work/last.script"
# Go to a line past the end counts every line of the file: the line index built on demand.
printf 'menu 29032\ndialog 29011\nset 29023 99999999\nclick 1\n' > "$work/goto.script"
mkdir -p "$work/win"
export CORVANE_WINDIR="$work/win" CORVANE_TRANSCRIPT=/dev/null

more_first() { CORVANE_SCRIPT="$work/first.script" $RUN "$bin/more" "$work/big.txt"; }
more_last() { CORVANE_SCRIPT="$work/last.script" $RUN "$bin/more" "$work/big.txt"; }
more_goto() { CORVANE_SCRIPT="$work/goto.script" $RUN "$bin/more" "$work/big.txt"; }
hd_first() { CORVANE_SCRIPT="$work/first.script" $RUN "$bin/hd" "$work/big.txt"; }
hd_last() { CORVANE_SCRIPT="$work/last.script" $RUN "$bin/hd" "$work/big.txt"; }
head_first() { $RUN /usr/bin/head -n 24 "$work/big.txt"; }
wc_lines() { $RUN /usr/bin/wc -l "$work/big.txt"; }
tail_last() { $RUN /usr/bin/tail -n 24 "$work/big.txt"; }
hexdump_first() { $RUN hexdump -C -n 384 "$work/big.txt"; }
hexdump_last() { $RUN hexdump -C -s "$last_row" "$work/big.txt"; }
RUN=

# The pages are the right ones: the last page's lines are the file's last lines.
CORVANE_SCRIPT="$work/last.script" CORVANE_TRANSCRIPT="$work/t" "$bin/more" "$work/big.txt"
grep '^view' "$work/t" | tail -n 1 | cut -f 2 | sed 's/\\n/\n/g' | cmp -s - <(tail -n 24 "$work/big.txt") \
  || echo "(more's last page differs from the file's last lines)"

bench_compare "more first page 200MiB (peer head)" 9 more_first head_first
bench_compare "more last page 200MiB (peer tail)" 9 more_last tail_last
bench_compare "more go to line past the end 200MiB (peer wc -l)" 5 more_goto wc_lines
if command -v hexdump >/dev/null; then
  bench_compare "hd first page 200MiB (peer hexdump)" 9 hd_first hexdump_first
  bench_compare "hd last page 200MiB (peer hexdump -s)" 9 hd_last hexdump_last
fi
