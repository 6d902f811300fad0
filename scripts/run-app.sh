#!/usr/bin/env bash
# Installs what the build needs, builds everything and starts the desktop application.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
exec build/bin/quorvane "$@"
