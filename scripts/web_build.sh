#!/usr/bin/env bash
# Builds the game for the browser into build-web/ (the libraries first, once: web_deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web_deps.sh
cmake --preset web >/dev/null
cmake --build --preset web -j "${JIGSAW_WEB_JOBS:-$(nproc)}"
