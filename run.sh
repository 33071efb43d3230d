#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it. Arguments go to the game.
# With no display it runs headless and writes a screenshot.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target jigsaw
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [[ " $* " != *" --headless "* ]]; then
  echo "No display found: running headless."
  exec ./build/jigsaw --headless --frames 120 --screenshot build/screenshot.png "$@"
fi
exec ./build/jigsaw "$@"
