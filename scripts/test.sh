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
