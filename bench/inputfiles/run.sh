#!/usr/bin/env bash
# The input file search over a directory of 20000 entries (half of them *.txt in mixed case,
# plus hidden files and subdirectories): our DOS-wildcard search with the attribute rules and the
# sort against find and sort doing the same work, each started 20 times.
# bench/inputfiles/run.sh BUILD_DIR
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
bench_setup inputfiles_bench inputfiles_bench "${1:-build}"
cd "$work"
for i in $(seq 1 5000); do
  : > "f$i.txt"; : > "G$i.TXT"; : > "h$i.dat"; : > ".x$i.txt"
done
mkdir d1.txt d2.txt
runs=20
peer_search() {
  find . -maxdepth 1 -type f -iname '*.txt' ! -name '.*' -printf '%f\n' | LC_ALL=C sort
}
ours_count=$("$exe" '*.txt' | wc -l)
peer_count=$(peer_search | wc -l)
[ "$ours_count" = "$peer_count" ] || echo "inputfiles: counts differ (ours $ours_count, peer $peer_count)" >&2
ours=$(bench_time_runs "$exe" '*.txt')
peer=$(bench_time_runs peer_search)
bench_report "inputfiles 20000 entries x20" "$ours" "$peer"
