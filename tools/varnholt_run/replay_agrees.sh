#!/usr/bin/env bash
# Plays the real game under Xvfb with xdotool twice, one game each start, as a
# person would: an easy game with a sniper, a cannon and a frost tower set by
# mouse and the next wave called by key until the lives run out. Then checks
#   - that the headless game replays each game's replay file to the score of
#     its hiscore row (varnholt_sim reads the same layout as the game);
#   - that the first games of the two starts drew different seeds.
# Shots of each game and of each game over screen go to OUT_DIR.
#
#   tools/varnholt_run/replay_agrees.sh [BIN_DIR] [OUT_DIR]
#
# Needs xvfb, xauth, xdotool and ImageMagick (scripts/packages.d/); without
# them it ends with status 77 (skipped).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/game_under_xvfb.sh"
varnholt_run_setup "${1:-}" "${2:-$(cd "$here/../.." && pwd)/build/replay_agrees}"
settings=$XDG_DATA_HOME/varnholt

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
source "$1/game_under_xvfb.sh"
bin=$2; out=$3; work=$4; settings=$5; n=$6
varnholt_launch_game "game_$n.log"
shot() { import -window "$wid" "$out/$1.png"; }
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
beige="r>0.78 && g>0.72 && b>0.6"
# The menu: its Play button (item 4) is light green between darker rims.
is_menu() { awk -v m="$(mean "menu_$n" 120 6 180 106 "g>0.7 && r<0.75 && g>r")" 'BEGIN { exit !(m > 0.5) }'; }
wait_until "menu_$n" 60 is_menu
eval "$(xdotool getwindowgeometry --shell "$wid")"
# Play: the active user's difficulty, easy for a new one.
click 240 109 0.5
# The game screen: the board's beige wash where the menu's band stood.
is_game() { awk -v m="$(mean "game_$n" 200 200 200 100 "$beige")" 'BEGIN { exit !(m > 0.6) }'; }
wait_until "game_$n" 20 is_game
# Towers by kind key and a click on the middle of their block: a sniper with
# its top-left cell at (13, 4), a cannon at (7, 9), a frost tower at (16, 16).
# The board starts at (164, 8) in cells of 14 pixels.
xdotool key 1; click 233 203 0.3
xdotool key 2; click 303 119 0.3
xdotool key 4; click 401 245 0.3
xdotool mousemove $((X + 20)) $((Y + 460))
shot "towers_$n"
xdotool key --delay 600 --repeat 30 n
# The game over screen: its band covers the middle of the board.
is_over() { awk -v m="$(mean "gameover_$n" 40 40 300 320 "$beige")" 'BEGIN { exit !(m < 0.2) }'; }
wait_until "gameover_$n" 90 is_over
varnholt_stop_game
INSIDE

# The score of the row of the replay file with that index in the easy table.
row_score() {
  tr '\n' ' ' < "$settings/hiscore_0.xml" | grep -o "<[^>]*file_index=\"$1\"[^>]*>" |
    grep -o ' score="[0-9-]*"' | grep -o '[0-9-]*'
}

seeds=()
for n in 1 2; do
  xvfb_run "$work/inside.sh" "$here" "$bin" "$out" "$work" "$settings" "$n" ||
    { echo "the game of start $n failed" >&2; exit 1; }
  replay=$settings/replay_0_$((n - 1)).txt
  [ -s "$replay" ] || { echo "start $n wrote no replay (the game was not ranked)" >&2; exit 1; }
  cp "$replay" "$out/replay_$n.txt"
  hiscore=$(row_score $((n - 1)))
  sim=$("$bin/varnholt_sim" --replay "$replay" --quiet | awk '$1 == "score" { print $2 }')
  fast=$("$bin/varnholt_sim" --replay "$replay" --fast --quiet | awk '$1 == "score" { print $2 }')
  echo "start $n: hiscore row $hiscore, varnholt_sim $sim, fast $fast"
  [ -n "$hiscore" ] && [ "$hiscore" = "$sim" ] && [ "$sim" = "$fast" ] ||
    { echo "start $n: the headless replay does not give the hiscore row's score" >&2; exit 1; }
  seeds+=("$(sed -n 2p "$replay")")
done
echo "seeds of the first games: ${seeds[0]} and ${seeds[1]}"
[ "${seeds[0]}" != "${seeds[1]}" ] || { echo "both starts' first games drew the same seed" >&2; exit 1; }
echo "shots and replays in $out"
