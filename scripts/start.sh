#!/usr/bin/env bash
# Sets up what is missing, builds, and starts vostel (arguments are passed on).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
exec build/bin/vostel "$@"
