#!/usr/bin/env bash
# Walks the real game's first start under Xvfb with an empty data folder, as
# a player would with xdotool, and saves what the screen shows: the language
# dialog, the name editor with a name typed, a first-start message over the
# loading row, and the first screen after loading (the tutorial). Then starts
# the game a second time and saves the screen it opens on: the menu, no
# questions. Fails unless the typed name replaced the default user.
#
#   tools/varnholt_run/first_start_shots.sh [BIN_DIR] [OUT_DIR]
#
# Needs xvfb, xauth, xdotool and ImageMagick (scripts/packages.d/).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/game_under_xvfb.sh"
varnholt_run_setup "${1:-}" "${2:-$(cd "$here/../.." && pwd)/build/first_start}"

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
source "$1/game_under_xvfb.sh"
bin=$2; out=$3
shots=$out
varnholt_start_game language_dialog
cp "$work/now.png" "$out/language.png"
key Return
act type_text "Ada Lovelace" --delay 120
cp "$work/now.png" "$out/name.png"
key Tab
key Return moving
cp "$work/now.png" "$out/message.png"
# Loading ends in the tutorial, which opens with its welcome hint.
wait_until after_loading 120 "is_hint after_loading 30"
varnholt_stop_game
varnholt_start_game
cp "$work/now.png" "$out/second_start.png"
varnholt_stop_game
INSIDE

xvfb_run "new_data_home first" "$work/inside.sh" "$here" "$bin" "$out" || { echo "the first start's run failed" >&2; exit 1; }
names=$(tr -d '\0' < "$XDG_DATA_HOME/varnholt/users.txt")
grep -q "Ada Lovelace" <<<"$names" || { echo "the typed name was not saved" >&2; exit 1; }
! grep -q "Player 1" <<<"$names" || { echo "the default user is still there" >&2; exit 1; }
echo "users.txt holds the typed name only"
echo "screenshots: $out/{language,name,message,after_loading,second_start}.png"
