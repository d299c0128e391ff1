#!/usr/bin/env bash
# compress and uncompress on 64 MiB of text and 16 MiB of random bytes, ours against the peer
# compress (-b 16), best of three runs each: bench/lzw/run.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
tool="$build/bench/lzw/bench_lzw"
[ -x "$tool" ] || cmake --build "$build" --target bench_lzw >/dev/null
work=$(mktemp -d /tmp/bench-lzw-XXXXXX)
trap 'rm -rf "$work"' EXIT

# Best wall time of three runs of the command, in seconds.
best_of_three() {
  local best="" start end t
  for _ in 1 2 3; do
    start=$(date +%s%N)
    "$@"
    end=$(date +%s%N)
    t=$((end - start))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  echo "$best"
}

report() { # case ours_ns peer_ns [note]
  awk -v c="$1" -v o="$2" -v p="$3" -v n="${4:-}" \
    'BEGIN { printf "%s: ours %.2fs, peer %.2fs, ratio %.2f%s\n", c, o/1e9, p/1e9, p/o, n }'
}

peer_compress() { compress -f -b 16 -c < "$1" > "$2"; }
peer_uncompress() { compress -d -c < "$1" > "$2"; }

"$tool" -text $((64 << 20)) "$work/text"
"$tool" -random $((16 << 20)) "$work/random"
for name in text random; do
  in="$work/$name"
  ours=$(best_of_three "$tool" -c "$in" "$work/$name.ours.Z")
  peer=$(best_of_three peer_compress "$in" "$work/$name.peer.Z")
  if cmp -s "$work/$name.ours.Z" "$work/$name.peer.Z"; then
    note=" (bytes equal)"
  else
    note=" (bytes differ: $(stat -c %s "$work/$name.ours.Z") vs $(stat -c %s "$work/$name.peer.Z"))"
  fi
  report "compress $name" "$ours" "$peer" "$note"
  ours=$(best_of_three "$tool" -d "$work/$name.peer.Z" "$work/$name.ours.out")
  peer=$(best_of_three peer_uncompress "$work/$name.peer.Z" "$work/$name.peer.out")
  cmp -s "$work/$name.ours.out" "$in" || note=" (OUR OUTPUT WRONG)"
  cmp -s "$work/$name.ours.out" "$in" && note=""
  report "uncompress $name" "$ours" "$peer" "$note"
done

# Whole runs: calbrin starts, its dialog is answered from a script, it compresses into a named
# output and ends; the peer writes the same 16-bit stream to standard output.
. "$(dirname "$0")/../lib.sh"
calbrin=$build/bin/calbrin
[ -x "$calbrin" ] || cmake --build "$build" --target calbrin -j8 >/dev/null
export CORVANE_TRANSCRIPT=/dev/null CORVANE_WINDIR="$work/windows"
printf 'dialog 110\nradio 1007\nset 121 text\nset 122 whole.ours.Z\nclick 1\n' > "$work/compress.script"
cd "$work"
compress_ours() { CORVANE_SCRIPT="$work/compress.script" $RUN "$calbrin"; }
compress_peer() { $RUN compress -f -b 16 -c text > whole.peer.Z; }
RUN=
bench_compare "compress -b 16, 64 MiB text, whole runs" 5 compress_ours compress_peer \
  'rm -f whole.ours.Z whole.peer.Z'
rm -f whole.ours.Z
compress_ours
cmp -s whole.ours.Z text.ours.Z || echo "compress (whole run): output differs from the core run's"
