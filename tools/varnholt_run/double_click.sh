#!/usr/bin/env bash
# A double click in the real game under Xvfb acts once: with a game in
# progress, a double click on the menu's New game shows the new game screen
# and its second click does not start a game on the Normal button under it;
# a double click on the hiscore table's Back shows the menu and its second
# click does not end the program on the Quit button under it. Each is done
# with 90 and 150 ms between the clicks, and the game in progress (an easy
# game with a tower built) is continued after each.
#
#   tools/varnholt_run/double_click.sh [BIN_DIR] [OUT_DIR]
#
# Needs xvfb, xauth, xdotool and ImageMagick (scripts/packages.d/); without
# them it ends with status 77 (skipped).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/game_under_xvfb.sh"
varnholt_run_setup "$@"

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
source "$1/game_under_xvfb.sh"
bin=$2; out=$3
shots=$out
varnholt_start_game
# double_click FORM ITEM FORM ITEM DELAY: a double click where an item of
# the screen shown lies over one of the screen its first click opens.
double_click() {
  local x y
  read -r x y < <(overlap_xy "$1" "$2" "$3" "$4")
  past_double_click
  xdotool mousemove $((X + x)) $((Y + y)) click --repeat 2 --delay "$5" 1
  last_click_ms=$(date +%s%3N)
}

# The game in progress: an easy game with a sniper tower built.
easy_game_with_a_tower
tap 2 1
wait_until menu 60 is_menu

fail() { echo "$1" >&2; exit 1; }
for delay in 90 150; do
  double_click 1 5 3 2 "$delay"        # New game, over the new game screen's Normal
  wait_until "new_game_$delay" 60 "is_new_game || is_game"
  is_new_game && ! is_game || fail "$delay ms: the double click on New game started a game"
  # Later input comes after the second click: Back finds the new game screen.
  tap 3 5 160x480+0+0
  wait_until "menu_$delay" 60 "is_menu || is_game"
  is_menu || fail "$delay ms: the double click on New game started a game"
  tap 1 6                              # the hiscore table
  double_click 18 3 1 10 "$delay"      # Back, over the menu's Quit
  wait_until "hiscores_back_$delay" 60 is_menu || fail "$delay ms: the double click on Back ended the game"
  tap 1 4 160x480+0+0                  # Continue: the same game, its tower standing
  wait_until "continued_$delay" 60 "is_game && has_tower" || fail "$delay ms: the game in progress was lost"
  tap 2 1
  wait_until "menu_again_$delay" 60 is_menu
done
varnholt_stop_game
INSIDE

xvfb_run new_data_home "$work/inside.sh" "$here" "$bin" "$out" || { echo "the double click run failed" >&2; exit 1; }
echo "screenshots: $out/new_game_90.png $out/hiscores_back_90.png $out/continued_90.png (and _150)"
