#!/usr/bin/env bash
# Two users of one name in one player folder (a line added in a text editor,
# two lists merged), played with the real game under Xvfb as a player plays
# them: each is their id, and nothing of one goes into, is read from or is
# deleted with the other. Two folders:
#   bobs: Bob (id 1) and Bob (id 2, active), music 11 and 52;
#   anns: Ann (id 0), Bob (id 1, active) and Ann (id 2, her sound off),
#         music 11, 55 and 33;
# every user with a data file of their own. The cases:
#   close:          bobs, a start and a close with no change;
#   sound_off:      bobs, the sound switched off in Options, then the close;
#   delete_other:   bobs, the sound switched off, then Bob 1 (the first row)
#                   deleted on the users screen; Options still shows the
#                   sound off;
#   delete_second:  anns, the second Ann (the third row) deleted;
#   play_as_second: anns, Play as on the second Ann's row: Options then shows
#                   her sound off;
#   rename_second:  anns, the second Ann's row renamed Cora.
# After each close: the copy ended with status 0 and kept every byte of the
# folder (changed_folder.sh's check_close); each user's settings file holds
# their own bytes or their own session (the sound switched off where it was),
# never another's; no copy kept aside (".bad") appeared; the deleted user's
# two files, and only theirs, are gone; users.txt lists the users by id, the
# right one active. Then the next start: Options shows the sound as it was
# left, the users screen shows the list as the first copy left it, and its
# close keeps all that and ends with status 0. Each case runs in English and
# in German (the language is a user setting), on a display of its own; the
# failed ones are named at the end. OUT_DIR/<case>_<language>/ gets the
# shots, the copies' stderr and the folder as the last close left it.
#
#   tools/varnholt_run/same_name_users.sh [BIN_DIR] [OUT_DIR] [CASE_LANGUAGE...]
#
# Needs xvfb, xauth, xdotool and ImageMagick (scripts/packages.d/); without
# them it ends with status 77 (skipped).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/game_under_xvfb.sh"
source "$here/changed_folder.sh"
varnholt_run_setup "${1:-}" "${2:-$(cd "$here/../.." && pwd)/build/same_name_users}"
cases=("${@:3}")
if [ "${#cases[@]}" -eq 0 ]; then
  for language in en de; do
    for c in close sound_off delete_other delete_second play_as_second rename_second; do cases+=("${c}_$language"); done
  done
fi

