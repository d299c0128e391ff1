#!/usr/bin/env bash
# uuencode and uudecode of 16 MiB of random bytes: ours against sharutils doing the same, each run
# 10 times; the decoded bytes are compared with the input. Then whole runs of calbrin (started,
# answered from a script) against the sharutils programs, interleaved. bench/uucode/run.sh BUILD_DIR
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

# Whole runs: the program starts, its dialog is answered from a script, it converts and ends.
calbrin=$build/bin/calbrin
[ -x "$calbrin" ] || cmake --build "$build" --target calbrin -j8 >/dev/null
export CORVANE_TRANSCRIPT=/dev/null CORVANE_WINDIR="$work/windows"
printf 'dialog 110\nradio 1002\nset 121 data.bin\nset 122 whole.uue\nclick 1\n' > "$work/encode.script"
printf 'dialog 110\nradio 1003\nset 121 %s\nclick 1\n' "$work/peer.uue" > "$work/decode.script"
cd "$work"
encode_ours() { CORVANE_SCRIPT="$work/encode.script" $RUN "$calbrin"; }
encode_peer() { $RUN uuencode data.bin data.bin > whole.uue; }
decode_ours() { cd "$work/ours"; CORVANE_SCRIPT="$work/decode.script" $RUN "$calbrin"; cd "$work"; }
decode_peer() { cd "$work/peer"; $RUN uudecode "$work/peer.uue"; cd "$work"; }
RUN=
bench_compare "uuencode 16 MiB, whole runs" 11 encode_ours encode_peer 'rm -f whole.uue'
bench_compare "uudecode 16 MiB, whole runs" 11 decode_ours decode_peer 'rm -f ours/data.bin peer/data.bin'
rm -f whole.uue ours/data.bin peer/data.bin
encode_ours && decode_ours && decode_peer
cmp -s whole.uue ours.uue || echo "uuencode (whole run): whole.uue differs from ours.uue"
for f in "$work"/ours/data.bin "$work"/peer/data.bin; do
  cmp -s "$f" "$work/data.bin" || echo "uudecode (whole run): $f differs from the input"
done
