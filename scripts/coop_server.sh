#!/usr/bin/env bash
# Runs the server for playing one board together on this machine: nats-server with JetStream
# and its WebSocket listener, from scripts/coop/nats-server.conf, listening on 127.0.0.1 only.
# Its store lives in the player's data folder (JIGSAW_DATA_DIR, else $XDG_DATA_HOME/jigsaw,
# else ~/.local/share/jigsaw), under coop-server/. Ports: JIGSAW_COOP_PORT (4222, NATS's own)
# and JIGSAW_COOP_WS_PORT (4223). Further arguments go to nats-server (a cluster's --cluster,
# --routes and --server_name; see README, "Playing together").
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v nats-server >/dev/null; then
  bash scripts/deps.sh
fi
data=${JIGSAW_DATA_DIR:-}
if [ -z "$data" ]; then
  if [[ "${XDG_DATA_HOME:-}" == /* ]]; then
    data=$XDG_DATA_HOME/jigsaw
  else
    data=$HOME/.local/share/jigsaw
  fi
fi
export JIGSAW_COOP_STORE=${JIGSAW_COOP_STORE:-$data/coop-server}
export JIGSAW_COOP_PORT=${JIGSAW_COOP_PORT:-4222}
export JIGSAW_COOP_WS_PORT=${JIGSAW_COOP_WS_PORT:-4223}
mkdir -p "$JIGSAW_COOP_STORE"
echo "Shared boards: nats://127.0.0.1:$JIGSAW_COOP_PORT (WebSocket ws://127.0.0.1:$JIGSAW_COOP_WS_PORT), store $JIGSAW_COOP_STORE"
exec nats-server -c scripts/coop/nats-server.conf "$@"
