#!/usr/bin/env bash
# Times csplit by patterns and by line numbers on a 20 MiB CR LF text beside coreutils csplit
# making the same cuts (CR LF input, so the pieces must be byte-identical), the search of a few
# patterns over a 50 MiB text beside grep -G -c (the counts must agree), and whole unattended
# vostel runs of csplit %re% over a 20 MiB text whose only match is its last line, beside
# grep -G -c (search only: the one piece must be that line): bench/csplit/run.sh BUILD_DIR
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
bench_setup vostel_csplit_bench csplit_bench "${1:-build}"
bench=$exe
tmp=$work

python3 - "$tmp/cut.txt" "$tmp/search.txt" <<'PY'
import random, sys
random.seed(11)
words = ["".join(random.choice("abcdefghijklmnopqrstuvwxyz0123456789") for _ in range(random.randint(1, 10)))
         for _ in range(4000)]
def line():
    return " ".join(random.choice(words) for _ in range(random.randint(0, 12)))
# 20 MiB, CR LF, exactly 100 lines starting with MARK spread over it
lines, size = [], 0
while size < (20 << 20):
    l = line()
    if l.startswith("MARK"):
        continue
    lines.append(l)
    size += len(l) + 2
step = len(lines) // 101
for i in range(1, 101):
    lines[i * step] = "MARK %d %s" % (i, lines[i * step])
with open(sys.argv[1], "wb") as out:
    out.write(("\r\n".join(lines) + "\r\n").encode())
with open(sys.argv[2], "wb") as out:
    size = 0
    while size < (50 << 20):
        block = "\n".join(line() for _ in range(10000)) + "\n"
        out.write(block.encode())
        size += len(block)
PY
cat "$tmp/cut.txt" "$tmp/search.txt" >/dev/null # both runs read from the page cache

seconds() { # best of three wall-clock times of a command run in $tmp/run, in seconds
  local best=""
  for _ in 1 2 3; do
    rm -rf "$tmp/run"; mkdir "$tmp/run"
    local start end t
    start=$(date +%s.%N); (cd "$tmp/run" && "$@" >"$tmp/out"); end=$(date +%s.%N)
    t=$(echo "$end - $start" | bc)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc)" = 1 ]; then best=$t; fi
  done
  echo "$best"
}

line() { printf '%s: ours %.2fs, peer %.2fs, ratio %.2f\n' "$1" "$2" "$3" "$(echo "$3 / $2" | bc -l)"; }

cut_case() { # name, then the arguments both programs take
  local name=$1; shift
  local ours peer
  ours=$(seconds "$bench" csplit "$tmp/cut.txt" xx 3 "$@"); mv "$tmp/run" "$tmp/ours"
  peer=$(seconds env LC_ALL=C csplit -s -n 3 -f xx "$tmp/cut.txt" "$@")
  if ! diff -r -q "$tmp/ours" "$tmp/run" >/dev/null; then
    echo "$name: pieces differ" >&2; exit 1
  fi
  rm -rf "$tmp/ours"
  line "$name" "$ours" "$peer"
}

cut_case "csplit-20MiB-pattern" '/^MARK/+1' '{99}'
cut_case "csplit-20MiB-pattern-class" '/^MA[Q-S]K.[0-9]*[05]./+1' '{19}'
cut_case "csplit-20MiB-lines" 3000 '{90}'

search_case() { # name, pattern
  local ours peer ourcount peercount
  ours=$(seconds "$bench" search "$2" "$tmp/search.txt"); ourcount=$(cat "$tmp/out")
  peer=$(seconds env LC_ALL=C grep -G -c -e "$2" "$tmp/search.txt"); peercount=$(cat "$tmp/out")
  if [ "$ourcount" != "$peercount" ]; then
    echo "$1: counts differ: ours $ourcount, peer $peercount" >&2; exit 1
  fi
  line "$1" "$ours" "$peer"
}

search_case "search-50MiB-literal" 'q9z'
search_case "search-50MiB-class-star" '^[a-m]*x[0-9]* '
search_case "search-50MiB-any-star" 'ab.*yz$'
search_case "search-50MiB-count" '[0-9]\{4\}'
search_case "search-50MiB-backref" '\(a[b-d]\).*\1'

# Whole runs: vostel -c answering its dialog from a script, interleaved with grep -G -c.
vostel=$(dirname "$bench")/../../bin/vostel
[ -x "$vostel" ] || vostel=$(find "$build" -name vostel -type f -perm -u+x | head -n 1)
python3 - "$tmp/words.txt" <<'PY2'
import random, sys
random.seed(12)
L = "abcdefghijklmnopqrstuvwxyz"
def word():
    r = random.random()
    w = "".join(random.choice(L) for _ in range(random.randint(1, 12)))
    if r < 0.08:
        return w.capitalize()          # never followed by a digit
    if r < 0.14:                       # a-m before the hyphen, n-z after: no x-x
        return ("".join(random.choice(L[:13]) for _ in range(random.randint(1, 8))) + "-" +
                "".join(random.choice(L[13:]) for _ in range(random.randint(1, 8))))
    if r < 0.20:
        return str(random.randint(0, 99999))
    return w                           # at most 12 letters in a row
lines, size = [], 0
while size < (20 << 20):
    l = " ".join(word() for _ in range(random.randint(0, 12)))
    lines.append(l)
    size += len(l) + 2
lines.append("Word12 abc-abc abcdefghijklmnopqrstu")
with open(sys.argv[1], "wb") as out:
    out.write(("\r\n".join(lines) + "\r\n").encode())
PY2
mkdir -p "$tmp/whole"
export CORVANE_WINDIR="$tmp/whole"
unset CORVANE_TRANSCRIPT
RUN=""
cd "$tmp/whole"
clean_pieces() { rm -f "$tmp/whole"/xx*; }
whole_case() { # name, pattern
  printf 'dialog 113\nset 1000 %s\nset 113 %%%s%%\nclick 1\n' "$tmp/words.txt" "$2" > "$tmp/whole.script"
  pattern=$2
  ours() { CORVANE_SCRIPT="$tmp/whole.script" $RUN "$vostel" -c "$tmp/words.txt"; }
  peer() { LC_ALL=C $RUN grep -G -c -e "$pattern" "$tmp/words.txt"; }
  clean_pieces
  ours >/dev/null
  if [ "$(cat "$tmp/whole/xx00" 2>/dev/null)" != "$(printf 'Word12 abc-abc abcdefghijklmnopqrstu\r')" ] ||
     [ "$(peer)" != 1 ]; then
    echo "$1: results differ" >&2; exit 1
  fi
  bench_compare "${1//\\/\\\\}" 15 ours peer clean_pieces # awk reads escapes in the name
}
whole_case "csplit %\\([a-z][a-z]*\\)-\\1% 20MiB vs grep -G -c (whole run)" '\([a-z][a-z]*\)-\1'
whole_case "csplit %[A-Z][a-z]*[0-9][0-9]*% 20MiB vs grep -G -c (whole run)" '[A-Z][a-z]*[0-9][0-9]*'
whole_case "csplit %[a-z]\\{15,20\\}% 20MiB vs grep -G -c (whole run)" '[a-z]\{15,20\}'
