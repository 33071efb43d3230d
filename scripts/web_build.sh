#!/usr/bin/env bash
# Builds the game for the browser into build-web/ (the libraries first, once: web_deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web_deps.sh
# The page's NATS client comes from npm: Debian's Node.js and npm where the machine has none.
command -v npm >/dev/null 2>&1 || JIGSAW_EXTRA_PACKAGES="nodejs npm" bash scripts/deps.sh
cmake --preset web >/dev/null
cmake --build --preset web -j "${JIGSAW_WEB_JOBS:-$(nproc)}"
