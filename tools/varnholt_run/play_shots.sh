#!/usr/bin/env bash
# Plays the real game under Xvfb with xdotool, as a person would, and saves what
# the screen shows: the menu after start-up, and an easy game a few seconds
# after a tower was built and the next wave called.
#
#   tools/varnholt_run/play_shots.sh [BIN_DIR] [OUT_DIR]
#
# Needs xvfb, xauth, xdotool and ImageMagick (scripts/packages.d/).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/game_under_xvfb.sh"
varnholt_run_setup "$@"

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
source "$1/game_under_xvfb.sh"
bin=$2; out=$3; work=$4
varnholt_start_game
import -window "$wid" "$out/menu.png"
click 240 110        # Play: a new game of the last difficulty
xdotool key 1; sleep 0.5
click 250 300 1      # a sniper tower on a free cell of the board
xdotool key n; sleep 6
import -window "$wid" "$out/game.png"
varnholt_stop_game
INSIDE

xvfb-run -a -s "-screen 0 640x560x24" bash "$work/inside.sh" "$here" "$bin" "$out" "$work"
echo "screenshots: $out/menu.png $out/game.png"
