#!/usr/bin/env bash
# A player folder and an install whose paths are not UTF-8. Under Xvfb the
# real game runs with XDG_DATA_HOME holding a Latin-1 byte (j\xfcrgen): the
# sound switched off in its options must be saved into that very folder (its
# path byte for byte) at the close, and the next start, run from a copy of
# the install under a Latin-1 name too, must read it there: it opens at the
# menu, shows the sound off, and a switch turns it back on. A folder of the
# name that each such byte as '_' would give (j_rgen) is made beforehand
# with a file in it, and must be left as it was; nothing else is made.
#
#   tools/varnholt_run/non_utf8_folder.sh [BIN_DIR] [OUT_DIR]
#
# Saves non_utf8_folder_options.png, the second start's options screen, in
# OUT_DIR.
# Needs xvfb, xauth, xdotool and ImageMagick (scripts/packages.d/); without
# them it ends with status 77 (skipped).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/game_under_xvfb.sh"
varnholt_run_setup "${1:-}" "${2:-$(cd "$here/../.." && pwd)/build/non_utf8_folder}"
# A data folder ($run/data) with one Latin-1 name in it and one with '_',
# and the install under a Latin-1 name ($run/inst\xe9): the game and its
# resources.
fixture() {
  local data=$run/data install=$run/inst$'\xe9'
  export XDG_DATA_HOME=$data/j$'\xfc'rgen
  folder=$XDG_DATA_HOME/varnholt
  mkdir -p "$folder" "$data/j_rgen/varnholt"
  : > "$folder/cached_resources.dat"
  write_one_player "$folder"
  printf 'not the game'"'"'s\n' > "$data/j_rgen/varnholt/notes.txt"
  write_one_user "$data/j_rgen/varnholt"
  mkdir -p "$install"
  cp "$bin/varnholt" "$install/varnholt"
  ln -s "$bin/resources" "$install/resources"
}

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
source "$1/game_under_xvfb.sh"
bin=$2; out=$3
data=${XDG_DATA_HOME%/*}; folder=$XDG_DATA_HOME/varnholt; install=$work/inst$'\xe9'
fail() { echo "$1" >&2; [ -z "${2:-}" ] || grep -v ALSA "$2" >&2 || true; exit 1; }
# Every name under a folder with its size, time and mode, and every file's bytes.
folder_state() { (cd "$1" && find . -printf '%p %s %T@ %m\n' | sort && find . -type f -exec sha256sum {} + | sort); }
other_before=$(folder_state "$data/j_rgen")
names_before=$(ls -A "$data" | od -c)
read -r box_x box_y < <(awk '$1 == 16 && $2 == 2 { print $6 + 10, int(($7 + $9) / 2) }' "$varnholt_layout")

# The first start opens at the menu: the users list and the resource cache
# of the Latin-1 folder were read (a start that looked elsewhere would be a
# first start, with its language question). The sound goes off.
varnholt_start_game
[ -e "$folder/varnholt.lock" ] || fail "the game's lock is not in the player folder:" "$game_log"
tap 1 7
click "$box_x" "$box_y"
varnholt_stop_game
grep -q 'sound value="false"' "$folder/UserSettings0.xml" ||
  fail "the option was not saved into the player folder: $(cat "$folder/UserSettings0.xml")" "$game_log"
echo "first start: the sound switched off was saved into $(printf '%q' "$folder")"

# The next start, from the Latin-1 install, reads it: the options show the
# sound off, and one switch turns it on.
bin=$install
varnholt_start_game
tap 1 7
shots=$out shot non_utf8_folder_options
click "$box_x" "$box_y"
varnholt_stop_game
grep -q 'sound value="true"' "$folder/UserSettings0.xml" ||
  fail "the next start did not read the sound off: $(cat "$folder/UserSettings0.xml")" "$game_log"
echo "next start, from $(printf '%q' "$install"): read the sound off, switched it on; the options in $out/non_utf8_folder_options.png"

[ "$(folder_state "$data/j_rgen")" = "$other_before" ] ||
  fail "the folder of the '_' name changed: $(diff <(echo "$other_before") <(folder_state "$data/j_rgen"))"
[ "$(ls -A "$data" | od -c)" = "$names_before" ] || fail "a folder was made beside the player's: $(ls -A "$data")"
grep -v ALSA "$game_log" | grep -q . && fail "the game said something:" "$game_log"
echo "the folder of the '_' name is untouched and nothing was made beside the player's"
INSIDE

xvfb_run fixture "$work/inside.sh" "$here" "$bin" "$out" ||
  { echo "the run with paths that are not UTF-8 failed" >&2; exit 1; }
