# What the benchmark scripts share; each run.sh sources it. Times come from EPOCHREALTIME, so
# timing a run starts no process of its own.

# bench_setup TARGET TAG BUILD_DIR: sets build (absolute), exe (built when missing) and work (a
# temporary directory removed on exit).
bench_setup() {
  local target=$1 tag=$2
  build=$(cd "${3:-build}" && pwd)
  exe=$(find "$build" -name "$target" -type f -perm -u+x | head -n 1)
  if [ -z "$exe" ]; then
    cmake --build "$build" --target "$target" -j8 >/dev/null
    exe=$(find "$build" -name "$target" -type f -perm -u+x | head -n 1)
  fi
  work=$(mktemp -d "/tmp/$tag.XXXXXX")
  trap 'rm -rf "$work"' EXIT
}

# bench_time_runs COMMAND...: seconds for $runs runs of the command one after the other.
bench_time_runs() {
  local start end
  start=$EPOCHREALTIME
  for _ in $(seq 1 "$runs"); do "$@" >/dev/null; done
  end=$EPOCHREALTIME
  echo "$start $end" | awk '{ printf "%.2f", $2 - $1 }'
}

# bench_time_each SETUP COMMAND...: the summed seconds of $runs runs; SETUP (untimed) is
# evaluated before each.
bench_time_each() {
  local setup=$1 total=0 start end
  shift
  for _ in $(seq 1 "$runs"); do
    eval "$setup"
    start=$EPOCHREALTIME
    "$@" >/dev/null
    end=$EPOCHREALTIME
    total=$(echo "$total $start $end" | awk '{ printf "%.6f", $1 + $3 - $2 }')
  done
  printf "%.2f" "$total"
}

# bench_report CASE OURS PEER: the line every script prints per case.
bench_report() {
  awk -v c="$1" -v o="$2" -v p="$3" \
    'BEGIN { printf "%s: ours %.2fs, peer %.2fs, ratio %.2f\n", c, o, p, (o > 0 ? p / o : 0) }'
}
