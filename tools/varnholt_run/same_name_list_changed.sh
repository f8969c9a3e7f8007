#!/usr/bin/env bash
# Users of one name in a list that another program (a text editor, a sync
# tool, a restored backup) changes while the real game runs under Xvfb: a
# user is their id, so no change of the list hands one of them what is
# another's. The cases, each on a display of its own:
#   opens_on_active: Ann (id 0, active, her sound on), Bob (1) and Ann (2,
#                    her sound off): the users screen opens with the first
#                    row, the active Ann's, selected, and Play as with no row
#                    clicked keeps her (Options shows the sound on, users.txt
#                    names id 0 active after the close);
#   many_users:      14 users, the last one active (the only long name): the
#                    users screen opens with that row selected and in sight;
#   row_gone:        Ann (id 0, active), Bob (1) and Bob (2): the second
#                    Bob's row (the third) is chosen, another program writes
#                    the list without him or with him renamed Robert, and
#                    Delete (OK to its question), Rename (a name to its
#                    editor) or Play as is clicked. Each brings a notice in
#                    the words of the one Play as brings first, where the
#                    list is written with Ann alone (no user of his name
#                    left); after its OK the list shows what the file holds
#                    with no row selected (none is the one chosen), users.txt
#                    is what the other program wrote and both Bobs' files
#                    keep their bytes;
#   session_renamed: Bob (1) and Bob (2, active), the game running as the
#                    second; users.txt written again in place with id 2
#                    renamed Robert, the sound switched off, the game closed;
#   session_backup:  the same with users.txt replaced by a backup's that
#                    holds the first Bob alone. After either close the first
#                    Bob's files keep their bytes, nothing is kept aside but
#                    the list the other program wrote, and the session (the
#                    sound off) is in the file of an id that list did not
#                    give out, which users.txt now gives another Bob and
#                    stderr names;
#   delete_other:    the game running as the second Bob, his sound off; id 2
#                    renamed Robert under the users screen, then the first
#                    Bob's row deleted: his files go, Options still shows the
#                    sound off, and the close puts the session into a file
#                    users.txt gives a Bob, no other user's.
# Every close ends with status 0 and keeps what another program put in the
# folder (changed_folder.sh's check_close). Each case runs in English or in
# German (the language is a user setting), row_gone in both, and its notice
# says other words in each. OUT_DIR/<case>_<language>/ gets the shots, the
# game's stderr and the folder as the close left it; the failed cases are
# named at the end.
#
#   tools/varnholt_run/same_name_list_changed.sh [BIN_DIR] [OUT_DIR] [CASE_LANGUAGE...]
#
# Needs xvfb, xauth, xdotool and ImageMagick (scripts/packages.d/); without
# them it ends with status 77 (skipped).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/game_under_xvfb.sh"
source "$here/changed_folder.sh"
varnholt_run_setup "${1:-}" "${2:-$(cd "$here/../.." && pwd)/build/same_name_list_changed}"
cases=("${@:3}")
[ "${#cases[@]}" -gt 0 ] || cases=(opens_on_active_en many_users_de row_gone_en row_gone_de session_renamed_en
  session_backup_de delete_other_de)

# The case's folder, in its language, every user with files of their own;
# $run/fixture keeps it as it was.
fixture() {
  local language=${case##*_} names i listed=()
  new_data_home
  case ${case%_*} in
    opens_on_active) two_anns 0 "$language" ;;
    many_users)
      names=(Al Bo Cy Di Ed Flo Gus Hal Ida Jo Kai Lu Mo "Maximiliane Wolkenstein")
      for i in "${!names[@]}"; do
        changed_folder_settings $((20 + i)) "$language" "$i" > "$folder/UserSettings$i.xml"
        printf "%s's own data" "${names[$i]}" > "$folder/UserData$i.txt"
        listed+=("${names[$i]}" "$i")
      done
      users_list 14 13 "${listed[@]}" > "$folder/users.txt"
      ;;
    row_gone) ann_and_two_bobs "$language" ;;
    *) two_bobs "$language" ;;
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

# long_name ROW PICTURE: that row shows a long name: dark letters far to the
# right of where a short one ends.
long_name() {
  local left x y
  left=$(awk '$1 == 11 && $2 == 5 { print $6 }' "$varnholt_layout")
  read -r x y < <(row_xy "$1")
  above "$(region_mean 60 14 $((left + 110)) $((y - 7)) "r<0.4" "$2")" 0.01
}
# session_files: the files of the folder that hold the second Bob's session
# (the sound switched off at his music volume, 52).
session_files() {
  local f found=""
  for f in "$folder"/UserSettings*.xml*; do options_in "$f" false 52 && found+=" ${f##*/}"; done
  echo "${found:- no file}"
}

