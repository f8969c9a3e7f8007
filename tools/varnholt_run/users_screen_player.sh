#!/usr/bin/env bash
# The users screen keeps to the player, the user the game plays as, while
# another program (a sync tool, a restored backup) changes the users list
# under the real game under Xvfb: no action of the screen lands on the
# player's own user unasked, no list's word makes another user the player,
# and a deletion of the player's own user, known to the list under another
# id, is the player's. The cases, each on a display of its own:
#   retry_delete_keys, retry_delete_mouse:
#     Ann (id 0, active, the player), Bob (1) and Bob (2), each with files of
#     their own. The second Bob's row (the third) is chosen, and the other
#     program takes him out of the list (moved over users.txt; keys) or
#     renames id 2 Robert (written in place; mouse). Delete brings the
#     notice that he is no longer in the list; after its OK the list shows
#     what the file holds with no row selected, so Delete again does
#     nothing: no question comes, users.txt is what the other program
#     wrote, every user's files keep their bytes and the menu still names
#     Ann. By keys (the row by Down, Delete by Tab and Down, then Return
#     four times: Delete, OK, Delete and what a question would take) or by
#     the mouse (Delete, OK, Delete, and OK where a question came);
#   opens_on_player:
#     Ann (id 0, active, the player, her sound on) and Bob (1, his sound
#     off); a sync tool names Bob active. The users screen opens on Ann's
#     row, and Play as with no row clicked keeps her the player: the menu
#     names her and Options shows her sound on. Then the other program
#     renames id 0 Anna: nobody in the list can be the player, and the
#     screen opens with no row chosen (the list's active user is chosen
#     only where the game holds nobody yet, at a first start). Then a list
#     from elsewhere is moved in that knows the player as Ann of id 7 and
#     names Anna (id 0) active: the screen opens on Ann's row, the third, as
#     the close would save her there, and Play as with no row clicked keeps
#     her the player (the menu names her); after the close the list is the
#     one moved in, its active line on id 7;
#   own_deleted:
#     Ann (id 0) and Bob (2, active, the player), each with files of their
#     own; the other program restores a list that knows the player as Bob of
#     id 5, active, with settings of his there, an id this run never saw.
#     The player deletes that Bob's row: the deletion is the player's own,
#     as the close would have saved the session for that Bob. The game then
#     plays as the list's active user, Ann (the menu no longer names Bob,
#     Options shows her sound on), his files of id 5 are gone, the close
#     writes no Bob back (users.txt lists Ann alone, stderr adds nobody) and
#     the next start shows no Bob on the users screen.
# Every close ends with status 0 and keeps every byte another program put in
# the folder (changed_folder.sh's check_close). Each case runs in English or
# in German (the language is a user setting). OUT_DIR/<case>_<language>/
# gets the shots, the game's stderr and the folder as the last close left
# it; the failed cases are named at the end.
#
#   tools/varnholt_run/users_screen_player.sh [BIN_DIR] [OUT_DIR] [CASE_LANGUAGE...]
#
# Needs xvfb, xauth, xdotool and ImageMagick (scripts/packages.d/); without
# them it ends with status 77 (skipped).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/game_under_xvfb.sh"
source "$here/changed_folder.sh"
varnholt_run_setup "${1:-}" "${2:-$(cd "$here/../.." && pwd)/build/users_screen_player}"
cases=("${@:3}")
[ "${#cases[@]}" -gt 0 ] || cases=(retry_delete_keys_en retry_delete_mouse_de opens_on_player_en own_deleted_de)

