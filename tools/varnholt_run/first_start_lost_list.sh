#!/usr/bin/env bash
# A first start over a users list that is lost: users.txt empty, or with a
# header that cannot be read, no resource cache, and the settings files of two
# players that list named (UserSettings0.xml and UserSettings1.xml, and the
# second one's UserData1.txt). Under Xvfb the real game's questions are
# answered as a player does (the language: Return; the name: "Cleo", Tab,
# Return, the last two taken in one go, as a busy game takes a quick
# player's keys) and the game is closed. Afterwards each player's files are there
# under their own names, byte for byte; the new user ("Cleo", the active
# user) has settings of its own (a new player's options, none of the players'
# statistics rows), in a file of an id of its own; and no line of the game's
# output speaks of a copy that is not there. OUT_DIR/<list>/
# gets the name editor with the name typed (name_<list>.png) and the game's
# output (game.log).
#
#   tools/varnholt_run/first_start_lost_list.sh [BIN_DIR] [OUT_DIR]
#
# Needs xvfb, xauth, xdotool and ImageMagick (scripts/packages.d/).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/game_under_xvfb.sh"
varnholt_run_setup "${1:-}" "${2:-$(cd "$here/../.." && pwd)/build/first_start_lost_list}"

# The two players' files as the game writes them, with options and a
# statistics row that a new player does not have.
new_options='<options><sound value="true" /><sound_wav value="30" /><sound_music value="30" /><quick_game_type value="0" /><language value="en" /><group_name value="" /></options>'
player_row() { printf '<statistic difficulty="0" average_level="3" games_started="%s" finished_games="1" />' "$1"; }
player_file() {
  printf '<root version="1"><options><sound value="false" /><sound_wav value="%s" /><sound_music value="30" />' "$1"
  printf '<quick_game_type value="2" /><language value="en" /><group_name value="Reds" /></options><statistics>'
  player_row "$2"
  printf '</statistics></root>'
}
player_file 11 12 > "$work/first.xml"
player_file 55 99 > "$work/second.xml"
printf "the second player's data" > "$work/second_data.txt"

# The folder as the tester left it, made afresh for every display tried: no
# resource cache (a first start), the list lost as $list says.
fixture() {
  new_data_home first
  case $list in
    empty) : > "$folder/users.txt" ;;
    header) printf 'x\ny\nz' > "$folder/users.txt" ;;
  esac
  cp "$work/first.xml" "$folder/UserSettings0.xml"
  cp "$work/second.xml" "$folder/UserSettings1.xml"
  cp "$work/second_data.txt" "$folder/UserData1.txt"
}

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
source "$1/game_under_xvfb.sh"
bin=$2; list=$3; shots=$4
settings=$XDG_DATA_HOME/varnholt
varnholt_start_game language_dialog
xdotool key Return
wait_name_dialog
type_text "Cleo" --delay 60
wait_rest
shot "name_$list"
keys_at_once Tab Return
# The answers are recorded once the resource cache is written.
wait_for 60 "the resource cache" '[ -s "$settings/cached_resources.dat" ]'
varnholt_stop_game
INSIDE

fail() { echo "$list list: $1" >&2; cat "$log" >&2; exit 1; }

for list in empty header; do
  mkdir -p "$out/$list"
  xvfb_run fixture "$work/inside.sh" "$here" "$bin" "$list" "$out/$list" ||
    { echo "$list list: the first start failed" >&2; exit 1; }
  log=$run/game.log
  # Each player's own file, byte for byte under its own name: a copy kept
  # elsewhere, or the same bytes in another user's file, is no such thing.
  for pair in first.xml:UserSettings0.xml second.xml:UserSettings1.xml second_data.txt:UserData1.txt; do
    cmp -s "$work/${pair%%:*}" "$folder/${pair#*:}" ||
      fail "${pair#*:} is not the player's own file any more; the folder holds: $(ls "$folder" | grep -i "^user" | tr "\n" " ")"
  done
  echo "$list list: both players' files are theirs, byte for byte"
  # The new user is the active one (the list's second line): its own id, and
  # in its file a new player's options and none of the players' rows.
  id=$(sed -n 2p "$folder/users.txt")
  case $id in 0 | 1 | '' | *[!0-9]*) fail "the new user has the id '$id' of a player's files" ;; esac
  own=$folder/UserSettings$id.xml
  [ -f "$own" ] || fail "the new user's settings were not saved; the folder holds: $(ls "$folder" | grep -i "^user" | tr "\n" " ")"
  grep -qF "$new_options" "$own" || fail "the new user has no new player's options: $(cat "$own")"
  for started in 12 99; do
    ! grep -qF "$(player_row "$started")" "$own" || fail "the new user has a player's statistics: $(cat "$own")"
  done
  echo "$list list: the new user has settings of its own in UserSettings$id.xml"
  # Every copy a line speaks of is there.
  while read -r name; do
    [ -e "$folder/$name" ] || [ -L "$folder/$name" ] ||
      { echo "$list list: the game says a copy $name was kept, and there is none" >&2; cat "$log" >&2; exit 1; }
  done < <(grep -o 'kept as [^ ;,]*' "$log" | cut -d' ' -f3)
  names=$(tr -d '\0' < "$folder/users.txt")
  grep -q "Cleo" <<< "$names" || { echo "$list list: the typed name was not saved" >&2; exit 1; }
  cp "$log" "$out/$list/game.log"
done
echo "a first start over a lost users list keeps each player's files as they were, gives the new user its own, and claims no copy it did not make"
