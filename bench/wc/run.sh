#!/usr/bin/env bash
# Times vostel's wc counting beside coreutils wc on 200 MiB texts: bench/wc/run.sh BUILD_DIR
# The texts have lines shorter than 511 characters and no FF, VT or Ctrl-Z, so both count alike
# (a CR before an LF is not text for ours and a blank for the peer).
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
bench_setup vostel_wc_bench wc_bench "${1:-build}"
bench=$exe
tmp=$work

"$bench" --make "$tmp/text.txt" lf
"$bench" --make "$tmp/dos.txt" crlf
cat "$tmp/text.txt" "$tmp/dos.txt" >/dev/null # every run reads from the page cache

best() { # best of three wall-clock times of a command, in nanoseconds; its output in $tmp/out
  local best="" start end t
  for _ in 1 2 3; do
    start=$(date +%s%N); "$@" >"$tmp/out"; end=$(date +%s%N)
    t=$((end - start))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  echo "$best"
}

# case_line NAME FILE [peer environment...]: times both on FILE and checks that they count alike.
case_line() {
  local name=$1 file=$2
  shift 2
  local ours peer ol ow ob pl pw pb
  ours=$(best "$bench" "$file"); read -r ol ow ob _ <"$tmp/out"
  peer=$(best env "$@" wc -lwc "$file"); read -r pl pw pb _ <"$tmp/out"
  if [ "$ol $ow $ob" != "$pl $pw $pb" ]; then
    echo "$name: counts differ: ours $ol $ow $ob, peer $pl $pw $pb" >&2
    return 1
  fi
  awk -v n="$name" -v o="$ours" -v p="$peer" \
    'BEGIN { printf "%s: ours %.2fs, peer %.2fs, ratio %.2f\n", n, o / 1e9, p / 1e9, p / o }'
}

case_line wc-200MiB "$tmp/text.txt" LC_ALL=C
case_line wc-200MiB-locale "$tmp/text.txt"
case_line wc-200MiB-crlf "$tmp/dos.txt" LC_ALL=C