# The case's folder, in its language; $run/fixture keeps it as it was.
fixture() {
  local language=${case##*_}
  new_data_home
  case ${case%_*} in
    retry_delete_*) ann_and_two_bobs "$language" ;;
    opens_on_player)
      changed_folder_users 0 > "$folder/users.txt"
      changed_folder_settings 11 "$language" 3 > "$folder/UserSettings0.xml"
      changed_folder_settings 55 "$language" 4 false > "$folder/UserSettings1.xml"
      printf "Ann's own data" > "$folder/UserData0.txt"
      printf "Bob's own data" > "$folder/UserData1.txt"
      ;;
    own_deleted)
      # Id 1 went with a user deleted long ago: the run knows no id but 0
      # and 2, and id 5 is free.
      users_list 3 2 Ann 0 Bob 2 > "$folder/users.txt"
      changed_folder_settings 11 "$language" 3 > "$folder/UserSettings0.xml"
      changed_folder_settings 52 "$language" 7 false > "$folder/UserSettings2.xml"
      printf "Ann's own data" > "$folder/UserData0.txt"
      printf "Bob's own data" > "$folder/UserData2.txt"
      ;;
  esac
  cp -a "$folder" "$run/fixture"
}

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
source "$1/game_under_xvfb.sh"
source "$1/changed_folder.sh"
bin=$2; case=$3; shots=$4
rm -f "$shots"/*.png
was=$work/fixture
after=first
language=${case##*_}
words=$(gone_words "$language")

# question_up, notice_up: whether the last picture (work/now.png) shows the
# question box with Cancel (the delete question), or a notice (OK alone).
question_up() { box_shown 15 && with_cancel; }
notice_up() { box_shown 15 && ! with_cancel; }
# says_player SHOT REFERENCE: whether the menu in SHOT names the player that
# the menu in REFERENCE names.
says_player() { same_region "$shots/$1.png" "$shots/$2.png" "$(player_part)" > /dev/null 2>&1; }
# opens_on SHOT ROW WHEN WHICH: opens the users screen (shot SHOT) and checks
# that it opens with row ROW selected (WHICH words that row), under WHEN.
opens_on() {
  local row
  users_screen "$1"
  row=$(selected_row "$shots/$1.png")
  [ "$row" = "$2" ] ||
    problem "$3, the users screen opens with $(row_words "$row") selected, not $4: $shots/$1.png"
}
# files_kept WHAT FILE...: each FILE holds the bytes the fixture gave it.
files_kept() {
  local what=$1 f
  shift
  for f in "$@"; do
    cmp -s "$was/$f" "$folder/$f" 2> /dev/null ||
      problem "$what: $f lost its own bytes $(said "$was/$f"): it $( [ -f "$folder/$f" ] && echo "holds $(said "$folder/$f")" || echo "is gone")"
  done
}

# retry_delete HOW: the second Bob's row chosen, the list changed under it,
# Delete, OK to the notice, Delete again and, by keys, Return once more;
# by the mouse, OK where a question came.
retry_delete() {
  local how=$1 way change row what
  case $how in
    keys) way=moved change="without the second Bob" && users_list 3 0 Ann 0 Bob 1 > "$work/list" ;;
    mouse) way=in_place change="with id 2 renamed Robert" && users_list 3 0 Ann 0 Bob 1 Robert 2 > "$work/list" ;;
  esac
  what="the second Bob's row chosen, the list $([ "$way" = moved ] && echo "moved over users.txt" || echo "written in place") $change, Delete and the notice's OK ($how)"
  start_copy first 0
  shot first_menu
  users_screen first_users
  if [ "$how" = keys ]; then
    # The list has the keyboard: Down twice to the third row; Tab to the
    # buttons (New user), and Down through them in their order to Delete.
    key Down
    key Down
    keep first_chosen
    row_selected 2 "$work/now.png" || { problem "Down twice did not choose the third row: $shots/first_chosen.png"; return 0; }
    key Tab
    key Down
    key Down
    keep first_on_delete
    replace_list "$way" "$work/list"
    key_held Return
  else
    choose_row 2
    keep first_chosen
    replace_list "$way" "$work/list"
    click_held $(item_xy 11 3)
  fi
  wait_rest
  keep gone_notice
  notice_up || { problem "$what: Delete brought no notice \"$words\": $shots/gone_notice.png"; return 0; }
  if [ "$how" = keys ]; then key_held Return; else tap_notice_ok; fi
  wait_rest
  keep after_notice
  row=$(selected_row "$shots/after_notice.png")
  [ -z "$row" ] ||
    problem "$what: the list then has $(row_words "$row") selected, not none: Ann's, the player's own, for the next Delete to take: $shots/after_notice.png"
  # Delete again. Held, it shows what it brings: the question over the
  # screen, or Delete drawn released with nothing over it.
  if [ "$how" = keys ]; then key_held Return; else click_held $(item_xy 11 3); fi
  wait_rest
  keep second_delete
  if question_up; then
    problem "$what: Delete again asked whether to delete a user, with $(row_words "$row") selected: $shots/second_delete.png"
    # The player answers it as the row tells them to.
    if [ "$how" = keys ]; then key_held Return; else tap 15 2; fi
  elif [ "$how" = keys ]; then
    # The fourth Return: Delete once more.
    key_held Return
  fi
  wait_rest
  keep after_retry
  box_shown 15 && problem "$what: after Delete again a box is still up: $shots/after_retry.png"
  cmp -s "$work/list" "$folder/users.txt" ||
    problem "$what: after Delete again users.txt is not the list the other program wrote, $(listed "$work/list"): it lists $(listed "$folder/users.txt")"
  files_kept "$what, then Delete again" UserSettings0.xml UserData0.txt UserSettings1.xml UserData1.txt UserSettings2.xml UserData2.txt
  back_to_menu
  shot first_menu_after
  says_player first_menu_after first_menu ||
    problem "$what, then Delete again: the menu no longer names Ann, the player: $shots/first_menu_after.png, at the start $shots/first_menu.png"
  close_and_check first
  own_or_session UserSettings0.xml Ann true 11 3
  for f in UserData0.txt UserSettings1.xml UserData1.txt UserSettings2.xml UserData2.txt; do kept "$f" "$(case $f in *0.*) echo Ann ;; *1.*) echo "the first Bob" ;; *) echo "the second Bob" ;; esac)"; done
  no_copies_aside users.txt
}

case ${case%_*} in
  retry_delete_keys) retry_delete keys ;;
  retry_delete_mouse) retry_delete mouse ;;
  opens_on_player)
    start_copy first 0
    shot first_menu
    users_list 2 1 Ann 0 Bob 1 > "$work/list"
    replace_list moved "$work/list"
    opens_on first_users 0 "with a list that names Bob (id 1) active" "the first, Ann's (id 0), the player's"
    # Play as with no row clicked.
    tap 11 4
    wait_until first_menu_after 30 is_menu
    says_player first_menu_after first_menu ||
      problem "Play as with no row clicked made another user the player: the menu no longer names Ann: $shots/first_menu_after.png, at the start $shots/first_menu.png"
    options_seen first_options
    sound_is on "Play as with no row clicked did not keep Ann (id 0) the player, whose sound is on; Bob's is off"
    # Id 0 no longer hers, and nobody else in the list can be her: the game
    # holds a player, so no row is chosen for her, the list's active user's
    # no more than another's.
    users_list 2 1 Anna 0 Bob 1 > "$work/list"
    replace_list in_place "$work/list"
    opens_on renamed_users "" "with id 0 renamed Anna and Bob (id 1) active" "none: nobody in the list can be Ann, the player"
    back_to_menu
    # A list from elsewhere that knows the player under an id of its own.
    users_list 8 0 Anna 0 Bob 1 Ann 7 > "$work/list"
    replace_list moved "$work/list"
    opens_on restored_users 2 "with a list that knows Ann as id 7 and names Anna (id 0) active" "the third, Ann's (id 7), the player's"
    tap 11 4
    wait_until restored_menu 30 is_menu
    says_player restored_menu first_menu ||
      problem "Play as with no row clicked on a list that knows Ann as id 7 made another user the player: the menu no longer names Ann: $shots/restored_menu.png, at the start $shots/first_menu.png"
    close_and_check first
    list_is 7 "0 Anna" "1 Bob" "7 Ann"
    kept UserSettings1.xml Bob
    kept UserData1.txt Bob
    kept UserData0.txt Ann
    no_copies_aside users.txt
    ;;
  own_deleted)
    start_copy first 2
    shot first_menu
    changed_folder_settings 57 "$language" 9 false > "$folder/UserSettings5.xml"
    printf "Bob's own data, restored" > "$folder/UserData5.txt"
    users_list 6 5 Ann 0 Bob 5 > "$work/list"
    replace_list moved "$work/list"
    users_screen first_users
    choose_row 1
    delete_chosen first_deleted 1
    back_to_menu
    shot first_menu_after
    ! says_player first_menu_after first_menu ||
      problem "Bob (id 5 in the list, the player) was deleted, and the menu still names Bob: $shots/first_menu_after.png"
    options_seen first_options
    sound_is on "Bob (id 5 in the list, the player) was deleted, and the game did not go on as Ann, the list's active user, whose sound is on; Bob's is off"
    for f in UserSettings5.xml UserData5.txt; do
      [ ! -e "$folder/$f" ] || problem "Bob (id 5) was deleted, and $f is still there: $(said "$folder/$f")"
    done
    # The game read Ann's settings when it went on as her: they are its own.
    cp "$folder/UserSettings0.xml" "$work/own/first/"
    close_and_check first
    list_is 0 "0 Ann"
    ! grep -a "is added to it" "$work/first.err" > "$work/added" ||
      problem "the close of a game whose player, Bob, was deleted added a user to the list: $(tr '\n' '|' < "$work/added")"
    kept UserData0.txt Ann
    start_copy next 0
    shot next_menu
    says_player first_menu_after next_menu ||
      problem "after the deletion the menu named another user than the next start, which plays as Ann: $shots/first_menu_after.png, the next start's $shots/next_menu.png"
    users_screen next_users
    ! row_named 1 "$shots/next_users.png" ||
      problem "the next start's users screen shows a second user after Ann: Bob, deleted, is back: $shots/next_users.png"
    back_to_menu
    after=next
    close_and_check next
    list_is 0 "0 Ann"
    ;;
esac

cp "$work"/*.err "$shots/"
rm -rf "$shots/folder"
cp -r "$folder/" "$shots/folder"
[ "$problems" -eq 0 ]
INSIDE

run_cases fixture "the users screen kept to the player, every file kept, status 0" \
  "the users screen kept to the player under a changed list"
