#!/usr/bin/env bash
# Times vostel's wc counting beside coreutils wc on a 200 MiB text: bench/wc/run.sh BUILD_DIR
# The texts have lines shorter than 511 characters and no FF, VT or Ctrl-Z, so both count alike
# (a CR before an LF is not text for ours and a blank for the peer).
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
bench="$build/bench/wc/vostel_wc_bench"
[ -x "$bench" ] || cmake --build "$build" --target vostel_wc_bench >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

python3 - "$tmp/text.txt" "$tmp/dos.txt" <<'PY'
import random, sys
random.seed(7)
words = ["".join(random.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(random.randint(1, 12)))
         for _ in range(5000)]
lines = []
for _ in range(20000):
    n = random.randint(0, 14)
    sep = random.choice([" ", "  ", "\t"])
    lines.append(sep.join(random.choice(words) for _ in range(n)))
size = 200 << 20
for path, end in ((sys.argv[1], "\n"), (sys.argv[2], "\r\n")):
    block = (end.join(lines) + end).encode()
    with open(path, "wb") as out:
        written = 0
        while written < size:
            piece = block[: size - written]
            piece = piece[: piece.rfind(b"\n") + 1]  # whole lines, so both count the same lines
            if not piece:
                break
            out.write(piece)
            written += len(piece)
PY
cat "$tmp/text.txt" "$tmp/dos.txt" >/dev/null # every run reads from the page cache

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

ratio() { echo "$2 / $1" | bc -l; }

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
  printf '%s: ours %.2fs, peer %.2fs, ratio %.2f\n' "$name" "$ours" "$peer" "$(ratio "$ours" "$peer")"
}

case_line wc-200MiB "$tmp/text.txt" LC_ALL=C
case_line wc-200MiB-locale "$tmp/text.txt"
case_line wc-200MiB-crlf "$tmp/dos.txt" LC_ALL=C
