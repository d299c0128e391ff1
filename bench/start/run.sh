#!/usr/bin/env bash
# Start cost: an unattended run whose first dialog is cancelled, against /bin/true, whole runs
# interleaved. bench/start/run.sh BUILD_DIR
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
bench_setup vostel start_bench "${1:-build}"
bin=$(dirname "$exe")
mkdir "$work/win"
# The transcript goes to standard output (discarded while timing), so rewriting a file is not timed.
export CORVANE_WINDIR="$work/win" CORVANE_MIME_DIR="" CORVANE_EXEC=record
unset CORVANE_TRANSCRIPT
cd "$work"
RUN=""
peer() { $RUN /bin/true; }
for case in "vostel 101" "calbrin 110" "setup 101"; do
  set -- $case
  program=$1
  printf 'dialog %s\nclick 2\n' "$2" > "$work/$program.script"
  ours() { CORVANE_SCRIPT="$work/$program.script" $RUN "$bin/$program"; }
  ours | grep "^dialog	$2	end	CANCEL" >/dev/null || echo "($program did not cancel its first dialog)"
  bench_compare "$program unattended, first dialog cancelled" 400 ours peer
done
