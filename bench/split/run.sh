#!/usr/bin/env bash
# split of a 100 MiB text file by lines (100000 a piece) and by kilobytes (10240 a piece): our core
# against coreutils split doing the same cut, each run 3 times. bench/split/run.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
exe=$(find "$build" -name split_bench -type f -perm -u+x | head -n 1)
if [ -z "$exe" ]; then
  cmake --build "$build" --target split_bench -j8 >/dev/null
  exe=$(find "$build" -name split_bench -type f -perm -u+x | head -n 1)
fi
work=$(mktemp -d /tmp/split_bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/ours" "$work/peer"
seq -f "a line of text number %.0f with some more words after it" 1 400000 > "$work/base.txt"
: > "$work/input.txt"
while [ "$(stat -c %s "$work/input.txt")" -lt $((100 * 1024 * 1024)) ]; do cat "$work/base.txt" >> "$work/input.txt"; done
runs=3
time_in() {
  local dir=$1 start end total=0
  shift
  for _ in $(seq 1 $runs); do
    rm -f "$dir"/*
    cp "$work/input.txt" "$dir/input.txt"
    start=$(date +%s.%N)
    (cd "$dir" && "$@" >/dev/null)
    end=$(date +%s.%N)
    total=$(echo "$total $start $end" | awk '{ printf "%.4f", $1 + $3 - $2 }')
  done
  printf "%.2f" "$total"
}
report() {
  awk -v c="$1" -v o="$2" -v p="$3" \
    'BEGIN { printf "%s: ours %.2fs, peer %.2fs, ratio %.2f\n", c, o, p, (o > 0 ? p / o : 0) }'
}
same_pieces() {
  cat "$work/ours"/input.x* | cmp -s - "$work/input.txt" && cat "$work/peer"/x* | cmp -s - "$work/input.txt" &&
    [ "$(ls "$work/ours"/input.x* | wc -l)" -ge "$(ls "$work/peer"/x* | wc -l)" ] || echo "(pieces differ)"
}
ours=$(time_in "$work/ours" "$exe" input.txt lines 100000)
peer=$(time_in "$work/peer" split -l 100000 input.txt)
same_pieces
report "split 100MiB by 100000 lines x$runs" "$ours" "$peer"
ours=$(time_in "$work/ours" "$exe" input.txt kb 10240)
peer=$(time_in "$work/peer" split -b $((10240 * 1024)) input.txt)
same_pieces
report "split 100MiB by 10240 KiB x$runs" "$ours" "$peer"
