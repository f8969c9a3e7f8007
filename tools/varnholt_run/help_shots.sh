#!/usr/bin/env bash
# Reads the help in the real game under Xvfb with xdotool, as a person would,
# and saves what the screen shows: the help topics, the "How to play" page with
# its picture of a game, and the towers page scrolled down a few rows with the
# arrow keys.
#
#   tools/varnholt_run/help_shots.sh [BIN_DIR] [OUT_DIR]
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
varnholt_start_game
tap 1 8              # the menu's Help
cp "$work/now.png" "$out/help_topics.png"
tap 13 2             # How to play
cp "$work/now.png" "$out/help_page.png"
tap 4 3              # Back to the topics
tap 13 3             # Towers
tap 4 2              # into the page, so that its arrow keys scroll it
for _ in 1 2 3 4 5 6; do key Down; done
cp "$work/now.png" "$out/help_towers.png"
varnholt_stop_game
INSIDE

xvfb_run new_data_home "$work/inside.sh" "$here" "$bin" "$out"
echo "screenshots: $out/help_topics.png $out/help_page.png $out/help_towers.png"
