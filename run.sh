#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it. Arguments go to the game.
# With no display it runs headless past the splash and writes a screenshot of the menu.
# --web builds the game for the browser and serves it (port from JIGSAW_WEB_PORT, 8080).
# --coop-server alone (no address after it) runs the local server for playing together.
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = "--web" ]; then
  bash scripts/web_build.sh
  exec python3 web/serve.py build-web --port "${JIGSAW_WEB_PORT:-8080}"
fi
if [ "${1:-}" = "--coop-server" ] && { [ $# -eq 1 ] || [[ "${2:-}" == -* ]]; }; then
  shift
  exec bash scripts/coop_server.sh "$@"
fi
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target jigsaw
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [[ " $* " != *" --headless "* ]]; then
  echo "No display found: running headless."
  exec ./build/jigsaw --headless --frames 330 --fixed-step 0.0166667 \
    --screenshot build/screenshot.png "$@"
fi
exec ./build/jigsaw "$@"
