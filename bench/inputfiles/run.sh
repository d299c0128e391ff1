#!/usr/bin/env bash
# The input file search over a directory of 20000 entries (half of them *.txt in mixed case,
# plus hidden files and subdirectories): our DOS-wildcard search with the attribute rules and the
# sort against find and sort doing the same work, each started 20 times.
# bench/inputfiles/run.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
exe=$(find "$build" -name inputfiles_bench -type f -perm -u+x | head -n 1)
if [ -z "$exe" ]; then
  cmake --build "$build" --target inputfiles_bench -j8 >/dev/null
  exe=$(find "$build" -name inputfiles_bench -type f -perm -u+x | head -n 1)
fi
work=$(mktemp -d /tmp/inputfiles_bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
for i in $(seq 1 5000); do
  : > "f$i.txt"; : > "G$i.TXT"; : > "h$i.dat"; : > ".x$i.txt"
done
mkdir d1.txt d2.txt
runs=20
time_of() {
  local start end
  start=$(date +%s.%N)
  for _ in $(seq 1 $runs); do "$@" >/dev/null; done
  end=$(date +%s.%N)
  echo "$start $end" | awk '{ printf "%.2f", $2 - $1 }'
}
peer_search() {
  find . -maxdepth 1 -type f -iname '*.txt' ! -name '.*' -printf '%f\n' | LC_ALL=C sort
}
ours_count=$("$exe" '*.txt' | wc -l)
peer_count=$(peer_search | wc -l)
[ "$ours_count" = "$peer_count" ] || echo "inputfiles: counts differ (ours $ours_count, peer $peer_count)" >&2
ours=$(time_of "$exe" '*.txt')
peer=$(time_of peer_search)
awk -v o="$ours" -v p="$peer" 'BEGIN { printf "inputfiles 20000 entries x20: ours %.2fs, peer %.2fs, ratio %.2f\n", o, p, (o > 0 ? p / o : 0) }'
