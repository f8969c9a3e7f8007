#!/usr/bin/env bash
# Plays the real game under Xvfb with xdotool, as a person would, and saves what
# the screen shows: the menu after start-up, the new game screen, an easy game a
# few seconds after a sniper tower was built and the next wave called, and the
# game over screen once every wave has been called and the lives are gone.
# Each shot is probed, so a screen that did not come up fails the run.
#
#   tools/varnholt_run/play_shots.sh [BIN_DIR] [OUT_DIR]
#
# Needs xvfb, xauth, xdotool and ImageMagick (scripts/packages.d/); without
# them it ends with status 77 (skipped).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/game_under_xvfb.sh"
varnholt_run_setup "$@"

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
source "$1/game_under_xvfb.sh"
bin=$2; out=$3
shots=$out
varnholt_launch_game
wait_until menu 90 is_menu
# The window is small while the game loads and takes its full size after.
eval "$(xdotool getwindowgeometry --shell "$wid")"
tap 1 5              # New game
wait_until newgame 60 is_new_game
tap_only 3 1         # Easy
wait_until game 60 is_game
xdotool key 1
click_only 250 300   # a sniper tower on a free cell of the board
xdotool key n
wait_until game 60 has_tower
# Call every wave at once; the creatures walk through and the lives run out.
xdotool key --delay 40 --repeat 45 n
wait_until gameover 90 is_over
wait_until gameover 30 has_go_on
varnholt_stop_game
INSIDE

xvfb_run new_data_home "$work/inside.sh" "$here" "$bin" "$out" || { echo "the played run failed" >&2; exit 1; }
echo "screenshots: $out/menu.png $out/newgame.png $out/game.png $out/gameover.png"
