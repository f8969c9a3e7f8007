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
bin=$2; out=$3; work=$4
varnholt_launch_game
shot() { import -window "$wid" "$out/$1.png"; }
# The mean of an fx expression over a region (w h x y) of a shot.
mean() { convert "$out/$1.png" -crop "$2x$3+$4+$5" +repage -fx "$6" -format "%[fx:mean]" info:; }
# Waits up to $2 seconds until the shot named $1 makes the test $3 true.
wait_until() {
  local name=$1 limit=$2 test=$3 _
  for _ in $(seq $((limit * 2))); do
    shot "$name"
    eval "$test" && return 0
    sleep 0.5
  done
  echo "the screen for '$name' did not come up" >&2
  return 1
}
orange="r>0.9 && g>0.45 && g<0.75 && b<0.25"
# The menu: its band of buttons stands where the board will be; the Play
# button (item 4) is light green between darker rims.
is_menu() { awk -v m="$(mean menu 120 6 180 106 "g>0.7 && r<0.75 && g>r")" 'BEGIN { exit !(m > 0.5) }'; }
wait_until menu 90 is_menu
# The window is small while the game loads and takes its full size after.
eval "$(xdotool getwindowgeometry --shell "$wid")"
click 240 151        # New game
# The new game screen: its back button (item 5), low on the band, holds the
# focus and wears the orange ring.
is_new_game() { awk -v m="$(mean newgame 200 36 140 389 "$orange")" 'BEGIN { exit !(m > 0.05) }'; }
wait_until newgame 60 is_new_game
click_only 240 121   # Easy
# The game screen: the board's light beige wash in the middle.
is_game() { awk -v m="$(mean game 40 40 300 320 "r>0.78 && g>0.72 && b>0.6")" 'BEGIN { exit !(m > 0.5) }'; }
wait_until game 60 is_game
xdotool key 1
click_only 250 300   # a sniper tower on a free cell of the board
xdotool key n
# The sniper tower stands where the board was clicked: its cells are no longer
# the board's beige.
has_tower() { awk -v m="$(mean game 8 8 246 296 "r>0.78 && g>0.72 && b>0.6")" 'BEGIN { exit !(m < 0.5) }'; }
wait_until game 60 has_tower
# Call every wave at once; the creatures walk through and the lives run out.
xdotool key --delay 40 --repeat 45 n
# The game over screen: its band covers the middle of the board, whose wash
# is light beige in a game.
is_over() { awk -v m="$(mean gameover 40 40 300 320 "r>0.78 && g>0.72 && b>0.6")" 'BEGIN { exit !(m < 0.2) }'; }
wait_until gameover 90 is_over
# Its go-on button holds the focus once the band has opened.
has_go_on() { awk -v m="$(mean gameover 150 34 80 390 "$orange")" 'BEGIN { exit !(m > 0.05) }'; }
wait_until gameover 30 has_go_on
varnholt_stop_game
INSIDE

xvfb_run "$work/inside.sh" "$here" "$bin" "$out" "$work" || { echo "the played run failed" >&2; exit 1; }
echo "screenshots: $out/menu.png $out/newgame.png $out/game.png $out/gameover.png"
