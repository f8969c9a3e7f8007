#!/usr/bin/env bash
# A user removed or renamed by another program (a sync tool, a restored
# backup) while the real game shows the users screen under Xvfb. The folder
# holds Ann (active) and Bob; Ann switches her sound off, starts an easy game,
# builds a tower and goes back to the menu. Then, three times: on the users
# screen Bob's row is selected, and users.txt is replaced under it, by a new
# file moved over it or by the same file written again in place, with a list
# that has no Bob or calls him Robert; then Delete, Rename or Play as this
# user is clicked on that row (a question or the name editor that comes
# first is answered with OK, the editor with a name). Each language runs the
# three actions, and the two languages between them pair each action with
# both ways and both changes. After each action:
#   - a notice (a box with OK alone) says so, under a caption of the action:
#     Delete's is the delete question's, the three differ; its text is the
#     same for the three actions, and German's is not English's;
#   - after its OK the list shows what the file holds: the same rows as the
#     screen opened afresh shows, and not the ones it showed before;
#   - users.txt holds what the other program wrote, and Bob's files are as
#     they were.
# Then the game in progress is continued (its tower stands), and the close
# ends with status 0, every byte another program put in the folder kept (in
# its file or in a copy named on stderr), Ann's options (the sound off) in
# UserSettings0.xml. Every language runs, and the failed ones are named at
# the end. OUT_DIR/<language>/ gets the shots (each notice as
# <action>_notice.png), the game's stderr and the folder as the close left it.
#
#   tools/varnholt_run/user_gone_under_screen.sh [BIN_DIR] [OUT_DIR] [LANGUAGE...]
#
# Needs xvfb, xauth, xdotool and ImageMagick (scripts/packages.d/);
# without them it ends with status 77 (skipped).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/game_under_xvfb.sh"
source "$here/changed_folder.sh"
varnholt_run_setup "${1:-}" "${2:-$(cd "$here/../.." && pwd)/build/user_gone_under_screen}"
cases=("${@:3}")
[ "${#cases[@]}" -gt 0 ] || cases=(en de)

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
source "$1/game_under_xvfb.sh"
source "$1/changed_folder.sh"
bin=$2; case=$3; shots=$4
# Each action with the way the list is replaced before it and what the new
# list does to Bob. Play as comes last: a game that ends at it leaves the
# others checked.
case $case in
  en) actions=("delete moved renamed" "rename in_place removed" "play_as moved removed") ;;
  de) actions=("delete in_place removed" "rename moved renamed" "play_as in_place renamed") ;;
esac

# The rows of the users list below the first (Ann's).
rows_part=$(rows_part 1 7)

# on_gone_row ACTION WAY CHANGE: one action on Bob's row with the list
# replaced under it.
on_gone_row() {
  local action=$1 way=$2 change=$3 button x y
  case $action in rename) button=2 ;; delete) button=3 ;; play_as) button=4 ;; esac
  case $change in
    removed) users_list 2 0 Ann 0 > "$work/list" ;;
    renamed) users_list 2 0 Ann 0 Robert 1 > "$work/list" ;;
  esac
  tap 1 3
  wait_until "${action}_users" 30 is_users
  wait_rest
  keep "${action}_before"
  read -r x y < <(row_xy 1)
  click "$x" "$y"
  replace_list "$way" "$work/list"
  tap_only 11 "$button"
  if ! to_notice "$action"; then
    # Back to the menu for the next action, where the game still runs.
    ! process_running "$game" || { tap 11 8 && wait_until "${action}_menu" 30 is_menu; }
    return 0
  fi
  tap_notice_ok
  keep "${action}_after"
  # What the list shows now, beside what the screen opened afresh shows
  # (with the same row selected when Bob's place is, and holds a name afresh).
  tap 11 8
  wait_until "${action}_menu" 30 is_menu
  tap 1 3
  wait_until "${action}_afresh" 30 is_users
  wait_rest
  read -r x y < <(row_xy 1)
  if row_selected 1 "$shots/${action}_after.png" && row_named 1 "$work/now.png"; then
    click_only "$x" "$y"
    wait_for 30 "the selection of the second row afresh" 'grab "$work/now.png" && row_selected 1 "$work/now.png"'
    wait_rest
  fi
  keep "${action}_afresh"
  same_region "$shots/${action}_after.png" "$shots/${action}_afresh.png" "$rows_part" ||
    problem "$action ($way, Bob $change): after the notice the list is not the one the file holds: $shots/${action}_after.png, afresh $shots/${action}_afresh.png"
  [ "$(region_differ "$shots/${action}_before.png" "$shots/${action}_after.png" "$rows_part")" != 0 ] ||
    problem "$action ($way, Bob $change): after the notice the list still shows Bob: $shots/${action}_after.png"
  cmp -s "$work/list" "$folder/users.txt" ||
    problem "$action ($way, Bob $change): users.txt is not the list the other program wrote: $( [ -f "$folder/users.txt" ] && shown "$folder/users.txt" || echo 'no users.txt')"
  for f in UserSettings1.xml UserData1.txt; do
    cmp -s "$work/bob/$f" "$folder/$f" ||
      problem "$action ($way, Bob $change): Bob's $f is no longer as it was: $( [ -f "$folder/$f" ] && shown "$folder/$f" || echo 'gone')"
  done
  tap 11 8
  wait_until "${action}_menu" 30 is_menu
}

