#!/usr/bin/env bash
# Starts the tutorial in the real game under Xvfb, as a person would (menu,
# New game, Tutorial), and saves its first hints as they appear: the welcome,
# then, after OK, the tower tabs and the counters.
#
#   tools/varnholt_run/tutorial_shots.sh [BIN_DIR] [OUT_DIR]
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
varnholt_start_game
tap 1 5              # New game
tap_only 3 7         # Tutorial: its first hint comes after a second
wait_until hint 30 "is_hint hint 30"
wait_rest; cp "$work/now.png" "$out/tutorial_hint.png"
key Return           # the hint closes before the next one comes
wait_until hint 30 "is_hint hint 31"
wait_rest; cp "$work/now.png" "$out/tutorial_towers.png"
key Return
wait_until hint 30 "is_hint hint 32"
wait_rest; cp "$work/now.png" "$out/tutorial_counters.png"
xdotool key Return
varnholt_stop_game
INSIDE

xvfb_run "$work/inside.sh" "$here" "$bin" "$out" "$work"
echo "screenshots: $out/tutorial_hint.png $out/tutorial_towers.png $out/tutorial_counters.png"
