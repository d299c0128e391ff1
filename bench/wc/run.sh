#!/usr/bin/env bash
# Times vostel's wc counting beside coreutils wc on a 200 MiB text: bench/wc/run.sh BUILD_DIR
# The text has lines shorter than 511 characters and no CR, FF, VT or Ctrl-Z, so both count alike.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
bench="$build/bench/wc/vostel_wc_bench"
[ -x "$bench" ] || cmake --build "$build" --target vostel_wc_bench >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

python3 - "$tmp/text.txt" <<'PY'
import random, sys
random.seed(7)
words = ["".join(random.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(random.randint(1, 12)))
         for _ in range(5000)]
lines = []
for _ in range(20000):
    n = random.randint(0, 14)
    sep = random.choice([" ", "  ", "\t"])
    lines.append(sep.join(random.choice(words) for _ in range(n)))
block = ("\n".join(lines) + "\n").encode()
size = 200 << 20
with open(sys.argv[1], "wb") as out:
    written = 0
    while written < size:
        piece = block[: size - written]
        piece = piece[: piece.rfind(b"\n") + 1]  # whole lines, so both count the same lines
        if not piece:
            break
        out.write(piece)
        written += len(piece)
PY
cat "$tmp/text.txt" >/dev/null # both runs read from the page cache

best() { # best of three wall-clock times of a command, in seconds
  local best=""
  for _ in 1 2 3; do
    local start end t
    start=$(date +%s.%N); "$@" >"$tmp/out" ; end=$(date +%s.%N)
    t=$(echo "$end - $start" | bc)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc)" = 1 ]; then best=$t; fi
  done
  echo "$best"
}

ours=$(best "$bench" "$tmp/text.txt"); read -r ol ow ob _ <"$tmp/out"
peer=$(best env LC_ALL=C wc -lwc "$tmp/text.txt"); read -r pl pw pb _ <"$tmp/out"
if [ "$ol $ow $ob" != "$pl $pw $pb" ]; then
  echo "wc-200MiB: counts differ: ours $ol $ow $ob, peer $pl $pw $pb" >&2
  exit 1
fi
printf 'wc-200MiB: ours %.2fs, peer %.2fs, ratio %.2f\n' "$ours" "$peer" "$(echo "$peer / $ours" | bc -l)"

peer=$(best wc -lwc "$tmp/text.txt")
printf 'wc-200MiB-locale: ours %.2fs, peer %.2fs, ratio %.2f\n' "$ours" "$peer" "$(echo "$peer / $ours" | bc -l)"
