#!/usr/bin/env bash
# tail -10 on a 200 MiB and a 20 MiB text file: our core against coreutils tail, each started
# 200 times. Our time should not grow with the file's size. bench/tail/run.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
exe=$(find "$build" -name tail_bench -type f -perm -u+x | head -n 1)
if [ -z "$exe" ]; then
  cmake --build "$build" --target tail_bench -j8 >/dev/null
  exe=$(find "$build" -name tail_bench -type f -perm -u+x | head -n 1)
fi
work=$(mktemp -d /tmp/tail_bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
seq -f "a line of text number %.0f with some more words after it" 1 400000 > "$work/base.txt"
: > "$work/big.txt"
while [ "$(stat -c %s "$work/big.txt")" -lt $((200 * 1024 * 1024)) ]; do cat "$work/base.txt" >> "$work/big.txt"; done
head -c $((20 * 1024 * 1024)) "$work/big.txt" > "$work/small.txt"
runs=200
time_of() {
  local start end
  start=$(date +%s.%N)
  for _ in $(seq 1 $runs); do "$@" >/dev/null; done
  end=$(date +%s.%N)
  echo "$start $end" | awk '{ printf "%.2f", $2 - $1 }'
}
cmp <("$exe" "$work/big.txt" 10) <(tail -n 10 "$work/big.txt") || echo "(tail output differs from the peer)"
for size in small big; do
  ours=$(time_of "$exe" "$work/$size.txt" 10)
  peer=$(time_of tail -n 10 "$work/$size.txt")
  label=$([ "$size" = big ] && echo 200MiB || echo 20MiB)
  awk -v c="tail -10 $label x$runs" -v o="$ours" -v p="$peer" \
    'BEGIN { printf "%s: ours %.2fs, peer %.2fs, ratio %.2f\n", c, o, p, (o > 0 ? p / o : 0) }'
done
