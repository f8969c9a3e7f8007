#!/usr/bin/env bash
# The first start is over only when its questions are answered. Under Xvfb,
# with an empty data folder, the real game is ended (a termination request,
# which reaches it as a close of its window) at the language dialog and then
# at the name editor: each time the game must exit cleanly, leave the player's
# folder empty, and the next start must ask again. Then the questions are
# answered: the typed name replaces the default user, and the start after is a
# later one (the menu, no question).
#
#   tools/varnholt_run/first_start_close.sh [BIN_DIR] [OUT_DIR]
#
# Needs xvfb, xauth, xdotool and ImageMagick (scripts/packages.d/).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/game_under_xvfb.sh"
varnholt_run_setup "${1:-}" "${2:-$(cd "$here/../.." && pwd)/build/first_start_close}"
# An empty data folder, without even the game's folder in it.
fixture() { new_data_home first; rmdir "$folder"; }

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
source "$1/game_under_xvfb.sh"
bin=$2
settings=$XDG_DATA_HOME/varnholt
# No file of the player may be there after a first start that was not answered
# (the lock file, empty, marks the folder in use while a game runs).
nothing_written() {
  local left
  left=$(find "$settings" -mindepth 1 ! -name varnholt.lock 2> /dev/null || true)
  [ -z "$left" ] || { echo "closed at $1, the game left: $left" >&2; exit 1; }
  echo "closed at $1: exit 0, nothing written"
}

varnholt_start_game language_dialog
varnholt_stop_game
nothing_written "the language dialog"

varnholt_start_game language_dialog
xdotool key Return
wait_name_dialog
type_text "Ada" --delay 60
varnholt_stop_game
nothing_written "the name editor"

# Answered at last: the first start goes on to its loading and the tutorial.
varnholt_start_game language_dialog
xdotool key Return
wait_name_dialog
type_text "Ada" --delay 60
xdotool key Tab Return
wait_for 60 "the answered first start's resource cache" '[ -s "$settings/cached_resources.dat" ]'
varnholt_stop_game

# And the next start is a later one: straight to the menu.
varnholt_start_game menu
varnholt_stop_game
INSIDE

xvfb_run fixture "$work/inside.sh" "$here" "$bin" || { echo "the first start's closes failed" >&2; exit 1; }
names=$(tr -d '\0' < "$folder/users.txt")
grep -q "Ada" <<< "$names" || { echo "the typed name was not saved" >&2; exit 1; }
! grep -q "Player 1" <<< "$names" || { echo "the default user is still there" >&2; exit 1; }
echo "a first start closed at either question writes nothing and asks again; answered, it holds"
