#!/usr/bin/env bash
# uuencode and uudecode of 16 MiB of random bytes: ours against sharutils doing the same, each run
# 10 times; the decoded bytes are compared with the input. bench/uucode/run.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
exe=$(find "$build" -name uucode_bench -type f -perm -u+x | head -n 1)
if [ -z "$exe" ]; then
  cmake --build "$build" --target uucode_bench -j8 >/dev/null
  exe=$(find "$build" -name uucode_bench -type f -perm -u+x | head -n 1)
fi
work=$(mktemp -d /tmp/uucode_bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
head -c $((16 * 1048576)) /dev/urandom > "$work/data.bin"
mkdir "$work/ours" "$work/peer"
runs=10
# time_of CLEANUP COMMAND...: the summed time of the runs; CLEANUP (untimed) goes before each,
# so every run writes a new file as a first run does.
time_of() {
  local cleanup=$1 total=0 start end
  shift
  for _ in $(seq 1 $runs); do
    eval "$cleanup"
    start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1
    end=$EPOCHREALTIME
    total=$(echo "$total $start $end" | awk '{ printf "%.6f", $1 + $3 - $2 }')
  done
  printf "%.2f" "$total"
}
report() {
  awk -v c="$1" -v o="$2" -v p="$3" 'BEGIN { printf "%s: ours %.2fs, peer %.2fs, ratio %.2f\n", c, o, p, (o > 0 ? p / o : 0) }'
}
ours=$(time_of 'rm -f "$work/ours.uue"' "$exe" encode "$work/data.bin" data.bin "$work/ours.uue")
peer=$(time_of 'rm -f "$work/peer.uue"' sh -c 'uuencode "$1" data.bin > "$2"' sh "$work/data.bin" "$work/peer.uue")
report "uuencode 16 MiB x$runs" "$ours" "$peer"
ours=$(cd "$work/ours" && time_of 'rm -f data.bin' "$exe" decode "$work/ours.uue")
peer=$(cd "$work/peer" && time_of 'rm -f data.bin' uudecode "$work/peer.uue")
for f in "$work"/ours/data.bin "$work"/peer/data.bin; do
  cmp -s "$f" "$work/data.bin" || echo "uudecode: $f differs from the input"
done
report "uudecode 16 MiB x$runs" "$ours" "$peer"
