#!/usr/bin/env bash
# Installs what is needed, builds, and starts the game.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
bin="$top/build/bin"
cd "$bin"
if [ -x ./varnholt ]; then
  exec ./varnholt "$@"
fi
# The game window is not there yet: the most complete program we have is the
# headless game. With no arguments it plays the committed scripted easy game
# to its end and prints the final state.
if [ $# -eq 0 ]; then
  set -- --script "$top/tests/game/data/easy_win.txt" --quiet
fi
exec ./varnholt_sim "$@"
