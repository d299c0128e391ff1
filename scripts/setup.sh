#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, run and test the suite.
set -euo pipefail
packages=(build-essential cmake clang libclang-rt-14-dev googletest libgtest-dev libgmock-dev desktop-file-utils xdg-utils
  libbenchmark-dev qt6-base-dev qt6-base-dev-tools libgl-dev xvfb xauth shared-mime-info
  tar libarchive-tools cpio ncompress gzip sharutils dos2unix coreutils grep diffutils sed bsdextrautils time)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
