#!/usr/bin/env bash
# Installs what is needed, builds the game (and only what it needs: its
# libraries and its resources), and starts it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
TARGETS=varnholt "$top/scripts/build.sh"
bin="$top/build/bin"
cd "$bin"
exec ./varnholt "$@"
