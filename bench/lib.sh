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

# bench_compare CASE ROUNDS OURS PEER [SETUP]: whole runs of two commands, interleaved. OURS, PEER
# and SETUP name shell functions (SETUP runs untimed before every single run, e.g. to remove what
# the last run wrote). Each round times one run of each, taking turns at going first, and the
# round's ratio is peer time / our time. Prints the median times, the median ratio with the
# spread of the ratios (first to third quartile) and the peak resident set of one more run of
# each. For that run $RUN is "/usr/bin/time ..." (empty otherwise): write the functions as
#     ours() { $RUN "$exe" -x "$work/in"; }
# so the program itself is measured, not a shell around it.
bench_compare() {
  local name=$1 rounds=$2 ours=$3 peer=$4 setup=${5:-:} i t_ours t_peer
  local times=()
  for i in $(seq 1 "$rounds"); do
    if [ $((i % 2)) -eq 1 ]; then
      t_ours=$(bench_time_once "$setup" "$ours"); t_peer=$(bench_time_once "$setup" "$peer")
    else
      t_peer=$(bench_time_once "$setup" "$peer"); t_ours=$(bench_time_once "$setup" "$ours")
    fi
    times+=("$t_ours $t_peer")
  done
  local rss_ours rss_peer
  rss_ours=$(bench_peak_rss "$setup" "$ours")
  rss_peer=$(bench_peak_rss "$setup" "$peer")
  printf '%s\n' "${times[@]}" | awk -v c="$name" -v ro="$rss_ours" -v rp="$rss_peer" '
    function median(a, n,   m) { m = int((n + 1) / 2); return (n % 2) ? a[m] : (a[m] + a[m + 1]) / 2 }
    function sort(a, n,   i, j, t) {
      for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
    }
    { n++; o[n] = $1; p[n] = $2; r[n] = ($1 > 0 ? $2 / $1 : 0) }
    END {
      sort(o, n); sort(p, n); sort(r, n)
      q1 = r[int((n + 3) / 4)]; q3 = r[n - int((n - 1) / 4)]
      printf "%s: ours %.4fs, peer %.4fs, ratio %.2f (spread %.2f-%.2f, %d rounds), peak RSS ours %s, peer %s\n",
        c, median(o, n), median(p, n), median(r, n), q1, q3, n, ro, rp
    }'
}

# bench_time_once SETUP COMMAND: seconds one run takes (SETUP untimed).
bench_time_once() {
  local start end
  eval "$1"
  start=$EPOCHREALTIME
  "$2" >/dev/null 2>&1
  end=$EPOCHREALTIME
  echo "$start $end" | awk '{ printf "%.6f", $2 - $1 }'
}

# bench_peak_rss SETUP COMMAND: the largest peak resident set among the runs of $RUN in one run
# of COMMAND, in MB.
bench_peak_rss() {
  [ -x /usr/bin/time ] || { echo n/a; return; }
  local out
  out=$(mktemp)
  eval "$1"
  RUN="/usr/bin/time -f %M -a -o $out" "$2" >/dev/null 2>&1
  sort -n "$out" | tail -n 1 | awk '{ printf "%.1f MB", $1 / 1024 } END { if (NR == 0) print "n/a" }'
  rm -f "$out"
}
