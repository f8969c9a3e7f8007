#!/usr/bin/env bash
# Installs what is needed, builds, and starts the game.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
bin="$top/build/bin"
cd "$bin"
exec ./varnholt "$@"
