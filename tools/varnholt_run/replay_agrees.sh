#!/usr/bin/env bash
# Plays the real game under Xvfb with xdotool twice, one game each start, as a
# person would: an easy game with a sniper, a cannon and a frost tower set by
# mouse, the first wave called until a creature is killed and then the next
# wave by key until the lives run out. Then checks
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

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
source "$1/game_under_xvfb.sh"
bin=$2; out=$3; n=$4
varnholt_launch_game "game_$n.log"
shots=$out
wait_until "menu_$n" 60 is_menu
eval "$(xdotool getwindowgeometry --shell "$wid")"
# Play: the active user's difficulty, easy for a new one.
tap_only 1 4
# The game screen: the board's beige wash where the menu's band stood.
wait_until "game_$n" 20 "above \$(mean game_$n 200 200 200 100 \"\$beige\") 0.6"
# Towers by kind key and a click on the middle of their block: a sniper with
# its top-left cell in row 13, column 4, a cannon at (7, 9), a frost tower at
# (16, 16), on the board's cells of 14 pixels. Only the panels on the left
# come to rest: a tower's range keeps moving.
read -r board_x board_y < <(awk '$1 == 2 && $2 == 6 { print $6, $7 }' "$varnholt_layout")
tower() {
  key "$1" 160x480+0+0
  click $((board_x + 14 * $3 + 13)) $((board_y + 14 * $2 + 13)) 160x480+0+0
}
tower 1 13 4
tower 2 7 9
tower 4 16 16
xdotool mousemove $((X + 20)) $((Y + 460))
shot "towers_$n"
# The first wave until a kill: only a game with points is ranked.
call_first_wave_until_a_kill "killed_$n"
xdotool key --delay 600 --repeat 29 n
wait_until "gameover_$n" 90 is_over
wait_over_open
! shows_no_points || { echo "start $n: $no_points" >&2; exit 1; }
varnholt_stop_game
INSIDE

# The score of the row of the replay file with that index in the easy table.
row_score() {
  tr '\n' ' ' < "$folder/hiscore_0.xml" | grep -o "<[^>]*file_index=\"$1\"[^>]*>" |
    grep -o ' score="[0-9-]*"' | grep -o '[0-9-]*'
}

# The second start plays on the folder the first left.
fixture=new_data_home
seeds=()
for n in 1 2; do
  xvfb_run "$fixture" "$work/inside.sh" "$here" "$bin" "$out" "$n" ||
    { echo "the game of start $n failed" >&2; exit 1; }
  fixture="copy_data_home $run"
  replay=$folder/replay_0_$((n - 1)).txt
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
