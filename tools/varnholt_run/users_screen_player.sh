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
#   ids_moved:
#     Ann (id 0, active, the player) and Bob (1, his sound on, effects 22),
#     each with files of their own; Ann switches her sound off (her session:
#     the sound off, effects 33). The users screen opens on her row, and
#     while it shows, a sync moves in a list that knows her as Ann of id 9
#     (Bob 1, Ann 9, Bob active), her UserSettings0.xml copied along as
#     UserSettings9.xml. Play as with no row clicked brings no notice and
#     keeps her the player (the menu names her), written at once: the list's
#     active line on 9, her session in UserSettings9.xml. Then a list from
#     another machine swaps the ids (Bob 0, Ann 1) and names that other Ann
#     active: id 1 is Bob's to this game, so the screen opens with no row
#     chosen, Play as reaches nobody (no box, the screen stays, no file
#     written) and after Back the menu still names Ann and Options shows her
#     session. The close adds her back under the free id 2, active, her
#     session in UserSettings2.xml, and stderr says so; the next start plays
#     her with her session (Options: the sound off, her volumes);
#   merged_ids:
#     Ann (id 0) alone, her sound switched off in the session; a list made
#     by merging two machines' lists gives the id 0 to Cleo and to Ann
#     (Cleo 0, Ann 0, the next id 1, active 0) and is moved in; the game is
#     closed at once. The close writes no file under an id the list it
#     leaves does not give to that file's user: users.txt lists Cleo 0 and
#     Ann 1, Ann active (she played last), her session in UserSettings1.xml,
#     the merged list's bytes kept aside as users.txt.bad, named on stderr;
#     UserSettings0.xml (Cleo's, by the list) stays as it was and no other
#     file is written. The next start plays Ann with her session. In that
#     game three actions of hers on the users screen each write the list
#     over one merged anew, moved in just before, that gives her id to an
#     earlier user too and names that id active: she renames herself Anna
#     (Cleo 1, Ann 1), adds Eve (Cleo 1, then Dora and Anna under her id)
#     and deletes Dan, with OK to the question (Fay and Anna under her id,
#     Dan under one the run never gave). Right after each, users.txt lists
#     her under the id the reading gave her, the shared one the earlier
#     user's alone, and names her active: an active line left on the shared
#     id would hand the next start to that user. Each merged list's bytes
#     are kept aside (users.txt.bad.1 and on), named on stderr. The close
#     puts her session in the settings file of her last id, and one more
#     start plays her (the menu names her Anna, Options shows her session);
#   own_deleted:
#     Ann (id 0) and Bob (2, active, the player), each with files of their
#     own; the other program restores a list that knows the player as Bob of
#     id 5, active, with settings of his there, an id this run never saw.
#     The player deletes that Bob's row: the deletion is the player's own,
#     as the close would have saved the session for that Bob. The game then
#     plays as the list's active user, Ann (the menu no longer names Bob,
#     Options shows her sound on), his files of id 5 are gone, the close
#     writes no Bob back (users.txt lists Ann alone, stderr adds nobody) and
#     the next start shows no Bob on the users screen. There the merged list
#     of Cleo 0 and Ann 0 is moved in: the screen opens on Ann's row, the
#     second, and Play as with no row clicked brings no notice and keeps her
#     the player (the menu names her); after the close users.txt lists Cleo
#     0 and Ann 1, active 1, her session is in UserSettings1.xml, no other
#     settings file is written (the old Bob's UserSettings2.xml, which
#     nobody owns, stays as it was) and one copy kept aside holds the merged
#     list's bytes.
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
[ "${#cases[@]}" -gt 0 ] || cases=(retry_delete_keys_en retry_delete_mouse_de opens_on_player_en ids_moved_en merged_ids_en
  own_deleted_de)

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
    ids_moved)
      changed_folder_users 0 > "$folder/users.txt"
      changed_folder_settings 11 "$language" 3 true 33 > "$folder/UserSettings0.xml"
      changed_folder_settings 55 "$language" 4 true 22 > "$folder/UserSettings1.xml"
      printf "Ann's own data" > "$folder/UserData0.txt"
      printf "Bob's own data" > "$folder/UserData1.txt"
      ;;
    merged_ids)
      users_list 1 0 Ann 0 > "$folder/users.txt"
      changed_folder_settings 11 "$language" 3 true 33 > "$folder/UserSettings0.xml"
      printf "Ann's own data" > "$folder/UserData0.txt"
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

