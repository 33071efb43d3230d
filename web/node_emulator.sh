#!/bin/sh
# Runs a program emcc built for node. Debian's emscripten predates node's own fetch, which its
# loader would take for the browser's and use on a file path.
exec node --no-experimental-fetch "$@"
