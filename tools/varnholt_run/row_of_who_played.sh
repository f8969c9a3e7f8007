#!/usr/bin/env bash
# A game's hiscore row names the player who played it, whatever another
# program (a restore, a sync tool) does to the users list meanwhile. The
# folder holds Ann (active) and Bob and an easy hiscore table with a row of
# each, of a few points; Ann plays an easy game to its end, and once it has
# begun users.txt is replaced by a backup's, which names Bob active:
#   moved     the backup's users.txt moved over it;
#   synced    each file of the backup folder copied over the folder's as
#             rsync copies it (into a temporary file beside it, with its
#             mode and time, then renamed over it);
#   in_place  users.txt cut to nothing and written again (the same file);
#   untouched nobody changes the folder, which shows what the checks ask of
#             a game that nothing disturbed.
# After the game its row in hiscore_0.xml is under Ann's name, with its
# replay; the hiscore table (shown after Go on with the row marked, then
# from the menu, where it is not) draws the name of the game's row, the
# first, as it draws Ann's row and not as Bob's; the close ends with status 0 and keeps every byte another program
# put in the folder, in its file or in a copy named on stderr. Every case
# runs, and the failed ones are named at the end. OUT_DIR/<case>/ gets the
# shots (hiscores_after_game.png, hiscores.png), the game's stderr and the
# folder as the close left it.
#
#   tools/varnholt_run/row_of_who_played.sh [BIN_DIR] [OUT_DIR] [CASE...]
#
# Needs xvfb, xauth, xdotool and ImageMagick (scripts/packages.d/); without
# them it ends with status 77 (skipped).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/game_under_xvfb.sh"
source "$here/changed_folder.sh"
varnholt_run_setup "${1:-}" "${2:-$(cd "$here/../.." && pwd)/build/row_of_who_played}"
cases=("${@:3}")
[ "${#cases[@]}" -gt 0 ] || cases=(untouched moved synced in_place)

# The folder with a table of two rows; the table as written is kept as
# $run/table.
fixture() {
  changed_folder_fixture
  printf '3 Ann\n2 Bob\n' | "$bin/hiscore_seed" "$run/table"
  cp "$run/table" "$folder/hiscore_0.xml"
}

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
source "$1/game_under_xvfb.sh"
source "$1/changed_folder.sh"
bin=$2; case=$3; shots=$4
rm -f "$shots"/*.png
replace_list() {
  local f name temp
  case $case in
    moved) mv -f "$work/backup/users.txt" "$folder/users.txt" ;;
    synced)
      for f in "$work/backup"/*; do
        name=${f##*/}
        temp=$(mktemp "$folder/.$name.XXXXXX")
        cp --preserve=mode,timestamps "$f" "$temp"
        mv -f "$temp" "$folder/$name"
      done
      ;;
    in_place) cat "$work/backup/users.txt" > "$folder/users.txt" ;;
    untouched) ;;
  esac
}
# name_cells_differ SHOT ROW ROW: in how many pixels the names of two rows
# (0 the first) of a hiscore table differ. The table's band lets the
# picture behind show a little, so a shade of difference is no difference.
name_cells_differ() {
  convert "$1" -crop "130x24+57+$((86 + 28 * $2))" +repage "$work/cell_a.png"
  convert "$1" -crop "130x24+57+$((86 + 28 * $3))" +repage "$work/cell_b.png"
  compare -metric AE -fuzz 4% "$work/cell_a.png" "$work/cell_b.png" null: 2>&1 || true
}
# check_table NAME: the game's row of that shot of the table (the first)
# wears Ann's name, as the row seeded for her (the second) does, and not
# Bob's (the third).
check_table() {
  local ann bob
  ann=$(name_cells_differ "$shots/$1.png" 0 1)
  bob=$(name_cells_differ "$shots/$1.png" 0 2)
  [ "$ann" = 0 ] && [ "$bob" != 0 ] ||
    problem "the game's row in $shots/$1.png does not read as Ann's (it differs from Ann's row in $ann pixels, from Bob's in $bob)"
}

start_copy first 0
box_seen=
play_to_game_over replace_list
if [ "$over" = ended ]; then
  problem "the game ended by itself at its game over, with status $(cat "$work/play.status"); its stderr: $(grep -v ALSA "$game_log" | tr '\n' '|')"
elif [ "$over" = unscored ]; then
  close_and_check first
else
  tap 17 3
  wait_rest
  cp "$work/now.png" "$shots/hiscores_after_game.png"
  tap 18 3
  wait_until menu 30 is_menu
  tap 1 6
  wait_rest
  cp "$work/now.png" "$shots/hiscores.png"
  check_table hiscores
  close_and_check first
fi
[ "$over" = unscored ] || check_played_row Ann "$work/table"
cp "$work"/*.err "$shots/"
rm -rf "$shots/folder"
cp -r "$folder/" "$shots/folder"
[ "$problems" -eq 0 ]
INSIDE

run_cases fixture "the game's row under Ann, its replay there, every byte kept, status 0" \
  "each game's row names the player who played it"
