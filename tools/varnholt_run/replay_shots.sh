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

mkdir -p "$XDG_DATA_HOME/varnholt"
"$bin/hiscore_seed" "$XDG_DATA_HOME/varnholt/hiscore_0.xml" <<'TABLE'
6112 Ada
TABLE
cp "$top/bench/replay/easy_win_replay.txt" "$XDG_DATA_HOME/varnholt/replay_0_0.txt"

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
source "$1/game_under_xvfb.sh"
bin=$2; out=$3; work=$4
varnholt_start_game
click 240 193        # Hiscores
click 240 98         # the stored game's row: its map
click 290 450 12     # fast: six recorded ticks a frame
import -window "$wid" "$out/replay_fast.png"
click 238 450 6      # normal speed
import -window "$wid" "$out/replay_normal.png"
click 82 450         # back to the hiscores
varnholt_stop_game
INSIDE

xvfb-run -a -s "-screen 0 640x560x24" bash "$work/inside.sh" "$here" "$bin" "$out" "$work"
echo "screenshots: $out/replay_fast.png $out/replay_normal.png"
