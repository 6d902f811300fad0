#!/usr/bin/env bash
# Installs what the build needs, builds everything, starts the stand-in server on loopback and then
# the desktop application pointed at it. The server stops when the application closes.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh

PORT=${QUORVANE_SERVER_PORT:-8765}
DATA_DIR=${XDG_DATA_HOME:-$HOME/.local/share}/quorvane-server
mkdir -p "$DATA_DIR"
build/bin/quorvane-server --host 127.0.0.1 --port "$PORT" --db "$DATA_DIR/server.db" &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true' EXIT

export QUORVANE_SERVER_URL="http://127.0.0.1:$PORT"
build/bin/quorvane "$@"
