#!/usr/bin/env bash
# grep and sort through the companion programs against the tools run alone, on the same 200 MiB
# text: whole unattended runs (dialog, engine, output into the viewer's file, window closed), so
# the ratio is the companions' overhead. bench/companions/run.sh BUILD_DIR
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
bench_setup grep companions_bench "${1:-build}"
bin=$(dirname "$exe")
[ -x "$bin/filters" ] || cmake --build "$build" --target filters -j8 >/dev/null
seq -f "a line of text number %.0f with some more words after it" 1 400000 > "$work/base.txt"
: > "$work/big.txt"
while [ "$(stat -c %s "$work/big.txt")" -lt $((200 * 1024 * 1024)) ]; do cat "$work/base.txt" >> "$work/big.txt"; done
printf 'dialog 210\nset 1001 number 12[0-9]*7 \nclick 1\n' > "$work/grep.script"
printf 'dialog 236\nclick 1\n' > "$work/sort.script"
mkdir -p "$work/win" "$work/tmp"
# The companions' temporaries go to a folder of this run; the tools write theirs beside them.
export CORVANE_WINDIR="$work/win" CORVANE_TRANSCRIPT=/dev/null TMPDIR="$work/tmp"
export PATH="$bin:$PATH" # the companions must still find the tools, not themselves
clean() { rm -f "$work"/tmp/* "$work/out.txt"; }

grep_ours() { CORVANE_SCRIPT="$work/grep.script" $RUN "$bin/grep" "$work/big.txt"; }
# the companion works in the file's directory and names the file as the files field does
grep_peer() { cd "$work" && $RUN /usr/bin/grep -H -n -e "number 12[0-9]*7 " big.txt > "$work/out.txt"; }
sort_ours() { CORVANE_SCRIPT="$work/sort.script" $RUN "$bin/filters" -s "$work/big.txt"; }
sort_peer() { $RUN /usr/bin/sort "$work/big.txt" > "$work/out.txt"; }
RUN=

# Same bytes as the tool's own: the viewer's Save As of one run against the tool's output.
printf 'dialog 210\nset 1001 number 12[0-9]*7 \nclick 1\nmenu 57604\nfile %s\n' "$work/saved.txt" > "$work/check.script"
(cd "$work" && CORVANE_SCRIPT="$work/check.script" "$bin/grep" "$work/big.txt")
(cd "$work" && /usr/bin/grep -H -n -e "number 12[0-9]*7 " big.txt) | cmp - "$work/saved.txt" \
  || echo "(grep output differs from the peer)"
rm -f "$work/saved.txt"

bench_compare "grep companion 200MiB" 15 grep_ours grep_peer clean
bench_compare "sort companion 200MiB" 5 sort_ours sort_peer clean
