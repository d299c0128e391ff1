#!/usr/bin/env bash
# Builds what is installed (no tests), installs it under PREFIX (default ~/.local), records the
# installation with setup run unattended against your configuration and the programs found here,
# then starts fmhost in your home folder. CORVANE_NO_START=1 skips the start.
#   bash scripts/install.sh [PREFIX]
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=${1:-$HOME/.local}
build=${CORVANE_INSTALL_BUILD:-build-install}

bash scripts/setup.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
cmake --install "$build" --prefix "$prefix" >/dev/null
prefix=$(cd "$prefix" && pwd)
private="$prefix/lib/corvane"

first_found() {
  local name
  for name in "$@"; do
    if command -v "$name" >/dev/null 2>&1; then
      command -v "$name"
      return
    fi
  done
}
gzip_program=$(first_found gzip)
editor=$(first_found gnome-text-editor gedit kate kwrite mousepad xed pluma featherpad geany leafpad)
terminal=$(first_found x-terminal-emulator gnome-terminal konsole xfce4-terminal mate-terminal lxterminal xterm)

# An empty field keeps what is stored; the editor and shell then default to the desktop's own.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/script" <<END
dialog 101
set 101 $private
set 102 $editor
set 106 $terminal
set 111 $gzip_program
check 103 1
click 1
END
if ! CORVANE_SCRIPT="$work/script" CORVANE_TRANSCRIPT="$work/transcript" "$private/setup" ||
   ! grep -q "Setup complete" "$work/transcript"; then
  echo "setup did not complete:" >&2
  cat "$work/transcript" >&2
  exit 1
fi
echo "Installed in $prefix: programs in $private, launchers in $prefix/bin"

if [ "${CORVANE_NO_START:-}" = 1 ]; then
  exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: start the file manager later with $prefix/bin/fmhost"
  exit 0
fi
rm -rf "$work"
cd "$HOME"
exec "$prefix/bin/fmhost" "$HOME"