# box_in SHOT FORM: whether the shot shows that form's box (a notice: 15).
box_in() {
  local x y
  read -r x y < <(box_header "$2")
  [ "$(convert "$shots/$1.png" -crop "1x1+$x+$y" -format '%[pixel:p{0,0}]' info:)" = "$box_band" ]
}
# sliders_part: where the Options screen shows its two volume sliders, as a
# crop geometry: two Options screens alike there show the same volumes.
sliders_part() {
  awk '$1 == 16 && $2 == 6 { l = $6; t = $7; r = $8 } $1 == 16 && $2 == 8 { b = $9 }
    END { print r - l "x" b - t "+" l "+" t }' "$varnholt_layout"
}
# sound_off_in_session NAME: from the menu, the player switches the sound off
# in Options, a change the session holds and no file yet; Options so is shot
# as NAME, the picture of the session's options.
sound_off_in_session() {
  switch_sound
  shot "$1"
  ! sound_ticked || problem "the click on the sound box did not switch the sound off ($shots/$1.png)"
  tap 16 3
  wait_until "${1}_menu" 30 is_menu
}
# plays_with_session NAME WHO: Options, shot as NAME, shows the sound off and
# the volumes that the shot first_options showed (the session's); WHO says
# whose game it is, for the message.
plays_with_session() {
  options_seen "$1"
  sound_is off "$2 with other options than Ann's session, whose sound is off"
  same_region "$shots/first_options.png" "$shots/$1.png" "$(sliders_part)" 2> /dev/null ||
    problem "$2: Options shows other volumes than Ann's session (effects 33): $shots/$1.png, the session's $shots/first_options.png"
}
# start_plays_ann COPY ACTIVE WHO MENU: a start (the copy COPY, ACTIVE the
# list's active id) plays Ann, named in its menu as the menu shot MENU names
# her (WHO, her name there), with her session's options.
start_plays_ann() {
  start_copy "$1" "$2"
  shot "$1_menu"
  says_player "$1_menu" "$4" ||
    problem "the $1 start does not play $3: its menu names another: $shots/$1_menu.png, naming $3 $shots/$4.png"
  plays_with_session "$1_options" "the $1 start plays"
}
# next_start_plays_ann ACTIVE USER...: the next start (ACTIVE the list's
# active id) plays Ann, named in the menu as at the first start, with her
# session's options; its close leaves the list of these users.
next_start_plays_ann() {
  start_plays_ann next "$1" Ann first_menu
  after=next
  close_and_check next
  list_is "$@"
}
# holds_options FILE SOUND MUSIC EFFECTS STARTED: the folder's FILE holds
# those options (the sound on or off, the music and effects volumes) and
# statistics (the easy games started); holding OPTIONS... words them, and
# what FILE holds, for a message.
effects_of() { grep -o '<sound_music value="[0-9]*"' "$1" 2> /dev/null | grep -o '[0-9]*' || true; }
holds_options() {
  options_in "$folder/$1" "$2" "$3" && [ "$(effects_of "$folder/$1")" = "$4" ] && grep -qF "games_started=\"$5\"" "$folder/$1"
}
holding() {
  echo "the sound $([ "$2" = true ] && echo on || echo off), music $3, effects $4, $5 easy games started: it $(
    [ -f "$folder/$1" ] && echo "holds $(said "$folder/$1") with effects $(effects_of "$folder/$1")" || echo "is not there")"
}
# play_as_unclicked NAME WHAT REFERENCE: Play as on the users screen with the
# row it chose for the player; the game is to go to the menu with no notice,
# the menu naming the player as the menu shot REFERENCE does (kept as
# NAME_menu). A notice that comes instead is kept as NAME, answered with OK
# and the screen left by Back; then the status is 1.
play_as_unclicked() {
  local status=0
  tap_only 11 4
  shoot_for 30 "the menu or a notice after Play as" "$1" "is_menu $1 || box_in $1 15"
  if ! is_menu "$1"; then
    wait_rest
    keep "$1"
    problem "$2: Play as brought a notice (\"$words\" or other words) and left the player where she was: $shots/$1.png"
    tap_notice_ok
    back_to_menu
    status=1
  fi
  shot "${1}_menu"
  says_player "${1}_menu" "$3" ||
    problem "$2: the menu no longer names Ann, the player: $shots/${1}_menu.png, before $shots/$3.png"
  return "$status"
}
# folder_as SNAPSHOT WHAT: the folder holds what it held at the snapshot (a
# file no more, no less, each with its bytes).
folder_as() {
  local f changed
  changed=$(comm -3 "$work/snap/$1.names" <(find "$folder/" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort) | tr -d '\t' | paste -sd ' ')
  [ -z "$changed" ] || problem "$2: files came or went: $changed"
  for f in "$work/snap/$1"/*; do
    [ -f "$f" ] && [ -f "$folder/${f##*/}" ] || continue
    cmp -s "$f" "$folder/${f##*/}" ||
      problem "$2: ${f##*/} was written: it held $(said "$f"), now $(said "$folder/${f##*/}")"
  done
}
# written_only SNAPSHOT FILE...: since the snapshot the folder got no file
# with bytes but those FILEs, new or written again.
written_only() {
  local name
  while read -r name; do
    [[ " ${*:2} varnholt.lock " != *" $name "* ]] || continue
    if [ -f "$work/snap/$1/$name" ]; then
      cmp -s "$work/snap/$1/$name" "$folder/$name" || file_problem "$name was written: it holds $(said "$folder/$name")"
    elif [ -s "$folder/$name" ]; then
      file_problem "$name was written: it holds $(said "$folder/$name")"
    fi
  done < <(find "$folder/" -mindepth 1 -maxdepth 1 -type f -printf '%f\n')
}
# one_copy_aside NAME [FILE]: the folder holds one copy kept aside (.bad),
# named FILE where given, with the bytes of the list the other program wrote
# ($work/list), and the stderr of the copy NAME names it.
one_copy_aside() {
  local copies=()
  readarray -t copies < <(find "$folder/" -mindepth 1 -maxdepth 1 -name '*.bad*' -printf '%f\n')
  if [ "${#copies[@]}" -ne 1 ]; then
    file_problem "the folder holds ${#copies[@]} copies kept aside, not one${2:+ ($2)}: ${copies[*]:-none}; the merged list's bytes are $(holder "$work/list" > /dev/null && echo "in $(holder "$work/list")" || echo "in no file")"
    return 0
  fi
  [ -z "${2:-}" ] || [ "${copies[0]}" = "$2" ] || file_problem "the copy kept aside is ${copies[0]}, not $2"
  cmp -s "$work/list" "$folder/${copies[0]}" ||
    file_problem "${copies[0]} does not hold the merged list's bytes, $(listed "$work/list"): it holds $(shown "$folder/${copies[0]}")"
  grep -qF "${copies[0]}" "$work/$1.err" ||
    file_problem "the stderr of $1 does not name ${copies[0]}: $(grep -v ALSA "$work/$1.err" | tr '\n' '|')"
}