rm -f "$shots"/*.png
mkdir -p "$work/bob"
cp "$folder/UserSettings1.xml" "$folder/UserData1.txt" "$work/bob/"
start_copy first 0
switch_sound
tap 16 3
# The game in progress: an easy game with a sniper tower built.
easy_game_with_a_tower
tap 2 1
wait_until menu 30 is_menu
# The delete question's caption, as the Delete notice is to wear it.
tap 1 3
tap 11 3
wait_notice
keep delete_question
tap 15 3
tap 11 8
wait_until menu 30 is_menu

last=${#actions[@]}
for i in "${!actions[@]}"; do
  on_gone_row ${actions[$i]}
  process_running "$game" || break
  # Bob is back for the next action.
  [ "$((i + 1))" -eq "$last" ] || { changed_folder_users 0 > "$work/with_bob" && replace_list moved "$work/with_bob"; }
done

if process_running "$game"; then
  tap 1 4 160x480+0+0
  wait_until continued 60 "is_game && has_tower" || problem "the game in progress was not continued with its tower"
  close_and_check first
  options_in "$folder/UserSettings0.xml" false 11 ||
    problem "Ann's options (the sound switched off) are not in UserSettings0.xml: $(shown "$folder/UserSettings0.xml")"
fi

# The notices: one text for the three actions, a caption each, Delete's the
# question's.
notices=()
for a in delete rename play_as; do [ ! -f "$shots/${a}_notice.png" ] || notices+=("$a"); done
for a in "${notices[@]}"; do
  if [ "$a" = delete ]; then
    same_region "$shots/delete_question.png" "$shots/delete_notice.png" "$caption_part" ||
      problem "the delete notice does not wear the delete question's caption: $shots/delete_notice.png"
  elif same_region "$shots/delete_question.png" "$shots/${a}_notice.png" "$caption_part" 2> /dev/null; then
    problem "the $a notice wears the delete question's caption: $shots/${a}_notice.png"
  fi
  if [ "$a" != "${notices[0]}" ] && ! same_region "$shots/${notices[0]}_notice.png" "$shots/${a}_notice.png" "$text_part"; then
    problem "the $a notice says something else than the ${notices[0]} notice: $shots/${a}_notice.png"
  fi
done
if [ -f "$shots/rename_notice.png" ] && [ -f "$shots/play_as_notice.png" ] &&
  same_region "$shots/rename_notice.png" "$shots/play_as_notice.png" "$caption_part" 2> /dev/null; then
  problem "the rename and play as notices wear one caption: $shots/rename_notice.png"
fi
cp "$work"/*.err "$shots/"
rm -rf "$shots/folder"
cp -r "$folder/" "$shots/folder"
[ "$problems" -eq 0 ]
INSIDE

run_cases 'changed_folder_fixture "$case"' "each action told, the list shown as it stands, the game kept, status 0" \
  "a user gone from under the users screen was told and cost nothing"
# The notice says it in the player's language.
if [[ " ${cases[*]} " == *" en "* && " ${cases[*]} " == *" de "* ]] && [ -f "$out/en/delete_notice.png" ] && [ -f "$out/de/delete_notice.png" ] &&
  same_region "$out/en/delete_notice.png" "$out/de/delete_notice.png" "$text_part" > /dev/null 2>&1; then
  echo "the German notice says what the English one says, in the same words: $out/de/delete_notice.png" >&2
  exit 1
fi
