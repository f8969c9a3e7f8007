#!/usr/bin/env bash
# Opens and cancels a dialog over the users screen in the real game under
# Xvfb, as a person would with xdotool, and checks that the screen below
# comes back whole: the caption and the list are the same before the dialog
# opened and after it closed.
#
#   tools/varnholt_run/dialog_shots.sh [BIN_DIR] [OUT_DIR]
#
# Saves users_dialog.png (the new user's name dialog open) and
# users_after_dialog.png (after its Cancel) in OUT_DIR.
# Needs xvfb, xauth, xdotool and ImageMagick (scripts/packages.d/).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/game_under_xvfb.sh"
varnholt_run_setup "$@"

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
source "$1/game_under_xvfb.sh"
bin=$2; out=$3
varnholt_launch_game
# The dialogs' box body, light grey-green, below the name entry.
box="r>0.83 && r<0.87 && g>0.91 && g<0.95 && b>0.89 && b<0.93"
is_open() { above "$(mean "$1" 30 10 100 245 "$box")" 0.9; }
wait_until menu 40 is_menu
eval "$(xdotool getwindowgeometry --shell "$wid")"
tap 1 3                                         # the menu's Users
wait_until users 10 is_users
wait_rest; cp "$work/now.png" "$work/users.png" # the band has opened
tap_only 11 1                                   # New user
wait_until dialog 10 "is_open dialog"
cp "$work/dialog.png" "$out/users_dialog.png"
tap_only 20 3                                   # Cancel
wait_until after 10 '! is_open after'
cp "$work/after.png" "$out/users_after_dialog.png"
# The caption and the list's rows are as before (the focus has moved from the
# list to New user, so the list's ring is left out).
for part in 300x40+70+25 274x190+93+77; do
  same_region "$work/users.png" "$work/after.png" "$part" ||
    { echo "the users screen did not come back whole" >&2; exit 1; }
done
varnholt_stop_game
INSIDE

xvfb_run new_data_home "$work/inside.sh" "$here" "$bin" "$out" || { echo "the dialog run failed" >&2; exit 1; }
echo "screenshots: $out/users_dialog.png $out/users_after_dialog.png"
