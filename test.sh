#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the tests.
# JIGSAW_SANITIZE=1 builds in build-asan with AddressSanitizer and UndefinedBehaviorSanitizer;
# JIGSAW_WERROR=1 fails the build on any compiler warning.
# --web builds the game for the browser and runs the browser tests (web/tests/) instead.
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = "--web" ]; then
  # The browser tests run on Node.js and npm: Debian's, where the machine has none of its own.
  extra="chromium"
  command -v npm >/dev/null 2>&1 || extra="$extra nodejs npm"
  JIGSAW_EXTRA_PACKAGES="$extra ${JIGSAW_EXTRA_PACKAGES:-}" bash scripts/deps.sh
  bash scripts/web_build.sh
  (cd web/tests && npm install --no-audit --no-fund --silent)
  exec node web/tests/run.mjs build-web
fi
bash scripts/deps.sh
if [ "${JIGSAW_SANITIZE:-0}" = 1 ]; then
  dir=build-asan
  flags=(-DJIGSAW_SANITIZE=ON -DJIGSAW_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
else
  dir=build
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi
if [ "${JIGSAW_WERROR:-0}" = 1 ]; then
  flags+=(-DJIGSAW_WERROR=ON)
fi
jobs=$(nproc)
cmake -S . -B "$dir" "${flags[@]}"
cmake --build "$dir" -j "$jobs"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
ctest --test-dir "$dir" --output-on-failure -j "$jobs"
