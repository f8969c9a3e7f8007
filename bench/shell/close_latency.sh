#!/usr/bin/env bash
# How soon a close during the start-up ends the game, against its goal of
# 0.3 s: the close check with that limit, each moment's figure printed.
#
#   bench/shell/close_latency.sh [BIN_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
exec bash "$top/tools/varnholt_run/close_during_startup.sh" "${1:-$top/build/bin}" 300
