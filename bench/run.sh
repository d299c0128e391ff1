#!/usr/bin/env bash
# Runs every benchmark against its peer in one go: bench/run.sh [BUILD_DIR]
# Builds first when the build tree is missing. Prints one ratio line per case (peer time / ours).
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -d "$build" ] || bash scripts/build.sh "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
build=$(cd "$build" && pwd)
for script in bench/*/run.sh; do
  echo "== $(basename "$(dirname "$script")")"
  bash "$script" "$build" || echo "(failed: $script)"
done
