#!/usr/bin/env bash
# uuencode and uudecode of 16 MiB of random bytes: ours against sharutils doing the same, each run
# 10 times; the decoded bytes are compared with the input. bench/uucode/run.sh BUILD_DIR
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
bench_setup uucode_bench uucode_bench "${1:-build}"
head -c $((16 * 1048576)) /dev/urandom > "$work/data.bin"
mkdir "$work/ours" "$work/peer"
runs=10
# time_of CLEANUP COMMAND...: the summed time of the runs; CLEANUP (untimed) goes before each,
# so every run writes a new file as a first run does.
time_of() { bench_time_each "$@" 2>/dev/null; }
ours=$(time_of 'rm -f "$work/ours.uue"' "$exe" encode "$work/data.bin" data.bin "$work/ours.uue")
peer=$(time_of 'rm -f "$work/peer.uue"' sh -c 'uuencode "$1" data.bin > "$2"' sh "$work/data.bin" "$work/peer.uue")
bench_report "uuencode 16 MiB x$runs" "$ours" "$peer"
ours=$(cd "$work/ours" && time_of 'rm -f data.bin' "$exe" decode "$work/ours.uue")
peer=$(cd "$work/peer" && time_of 'rm -f data.bin' uudecode "$work/peer.uue")
for f in "$work"/ours/data.bin "$work"/peer/data.bin; do
  cmp -s "$f" "$work/data.bin" || echo "uudecode: $f differs from the input"
done
bench_report "uudecode 16 MiB x$runs" "$ours" "$peer"