# move_merged: a sync moves in the list in $work/list, merged from two
# machines; its bytes stay in $work/merged/ too, for the copies kept aside
# that the writes over it leave.
merged_lists=0
move_merged() {
  merged_lists=$((merged_lists + 1))
  mkdir -p "$work/merged"
  cp "$work/list" "$work/merged/$merged_lists"
  replace_list moved "$work/list"
}
# active_words "ID NAME": the active line's user, for a message.
active_words() { if [ -n "${1#* }" ]; then echo "${1#* } (id ${1%% *})"; else echo "the id ${1%% *}, nobody's"; fi; }
# merged_written WHAT SHARED USER...: an action of Anna's (the player) on the
# users screen, over a merged list ($work/list) that gives the id SHARED to
# an earlier user and to her and names it active, wrote users.txt: the USERs
# in that order ("ID NAME", or "- NAME" for a user the game gives an id: any
# the list gives nobody else), she under the id the reading gave her, and
# she active. The shared id is the earlier user's alone in that list: an
# active line left on it hands the next start to that user. The merged
# list's bytes are kept in a copy aside that the stderr of the copy next
# names. her is then her id, empty when the list does not hold her so.
merged_written() {
  local what=$1 shared=$2 have users want active copy
  shift 2
  her=
  wait_for 30 "users.txt written $what" "! cmp -s \"\$work/list\" \"\$folder/users.txt\"" || true
  if have=$(users_in "$folder/users.txt" 2> /dev/null); then
    users=$(grep '^user ' <<< "$have" | sed 's/^user //' || true)
    want=$(printf '%s\n' "$@")
    # Name for name in order, each id given the same, no id twice.
    if [ "$(cut -d' ' -f2- <<< "$users")" = "$(cut -d' ' -f2- <<< "$want")" ] &&
      awk 'NR == FNR { id[FNR] = $1; next } (id[FNR] != "-" && id[FNR] != $1) || seen[$1]++ { bad = 1 } END { exit bad }' \
        <(echo "$want") <(echo "$users"); then
      her=$(awk '$2 == "Anna" { print $1 }' <<< "$users")
      active=$(list_active "$have")
      [ "$active" = "$her Anna" ] ||
        problem "$what, users.txt names $(active_words "$active") active, not Anna (id $her)$(
          [ "${active%% *}" != "$shared" ] || echo ": the active line stayed on the id she shared, which the list written gives to ${active#* } alone")"
    else
      problem "$what, users.txt lists $(tr '\n' '|' <<< "$users"), not $(sed 's/^- \(.*\)/\1 under an id of their own/' <<< "$want" | tr '\n' '|')"
    fi
  else
    problem "$what, users.txt is no whole list: $(shown "$folder/users.txt")"
  fi
  for copy in "$folder"/users.txt.bad*; do
    [ -f "$copy" ] && cmp -s "$copy" "$work/list" || continue
    grep -qF "${copy##*/}" "$work/next.err" ||
      problem "$what, the merged list's bytes are kept in ${copy##*/}, and stderr does not name it: $(grep -v ALSA "$work/next.err" | tr '\n' '|')"
    return 0
  done
  problem "$what, the merged list written over, $(listed "$work/list"), is in no copy kept aside: $(cd "$folder" && ls -d users.txt.bad* 2> /dev/null | paste -sd ' ' || true)"
}
# merged_all_aside: the folder holds one copy kept aside for each merged list
# moved in, with its bytes, and no other.
merged_all_aside() {
  local copies=() n
  readarray -t copies < <(find "$folder/" -mindepth 1 -maxdepth 1 -name '*.bad*' -printf '%f\n' | sort)
  [ "${#copies[@]}" -eq "$merged_lists" ] ||
    file_problem "the folder holds ${#copies[@]} copies kept aside (${copies[*]:-none}), not $merged_lists, one for each merged list moved in"
  for n in $(seq "$merged_lists"); do
    holder "$work/merged/$n" > "$work/holder" && [[ "$(cat "$work/holder")" == users.txt.bad* ]] ||
      file_problem "the merged list $(listed "$work/merged/$n") is in no copy kept aside"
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
  ids_moved)
    start_copy first 0
    shot first_menu
    sound_off_in_session first_options
    # Her own row, chosen as the screen opens; a sync moves her to id 9.
    opens_on own_users 0 "with Ann (id 0, the player) and Bob (id 1)" "the first, Ann's, the player's"
    cp "$folder/UserSettings0.xml" "$folder/.UserSettings9.xml.sync"
    mv "$folder/.UserSettings9.xml.sync" "$folder/UserSettings9.xml"
    users_list 10 1 Bob 1 Ann 9 > "$work/list"
    replace_list moved "$work/list"
    what="Play as with no row clicked on Ann's own row, after a sync moved in a list that knows her as Ann of id 9 and names Bob active"
    if play_as_unclicked own_play "$what" first_menu; then
      [ "$(list_active "$(users_in "$folder/users.txt" 2> /dev/null || true)")" = "9 Ann" ] ||
        problem "$what: users.txt does not name her (id 9) active: it lists $(listed "$folder/users.txt")"
      holds_options UserSettings9.xml false 11 33 3 ||
        problem "$what: UserSettings9.xml does not hold her session, $(holding UserSettings9.xml false 11 33 3)"
    fi
    # A list from another machine swaps the ids: its Ann of id 1 has Bob's
    # id here, and nobody in it can be the player.
    users_list 2 1 Bob 0 Ann 1 > "$work/list"
    replace_list moved "$work/list"
    what="with a list that gives Bob id 0 and another Ann id 1, Bob's here, and names her active"
    opens_on swapped_users "" "$what" "none: nobody in it can be Ann, the player"
    # Held, Play as shows what it brings: a box or another screen, or the
    # button drawn released on the same screen.
    snapshot swapped
    click_held $(item_xy 11 4)
    wait_rest
    keep swapped_play
    if box_in swapped_play 15; then
      problem "$what, Play as with no row chosen brought a box: $shots/swapped_play.png"
      tap_notice_ok
    elif ! is_users swapped_play; then
      problem "$what, Play as with no row chosen left the users screen, for a user it reached: $shots/swapped_play.png"
    fi
    folder_as swapped "$what, Play as with no row chosen"
    ! is_users swapped_play || back_to_menu
    shot swapped_menu
    says_player swapped_menu first_menu ||
      problem "$what, Play as with no row chosen and Back: the menu no longer names Ann, the player: $shots/swapped_menu.png, at the start $shots/first_menu.png"
    plays_with_session swapped_options "$what, Play as with no row chosen and Back left a game"
    close_and_check first
    list_is 2 "0 Bob" "1 Ann" "2 Ann"
    holds_options UserSettings2.xml false 11 33 3 ||
      file_problem "UserSettings2.xml, of the Ann the close added, does not hold the player's session, $(holding UserSettings2.xml false 11 33 3)"
    grep -qF UserSettings2.xml "$work/first.err" ||
      file_problem "stderr does not say that the player is added back as id 2, her session in UserSettings2.xml: $(grep -v ALSA "$work/first.err" | tr '\n' '|')"
    kept UserSettings0.xml "Ann (id 0 at the start)"
    kept UserData0.txt "Ann (id 0 at the start)"
    kept UserSettings1.xml Bob
    kept UserData1.txt Bob
    # The sync wrote UserSettings9.xml too: the game may keep its bytes
    # aside before it writes her session there.
    no_copies_aside users.txt UserSettings9.xml
    next_start_plays_ann 2 "0 Bob" "1 Ann" "2 Ann"
    ;;
  merged_ids)
    start_copy first 0
    shot first_menu
    sound_off_in_session first_options
    users_list 1 0 Cleo 0 Ann 0 > "$work/list"
    move_merged
    close_and_check first
    list_is 1 "0 Cleo" "1 Ann"
    holds_options UserSettings1.xml false 11 33 3 ||
      file_problem "UserSettings1.xml, Ann's by the list, does not hold her session, $(holding UserSettings1.xml false 11 33 3)"
    kept UserSettings0.xml "Cleo (by the list)"
    kept UserData0.txt "Cleo (by the list)"
    one_copy_aside first users.txt.bad
    written_only first users.txt users.txt.bad UserSettings1.xml
    start_plays_ann next 1 Ann first_menu
    # In that game she acts on the users screen three times, each over a list
    # a sync moved in just before, merged anew: it gives her id to an earlier
    # user too and names that id active. Each action writes the list at once,
    # before any close could set it right.
    # She renames herself Anna.
    users_list 2 1 Cleo 1 Ann 1 > "$work/list"
    move_merged
    users_screen rename_users
    choose_row 1
    shot rename_chosen
    tap 11 2
    wait_name_dialog
    act xdotool key --delay 60 End BackSpace BackSpace BackSpace
    act type_text Anna --delay 60
    shot rename_typed
    tap 20 2
    wait_until renamed 30 "is_users && above \$(region_differ \"\$shots/rename_chosen.png\" \"\$shots/renamed.png\" $(rows_part 1 1)) 0"
    wait_rest
    shot renamed
    merged_written "after Rename of herself on a merged list that gives the id 1 to Cleo and to Ann" 1 "1 Cleo" "- Anna"
    back_to_menu
    # The menu that names her Anna: the last start's is held against it.
    shot renamed_menu
    ! says_player renamed_menu first_menu ||
      problem "after she renamed herself Anna the menu still names her Ann: $shots/renamed_menu.png"
    # She adds Eve, over a list that gives her id to Dora first.
    shared=${her:-2}
    users_list $((shared + 1)) "$shared" Cleo 1 Dora "$shared" Anna "$shared" > "$work/list"
    move_merged
    users_screen add_users
    tap 11 1
    wait_name_dialog
    act type_text Eve --delay 60
    shot add_typed
    tap 20 2
    wait_until added 30 "is_users && row_named 3 \"\$shots/added.png\""
    wait_rest
    shot added
    merged_written "after New user Eve on a merged list that gives the id $shared to Dora and to Anna" "$shared" \
      "1 Cleo" "$shared Dora" "- Anna" "- Eve"
    back_to_menu
    # She deletes Dan, over a list that gives her id to Fay first; Dan's id
    # is one the run never gave.
    shared=${her:-3}
    dan=$(users_in "$folder/users.txt" 2> /dev/null || true)
    dan=$(($(awk '$1 == "user" && $2 > top { top = $2 } END { print top + 0 }' <<< "$dan") + 1))
    users_list $((dan + 1)) "$shared" Fay "$shared" Anna "$shared" Dan "$dan" > "$work/list"
    move_merged
    users_screen delete_users
    choose_row 2
    delete_chosen deleted 2
    merged_written "after Delete of Dan on a merged list that gives the id $shared to Fay and to Anna" "$shared" \
      "$shared Fay" "- Anna"
    back_to_menu
    anna=${her:-$((dan + 1))}
    after=next
    close_and_check next
    list_is "$anna" "$shared Fay" "$anna Anna"
    holds_options "UserSettings$anna.xml" false 11 33 3 ||
      file_problem "UserSettings$anna.xml, Anna's by the list, does not hold her session, $(holding "UserSettings$anna.xml" false 11 33 3)"
    merged_all_aside
    # The last start plays her, with her session.
    start_plays_ann last "$anna" Anna renamed_menu
    after=last
    close_and_check last
    list_is "$anna" "$shared Fay" "$anna Anna"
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
    # A list made by merging two machines' lists gives Ann's id to Cleo too.
    snapshot merged
    users_list 1 0 Cleo 0 Ann 0 > "$work/list"
    replace_list moved "$work/list"
    opens_on next_merged 1 "with a merged list that gives the id 0 to Cleo and to Ann" "the second, Ann's, the player's"
    play_as_unclicked next_merged_play "Play as with no row clicked on Ann's row of a merged list that gives the id 0 to Cleo and to her" \
      next_menu || true
    after=next
    close_and_check next
    # No Bob either.
    list_is 1 "0 Cleo" "1 Ann"
    holds_options UserSettings1.xml true 11 30 3 ||
      file_problem "UserSettings1.xml, Ann's by the list, does not hold her session, $(holding UserSettings1.xml true 11 30 3)"
    # Bob's file of id 2, from before the restored list knew him as 5, is
    # still there and nobody owns it: a settings file written for an id the
    # list gives nobody may take another number than 2.
    written_only merged users.txt UserSettings1.xml $(cd "$folder" && ls -d -- *.bad* 2> /dev/null || true)
    one_copy_aside next
    ;;
esac

cp "$work"/*.err "$shots/"
rm -rf "$shots/folder"
cp -r "$folder/" "$shots/folder"
[ "$problems" -eq 0 ]
INSIDE

run_cases fixture "the users screen kept to the player, every file kept, status 0" \
  "the users screen kept to the player under a changed list"
