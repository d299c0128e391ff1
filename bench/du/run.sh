#!/usr/bin/env bash
# du over a tree of 4000 files in 80 directories: our walk against coreutils du doing the same
# work (one line per directory, kilobytes), each started 20 times. bench/du/run.sh BUILD_DIR
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
bench_setup du_bench du_bench "${1:-build}"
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
ours=$(bench_time_runs "$exe" "$work/tree")
peer=$(bench_time_runs du -k "$work/tree")
bench_report "du 4000 files x20" "$ours" "$peer"
