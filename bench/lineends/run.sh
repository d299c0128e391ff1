#!/usr/bin/env bash
# unix2dos and dos2unix of 200 MiB of text, file to file: our conversion against the dos2unix
# package doing the same, each run 3 times; the outputs are compared. bench/lineends/run.sh BUILD_DIR
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
bench_setup lineends_bench lineends_bench "${1:-build}"
# Lines of 1 to 120 characters: text as it comes, 200 MiB. head ends the pipe early, which must
# not end the script under pipefail.
{ awk 'BEGIN { srand(5); s = "the quick brown fox jumps over the lazy dog 0123456789 ";
             while (length(s) < 120) s = s s;
             for (n = 0; n < 200 * 1048576; ) { k = 1 + int(rand() * 120); print substr(s, 1, k); n += k + 1 } }' || true; } \
  | head -c $((200 * 1048576)) > "$work/unix.txt"
# The From text is a list of names in the current directory.
cd "$work"
"$exe" unix2dos unix.txt dos.txt
runs=3
# The runs' messages are not part of the output.
time_of() { bench_time_runs "$@" 2>/dev/null; }
ours=$(time_of "$exe" unix2dos unix.txt ours.txt)
peer=$(time_of unix2dos -q -n unix.txt peer.txt)
cmp -s ours.txt peer.txt || echo "unix2dos: outputs differ"
bench_report "unix2dos 200 MiB x$runs" "$ours" "$peer"
ours=$(time_of "$exe" dos2unix dos.txt ours.txt)
peer=$(time_of dos2unix -q -n dos.txt peer.txt)
cmp -s ours.txt peer.txt || echo "dos2unix: outputs differ"
bench_report "dos2unix 200 MiB x$runs" "$ours" "$peer"
