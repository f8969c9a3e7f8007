#!/usr/bin/env bash
# Watches a stored game again in the real game under Xvfb, as a person would
# with xdotool: the hiscores, the best game's map, its replay started fast and
# then set to normal speed. Saves a shot of each pace while the game unfolds.
# The stored game is the committed easy game of the replay benchmark.
#
#   tools/varnholt_run/replay_shots.sh [BIN_DIR] [OUT_DIR]
#
# Needs xvfb, xauth, xdotool and ImageMagick (scripts/packages.d/).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
source "$here/game_under_xvfb.sh"
varnholt_run_setup "$@"

fixture() {
  new_data_home
  printf '6112 Ada\n' | "$bin/hiscore_seed" "$folder/hiscore_0.xml"
  cp "$top/bench/replay/easy_win_replay.txt" "$folder/replay_0_0.txt"
}

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
source "$1/game_under_xvfb.sh"
bin=$2; out=$3
varnholt_start_game
tap 1 6              # Hiscores
tap 18 8             # the stored game's row: its map
tap 10 4 moving      # fast: six recorded ticks a frame
# Shots once the board has filled: a tower stands on the middle of the
# recorded game's board, where the map showed it before.
wait_until replay_fast 60 "above \$(mean replay_fast 60 60 300 180 '!(r>0.78 && g>0.72 && b>0.6)') 0.05"
cp "$work/replay_fast.png" "$out/replay_fast.png"
tap 10 3 moving      # normal speed
cp "$work/now.png" "$out/replay_normal.png"
tap 10 1             # back to the hiscores
varnholt_stop_game
INSIDE

xvfb_run fixture "$work/inside.sh" "$here" "$bin" "$out"
echo "screenshots: $out/replay_fast.png $out/replay_normal.png"