# session_apart: after the close, with the list that stood before it in the
# snapshot: the session is in the file of an id that list did not give out
# (new_bob), which users.txt now gives a Bob and stderr names. The close
# makes that Bob, who played last, active: check_close, after it, asks it.
new_bob=
session_apart() {
  local given new
  given=" $(users_in "$work/snap/first/users.txt" 2> /dev/null | awk '$1 == "user" { printf "%s ", $2 }')"
  new=$(users_in "$folder/users.txt" 2> /dev/null |
    awk -v given="$given" '$0 == "user " $2 " Bob" && index(given, " " $2 " ") == 0 { print $2 }' | paste -sd ' ')
  if ! [[ "$new" =~ ^[0-9]+$ ]]; then
    problem "after the close users.txt does not list the session's Bob once under an id of his own, beside the ids the list before the close gave out ($(echo $given | sed 's/ /, /g')): it lists $(listed "$folder/users.txt"); the session (the sound off, music 52) is in$(session_files)"
    return 0
  fi
  new_bob=$new
  options_in "$folder/UserSettings$new.xml" false 52 ||
    problem "the session (the sound off, music 52) is not in UserSettings$new.xml, the file of the Bob the close added: it holds $(said "$folder/UserSettings$new.xml"); the session is in$(session_files)"
  grep -qF "UserSettings$new.xml" "$work/first.err" ||
    problem "the stderr does not say that the session went to UserSettings$new.xml under a Bob added to the list: $(grep -v ALSA "$work/first.err" | tr '\n' '|')"
}

# switch_sound_off: from the menu, the sound switched off in Options, and
# back.
switch_sound_off() {
  switch_sound
  shot first_options
  ! sound_ticked || problem "the click on the sound box did not switch the sound off ($shots/first_options.png)"
  tap 16 3
  wait_until first_menu 30 is_menu
}

words=$(gone_words "${case##*_}")
# on_second_bob ACTION WAY CHANGE: ACTION on the second Bob's row (the
# third), the list written WAY (moved over users.txt or in place) as CHANGE
# has it: removed (without him), renamed (id 2 Robert) or name_gone (Ann
# alone: no other user of his name, whose notice has the words the others
# must say).
on_second_bob() {
  local action=$1 way=$2 change=$3 button f row what
  case $action in rename) button=2 ;; delete) button=3 ;; *) button=4 ;; esac
  case $change in
    removed) users_list 3 0 Ann 0 Bob 1 > "$work/list" ;;
    renamed) users_list 3 0 Ann 0 Bob 1 Robert 2 > "$work/list" ;;
    name_gone) users_list 3 0 Ann 0 > "$work/list" ;;
  esac
  what="$action on the second Bob's row, the list meanwhile $([ "$way" = moved ] && echo "moved over users.txt" || echo "written in place") $(
    case $change in removed) echo "without him" ;; renamed) echo "with id 2 renamed Robert" ;; *) echo "with Ann alone" ;; esac)"
  rm -rf "$work/before"
  mkdir -p "$work/before"
  for f in UserSettings1.xml UserData1.txt UserSettings2.xml UserData2.txt; do
    [ ! -f "$folder/$f" ] || cp "$folder/$f" "$work/before/"
  done
  users_screen "${action}_before"
  choose_row 2
  replace_list "$way" "$work/list"
  tap_only 11 "$button"
  if to_notice "$action"; then
    tap_notice_ok
    keep "${action}_after"
    row=$(selected_row "$shots/${action}_after.png")
    [ -z "$row" ] ||
      problem "$what: after the notice's OK the list has $(row_words "$row") selected, not none: $shots/${action}_after.png"
    # The rows under Ann's: hers wears the selection as a screen opens, and
    # none after the notice.
    [ "$(region_differ "$shots/${action}_before.png" "$shots/${action}_after.png" "$(rows_part 1 7)")" != 0 ] ||
      problem "$what: after the notice's OK the list still shows the second Bob: $shots/${action}_after.png"
    back_to_menu
    users_screen "${action}_afresh"
    same_region "$shots/${action}_after.png" "$shots/${action}_afresh.png" "$(rows_part 1 7)" ||
      problem "$what: after the notice's OK the list is not the one the file holds, as the screen opened afresh shows it: $shots/${action}_after.png, afresh $shots/${action}_afresh.png"
    back_to_menu
  else
    process_running "$game" || return 0
    ! is_users "${action}_no_notice" || back_to_menu
  fi
  cmp -s "$work/list" "$folder/users.txt" ||
    problem "$what: users.txt is not the list the other program wrote, $(listed "$work/list"): it lists $(listed "$folder/users.txt")"
  for f in UserSettings1.xml UserData1.txt UserSettings2.xml UserData2.txt; do
    if [ -f "$work/before/$f" ]; then
      cmp -s "$work/before/$f" "$folder/$f" ||
        problem "$what: $f ($([[ $f == *1.* ]] && echo "the first Bob's" || echo "the second Bob's")) lost its bytes $(said "$work/before/$f"): it $( [ -f "$folder/$f" ] && echo "holds $(said "$folder/$f")" || echo "is gone")"
    elif [ -e "$folder/$f" ]; then
      problem "$what: $f is there again, holding $(said "$folder/$f")"
    fi
  done
}

