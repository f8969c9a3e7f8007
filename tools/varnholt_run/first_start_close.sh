#!/usr/bin/env bash
# The first start is over only when its questions are answered. Under Xvfb,
# with an empty data folder, the real game is ended (a termination request,
# which reaches it as a close of its window) at the language dialog and then
# at the name editor: each time the game must exit cleanly, leave the player's
# folder empty, and the next start must ask again. Then the questions are
# answered: the typed name replaces the default user, and the start after is a
# later one (the menu, no question).
# Last, a first start over a whole users list, with only the resource cache
# gone (Ann active, Bob beside her, each with settings of their own): German
# is chosen, a name typed, and the game closed. It must end with status 0,
# the session saved into Ann's own file (her options, in German), Bob's file
# as it was and the name typed in the list.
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

# The players' settings as the game writes them.
player_file() {
  printf '<root version="1"><options><sound value="false" /><sound_wav value="%s" /><sound_music value="44" />' "$1"
  printf '<quick_game_type value="2" /><language value="en" /><group_name value="Reds" /></options><statistics>'
  printf '<statistic difficulty="1" average_level="7" games_started="%s" finished_games="3" />' "$2"
  printf '</statistics></root>'
}
player_file 55 99 > "$work/bob.xml"
over_a_list() {
  new_data_home first
  printf '2\n0\n3\nA\000n\000n\000\n0\n3\nB\000o\000b\000\n1' > "$folder/users.txt"
  player_file 11 12 > "$folder/UserSettings0.xml"
  cp "$work/bob.xml" "$folder/UserSettings1.xml"
}

cat > "$work/over_a_list.sh" <<'INSIDE'
set -euo pipefail
source "$1/game_under_xvfb.sh"
bin=$2
settings=$XDG_DATA_HOME/varnholt
varnholt_start_game language_dialog
# The list opens under its box; German is its second row.
read -r left top < <(awk '$1 == 23 && $2 == 5 { print $6, $7 }' "$varnholt_layout")
click $((left + 100)) $((top + 10))
click $((left + 100)) $((top + 57))
tap 23 3
wait_name_dialog
type_text "Cleo" --delay 60
xdotool key Tab Return
wait_for 60 "the answered first start's resource cache" '[ -s "$settings/cached_resources.dat" ]'
# An error box (none comes at a close the termination request asked for,
# whose text goes to stderr) is answered as a player would; the status says
# the rest.
answer_any_box() { [ -z "$(error_box)" ] || answer_error_box; }
varnholt_close_game answer_any_box
echo "$game_status" > "$work/status"
grep -v ALSA "$game_log" > "$work/said" || true
INSIDE

xvfb_run over_a_list "$work/over_a_list.sh" "$here" "$bin" || { echo "the first start over a list failed" >&2; exit 1; }
over_a_list_failed() { echo "over a whole list: $1; the game said: $(tr '\n' '|' < "$run/said")" >&2; exit 1; }
[ "$(cat "$run/status")" = 0 ] || over_a_list_failed "the game ended with status $(cat "$run/status")"
ann=$(cat "$folder/UserSettings0.xml")
for option in '<sound value="false"' '<sound_wav value="11"' '<sound_music value="44"' '<language value="de"' \
  'games_started="12"'; do
  grep -qF "$option" <<< "$ann" || over_a_list_failed "Ann's file does not hold the session ($option): $ann"
done
cmp -s "$work/bob.xml" "$folder/UserSettings1.xml" || over_a_list_failed "Bob's file is not his own any more"
tr -d '\0' < "$folder/users.txt" | grep -q Cleo || over_a_list_failed "the typed name is not in the list"
echo "a first start closed at either question writes nothing and asks again; answered, it holds, and over a" \
  "whole list it saves the session into the active user's file"
