#!/usr/bin/env bash
# unix2dos and dos2unix of 200 MiB of text, file to file: our conversion against the dos2unix
# package doing the same, each run 3 times; the outputs are compared. bench/lineends/run.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
exe=$(find "$build" -name lineends_bench -type f -perm -u+x | head -n 1)
if [ -z "$exe" ]; then
  cmake --build "$build" --target lineends_bench -j8 >/dev/null
  exe=$(find "$build" -name lineends_bench -type f -perm -u+x | head -n 1)
fi
work=$(mktemp -d /tmp/lineends_bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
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
time_of() {
  local start end
  start=$EPOCHREALTIME
  for _ in $(seq 1 $runs); do "$@" >/dev/null 2>&1; done
  end=$EPOCHREALTIME
  echo "$start $end" | awk '{ printf "%.2f", $2 - $1 }'
}
report() {
  awk -v c="$1" -v o="$2" -v p="$3" 'BEGIN { printf "%s: ours %.2fs, peer %.2fs, ratio %.2f\n", c, o, p, (o > 0 ? p / o : 0) }'
}
ours=$(time_of "$exe" unix2dos unix.txt ours.txt)
peer=$(time_of unix2dos -q -n unix.txt peer.txt)
cmp -s ours.txt peer.txt || echo "unix2dos: outputs differ"
report "unix2dos 200 MiB x$runs" "$ours" "$peer"
ours=$(time_of "$exe" dos2unix dos.txt ours.txt)
peer=$(time_of dos2unix -q -n dos.txt peer.txt)
cmp -s ours.txt peer.txt || echo "dos2unix: outputs differ"
report "dos2unix 200 MiB x$runs" "$ours" "$peer"