case ${case%_*} in
  opens_on_active)
    start_copy first 0
    users_screen first_users
    row=$(selected_row "$shots/first_users.png")
    [ "$row" = 0 ] ||
      problem "the users screen opens with $(row_words "$row") selected, not the first, the active Ann's (id 0): $shots/first_users.png"
    tap 11 4
    wait_until first_menu 30 is_menu
    options_seen first_options
    sound_is on "Play as with no row clicked did not keep the active Ann (id 0), whose sound is on"
    close_and_check first
    list_is 0 "0 Ann" "1 Bob" "2 Ann"
    kept UserSettings2.xml "the second Ann"
    no_copies_aside
    ;;
  many_users)
    start_copy first 13
    users_screen first_users
    row=$(selected_row "$shots/first_users.png")
    if [ -z "$row" ]; then
      problem "the users screen opens with none of the rows in sight selected: the active user, the last of 14, is out of sight: $shots/first_users.png"
    elif ! long_name "$row" "$shots/first_users.png"; then
      problem "the users screen opens with $(row_words "$row") in sight selected, which is not the active user (the last of 14, the only long name): $shots/first_users.png"
    fi
    back_to_menu
    close_and_check first
    no_copies_aside
    ;;
  row_gone)
    # Each action with the way the list is written and what it does to the
    # second Bob; the two languages between them pair each action with both
    # ways and both changes. Play as comes last: where it wrongly switches
    # the user, the others are checked already.
    case ${case##*_} in
      en) actions=("delete moved removed" "rename in_place renamed" "play_as in_place removed") ;;
      de) actions=("delete in_place renamed" "rename moved removed" "play_as moved renamed") ;;
    esac
    start_copy first 0
    on_second_bob reference moved name_gone
    for a in "${actions[@]}"; do
      # The other program puts the second Bob back.
      replace_list moved "$was/users.txt"
      process_running "$game" || break
      on_second_bob $a
    done
    for a in "${actions[@]}"; do
      a=${a%% *}
      [ -f "$shots/${a}_notice.png" ] && [ -f "$shots/reference_notice.png" ] || continue
      same_region "$shots/reference_notice.png" "$shots/${a}_notice.png" "$text_part" ||
        problem "the $a notice does not say \"$words\" as the one for a user whose name left the list does: $shots/${a}_notice.png, that one $shots/reference_notice.png"
    done
    if process_running "$game"; then
      close_and_check first
      kept UserSettings1.xml "the first Bob"
      kept UserData1.txt "the first Bob"
      kept UserSettings2.xml "the second Bob"
      kept UserData2.txt "the second Bob"
      no_copies_aside users.txt
    fi
    ;;
  session_*)
    start_copy first 2
    switch_sound_off
    case ${case%_*} in
      session_renamed) users_list 3 2 Bob 1 Robert 2 > "$work/list" && replace_list in_place "$work/list" ;;
      session_backup) users_list 2 1 Bob 1 > "$work/list" && replace_list moved "$work/list" ;;
    esac
    snapshot first
    close_copy first
    session_apart
    check_close first
    kept UserSettings1.xml "the first Bob"
    kept UserData1.txt "the first Bob"
    # Id 2 is no longer the second Bob's in the list: his old file is only
    # his again where the close gave him id 2 back.
    [ "$new_bob" = 2 ] || kept UserSettings2.xml "the second Bob"
    kept UserData2.txt "the second Bob"
    no_copies_aside users.txt
    ;;
  delete_other)
    start_copy first 2
    switch_sound_off
    users_screen first_users
    users_list 3 2 Bob 1 Robert 2 > "$work/list"
    replace_list moved "$work/list"
    choose_row 0
    tap 11 3
    wait_notice
    shot first_question
    tap 15 2
    wait_rest
    shot first_deleted
    back_to_menu
    options_seen first_options_after
    sound_is off "the first Bob (the first row) was deleted after another program renamed the second Bob, whose session it is, Robert; the session's sound, switched off, was thrown away"
    snapshot first
    close_copy first
    session_apart
    check_close first
    gone UserSettings1.xml "the first Bob"
    gone UserData1.txt "the first Bob"
    kept UserSettings2.xml "the second Bob (id 2, Robert in the list)"
    kept UserData2.txt "the second Bob"
    no_copies_aside users.txt
    ;;
esac

cp "$work"/*.err "$shots/"
rm -rf "$shots/folder"
cp -r "$folder/" "$shots/folder"
[ "$problems" -eq 0 ]
INSIDE

run_cases fixture "each user reached by their id alone, every file kept, status 0" \
  "a list changed under users of one name handed no one another's"
# The notice says it in the player's language.
if [[ " ${cases[*]} " == *" row_gone_en "* && " ${cases[*]} " == *" row_gone_de "* ]] &&
  same_region "$out/row_gone_en/reference_notice.png" "$out/row_gone_de/reference_notice.png" "$text_part" > /dev/null 2>&1; then
  echo "the German notice says what the English one says, in the same words: $out/row_gone_de/reference_notice.png" >&2
  exit 1
fi
