#!/usr/bin/env bash
# A first start over a users list that is lost: users.txt empty, or with a
# header that cannot be read, no resource cache, and the settings files of two
# players that list named (UserSettings0.xml and UserSettings1.xml, and the
# second one's UserData1.txt). Under Xvfb the real game's questions are
# answered as a player does (the language: Return; the name: "Cleo", Tab,
# Return) and the game is closed. Afterwards every byte of both players is
# still in the folder, in their files or in copies the game named, and no line
# of the game's output speaks of a copy that is not there. OUT_DIR/<list>/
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

# The two players' files as the game writes them.
player_file() {
  printf '<root version="1"><options><sound value="true" /><sound_wav value="%s" /><sound_music value="30" />' "$1"
  printf '<quick_game_type value="0" /><language value="en" /><group_name value="" /></options><statistics>'
  printf '<statistic difficulty="0" average_level="3" games_started="%s" finished_games="1" />' "$2"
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
xdotool key Tab Return
# The answers are recorded once the resource cache is written.
wait_for 60 "the resource cache" '[ -s "$settings/cached_resources.dat" ]'
varnholt_stop_game
INSIDE

# held BYTES_FILE: some file of the folder holds exactly these bytes.
held() {
  local f
  for f in "$folder"/*; do
    [ -f "$f" ] && cmp -s "$f" "$1" && { echo "${f##*/}"; return 0; }
  done
  return 1
}

for list in empty header; do
  mkdir -p "$out/$list"
  xvfb_run fixture "$work/inside.sh" "$here" "$bin" "$list" "$out/$list" ||
    { echo "$list list: the first start failed" >&2; exit 1; }
  log=$run/game.log
  for player in first.xml second.xml second_data.txt; do
    where=$(held "$work/$player") ||
      { echo "$list list: the bytes of $player are gone; the folder: $(ls "$folder")" >&2; cat "$log" >&2; exit 1; }
    echo "$list list: $player is in $where"
  done
  # Every copy a line speaks of is there.
  while read -r name; do
    [ -e "$folder/$name" ] || [ -L "$folder/$name" ] ||
      { echo "$list list: the game says a copy $name was kept, and there is none" >&2; cat "$log" >&2; exit 1; }
  done < <(grep -o 'kept as [^ ;,]*' "$log" | cut -d' ' -f3)
  names=$(tr -d '\0' < "$folder/users.txt")
  grep -q "Cleo" <<< "$names" || { echo "$list list: the typed name was not saved" >&2; exit 1; }
  cp "$log" "$out/$list/game.log"
done
echo "a first start over a lost users list keeps both players' files, and claims no copy it did not make"