# The case's folder, in its language; $run/fixture keeps it as it was.
same_name_fixture() {
  local language=${case##*_}
  new_data_home
  case ${case%_*} in
    close | sound_off | delete_other) two_bobs "$language" ;;
    *) two_anns 1 "$language" ;;
  esac
  cp -a "$folder" "$run/fixture"
}

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
source "$1/game_under_xvfb.sh"
source "$1/changed_folder.sh"
bin=$2; case=$3; shots=$4
rm -f "$shots"/*.png
# The folder as the fixture made it.
was=$work/fixture

# What a close leaves in each case, checked after both closes.
# The two Bobs: the first's files his own, the second's his own or his
# session, with the sound as given.
bobs_after() {
  kept UserSettings1.xml "the first Bob"
  kept UserData1.txt "the first Bob"
  own_or_session UserSettings2.xml "the second Bob" "$1" 52 7
  kept UserData2.txt "the second Bob"
  list_is 2 "1 Bob" "2 Bob"
  no_copies_aside
}
# The second Bob alone, his session with the sound off.
second_bob_after() {
  gone UserSettings1.xml "the first Bob"
  gone UserData1.txt "the first Bob"
  own_or_session UserSettings2.xml "the second Bob" false 52 7
  kept UserData2.txt "the second Bob"
  list_is 2 "2 Bob"
  no_copies_aside
}
# The first Ann's files her own, Bob's his own or his session (he played
# before, and nothing changed his options), no copy aside; then the second
# Ann's: deleted, kept as they were, or hers (Play as).
anns_after() {
  kept UserSettings0.xml "the first Ann"
  kept UserData0.txt "the first Ann"
  own_or_session UserSettings1.xml Bob true 55 4
  kept UserData1.txt Bob
  no_copies_aside
  case $1 in
    deleted)
      gone UserSettings2.xml "the second Ann"
      gone UserData2.txt "the second Ann"
      list_is 1 "0 Ann" "1 Bob"
      ;;
    played)
      own_or_session UserSettings2.xml "the second Ann" false 33 5
      kept UserData2.txt "the second Ann"
      list_is 2 "0 Ann" "1 Bob" "2 Ann"
      ;;
    renamed)
      kept UserSettings2.xml "the second Ann"
      kept UserData2.txt "the second Ann"
      list_is 1 "0 Ann" "1 Bob" "2 Cora"
      ;;
  esac
}

case ${case%_*} in
  close)
    start_copy first 2
    shot first_menu
    after=first
    close_and_check first
    bobs_after true
    start_copy next 2
    options_seen next_options
    sound_is on "the second Bob's own sound at the next start"
    after=next
    close_and_check next
    bobs_after true
    ;;
  sound_off)
    start_copy first 2
    options_seen first_options_before
    switch_sound
    shot first_options
    ! sound_ticked || problem "the click on the sound box did not switch the sound off ($shots/first_options.png)"
    tap 16 3
    after=first
    close_and_check first
    bobs_after false
    start_copy next 2
    options_seen next_options
    sound_is off "the second Bob switched his sound off before the close, and the next start lost it"
    after=next
    close_and_check next
    bobs_after false
    ;;
  delete_other)
    start_copy first 2
    switch_sound
    shot first_options
    tap 16 3
    users_screen first_users
    row_selected 1 "$shots/first_users.png" ||
      problem "the users screen does not show the second Bob (the second row) active: $shots/first_users.png"
    choose_row 0
    delete_chosen first_deleted 1
    back_to_menu
    options_seen first_options_after
    sound_is off "the first Bob (the first row) was deleted, and the second Bob's session with its sound switched off was thrown away"
    after=first
    close_and_check first
    second_bob_after
    start_copy next 2
    options_seen next_options
    sound_is off "the second Bob's sound, switched off before the first Bob was deleted, at the next start"
    users_screen next_users
    row_selected 0 "$shots/next_users.png" && ! row_named 1 "$shots/next_users.png" ||
      problem "the next start's users screen does not show the second Bob alone, active: $shots/next_users.png"
    back_to_menu
    after=next
    close_and_check next
    second_bob_after
    ;;
  delete_second)
    start_copy first 1
    users_screen first_users
    choose_row 2
    delete_chosen first_deleted 2
    back_to_menu
    after=first
    close_and_check first
    anns_after deleted
    start_copy next 1
    users_screen next_users
    # The first two rows as the screen first showed them: Ann, Bob active.
    same_region "$shots/first_users.png" "$shots/next_users.png" "$(rows_part 0 2)" && ! row_named 2 "$shots/next_users.png" ||
      problem "the next start's users screen does not show the first Ann and Bob alone, Bob active, as the first start did: $shots/next_users.png, then $shots/first_users.png"
    back_to_menu
    after=next
    close_and_check next
    anns_after deleted
    ;;
  play_as_second)
    start_copy first 1
    users_screen first_users
    choose_row 2
    tap 11 4
    wait_until first_menu 30 is_menu
    options_seen first_options
    sound_is off "Play as on the second Ann's row (the third) did not load her settings, whose sound is off"
    after=first
    close_and_check first
    anns_after played
    start_copy next 2
    options_seen next_options
    sound_is off "the second Ann, chosen with Play as, at the next start"
    users_screen next_users
    row_selected 2 "$shots/next_users.png" ||
      problem "the next start's users screen does not show the second Ann (the third row) active: $shots/next_users.png"
    back_to_menu
    after=next
    close_and_check next
    anns_after played
    ;;
  rename_second)
    start_copy first 1
    users_screen first_users
    choose_row 2
    shot first_chosen
    tap 11 2
    wait_name_dialog
    shot first_editor
    act xdotool key --delay 60 End BackSpace BackSpace BackSpace
    act type_text Cora --delay 60
    shot first_editor_typed
    tap 20 2
    # The chosen row shows the new name.
    wait_until first_renamed 30 "is_users && above \$(region_differ \"\$shots/first_chosen.png\" \"\$shots/first_renamed.png\" $(rows_part 2 1)) 0"
    wait_rest
    shot first_renamed
    back_to_menu
    after=first
    close_and_check first
    anns_after renamed
    start_copy next 1
    users_screen next_users
    choose_row 2
    shot next_users_chosen
    same_region "$shots/first_renamed.png" "$shots/next_users_chosen.png" "$(rows_part 0 3)" ||
      problem "the next start's users list, the third row chosen, is not the one the rename showed: $shots/next_users_chosen.png, then $shots/first_renamed.png"
    back_to_menu
    after=next
    close_and_check next
    anns_after renamed
    ;;
esac

cp "$work"/*.err "$shots/"
rm -rf "$shots/folder"
cp -r "$folder/" "$shots/folder"
[ "$problems" -eq 0 ]
INSIDE

run_cases same_name_fixture "each user's files their own, the list by id, the next start as left, status 0" \
  "two users of one name were each their own"
