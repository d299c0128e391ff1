#!/usr/bin/env bash
# du over a tree of 4000 files in 80 directories: our walk against coreutils du doing the same
# work (one line per directory, kilobytes), each started 20 times. bench/du/run.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
exe=$(find "$build" -name du_bench -type f -perm -u+x | head -n 1)
if [ -z "$exe" ]; then
  cmake --build "$build" --target du_bench -j8 >/dev/null
  exe=$(find "$build" -name du_bench -type f -perm -u+x | head -n 1)
fi
work=$(mktemp -d /tmp/du_bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
for d in $(seq 1 8); do
  for s in $(seq 1 10); do
    dir="$work/tree/d$d/s$s"
    mkdir -p "$dir"
    for f in $(seq 1 50); do
      head -c $(( (d * 1000 + s * 100 + f * 37) % 9000 )) /dev/zero > "$dir/f$f.dat"
    done
  done
done
runs=20
time_of() {
  local start end
  start=$(date +%s.%N)
  for _ in $(seq 1 $runs); do "$@" >/dev/null; done
  end=$(date +%s.%N)
  echo "$start $end" | awk '{ printf "%.2f", $2 - $1 }'
}
ours=$(time_of "$exe" "$work/tree")
peer=$(time_of du -k "$work/tree")
awk -v o="$ours" -v p="$peer" 'BEGIN { printf "du 4000 files x20: ours %.2fs, peer %.2fs, ratio %.2f\n", o, p, (o > 0 ? p / o : 0) }'
