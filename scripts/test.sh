#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test: the fuzz targets for a bounded time,
# the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer, then the normal build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

CC=clang CXX=clang++ bash scripts/build.sh build-fuzz -DCORVANE_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir build-fuzz --output-on-failure -j"$jobs"

bash scripts/build.sh build-asan -DCORVANE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir build --output-on-failure -j"$jobs"

# The README's first command from this clone: a local prefix, a scratch home, no start of fmhost.
# The installed runner must then start the installed vostel through the recorded LoadPath.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/home"
HOME="$scratch/home" XDG_CONFIG_HOME="" XDG_DATA_HOME="" CORVANE_WINDIR="" CORVANE_NO_START=1 \
  bash scripts/install.sh "$scratch/prefix"
touch "$scratch/home/a.txt"
HOME="$scratch/home" XDG_CONFIG_HOME="" CORVANE_WINDIR="" CORVANE_EXEC=record CORVANE_SCRIPT=/dev/null \
  "$scratch/prefix/lib/corvane/corvane-run" 15 "$scratch/home/a.txt" > "$scratch/runner.log"
grep -qF "exec	$scratch/prefix/lib/corvane/vostel.exe -w $scratch/home/a.txt	33" "$scratch/runner.log" ||
  { echo "the installed runner did not start the installed vostel:"; cat "$scratch/runner.log"; exit 1; }
echo "README install: ok"
