#!/usr/bin/env bash
# Runs the real game under Xvfb with a seeded easy hiscore table and saves what
# a person sees on the way through it with xdotool: the table with its rows,
# the stored board of the best game, and, back at the menu, the about screen.
#
#   tools/varnholt_run/hiscore_shots.sh [BIN_DIR] [OUT_DIR]
#
# Needs xvfb, xauth, xdotool and ImageMagick (scripts/packages.d/).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/game_under_xvfb.sh"
varnholt_run_setup "$@"

# Five stored easy games; the best one kept every kind of tower, some upgraded.
fixture() {
  new_data_home
  "$bin/hiscore_seed" "$folder/hiscore_0.xml" <<'TABLE'
4210 Ada 4,4,0,0 4,8,1,2 4,12,2,4 8,6,3,1 8,10,4,3 12,4,5,0 12,14,6,2 16,8,0,4 16,12,1,1
3875 Bertram 6,6,0,1 10,10,2,2
3120 Chidi 8,8,4,0
2400 Dagny
980 Emeka 5,5,6,4
TABLE
}

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
source "$1/game_under_xvfb.sh"
bin=$2; out=$3
varnholt_start_game
tap 1 6              # the menu's Hiscores
cp "$work/now.png" "$out/hiscores.png"
tap 18 8             # the best game's row
cp "$work/now.png" "$out/hiscore_map.png"
tap 10 1             # back to the table, the row highlighted
tap 18 3             # back to the menu
tap 1 9              # About
cp "$work/now.png" "$out/about.png"
varnholt_stop_game
INSIDE

xvfb_run fixture "$work/inside.sh" "$here" "$bin" "$out"
echo "screenshots: $out/hiscores.png $out/hiscore_map.png $out/about.png"
