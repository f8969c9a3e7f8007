#!/usr/bin/env bash
# The player folder changed by another program while the real game runs
# under Xvfb, and the game closed after. The folder holds Ann (active) and
# Bob; Ann switches the sound off in Options (the session's change). Then:
#   moved               a backup taken while Bob was active is moved into
#                       the folder's place (the folder moved away first);
#   list                only users.txt is replaced by one in which Bob is
#                       active;
#   link                the player folder is a link, re-pointed at the
#                       backup with ln -sfn;
#   second_closes_first the backup is moved in, a second copy of the game
#                       runs on it (Bob switches his sound off there) and
#                       closes first, then the first copy;
#   first_closes_first  the same with the first copy closed first: the
#                       second holds the folder now, so the first writes
#                       nothing into it, says why and ends with status 1
#                       (its session is reported as not saved);
#   moved_de            moved, with Ann playing in German;
#   late_settings       Ann has no settings file at the start (she plays on
#                       the defaults), and another program (a late sync)
#                       puts the backup's file for her in its place;
#   untouched           nobody changes the folder, which shows what the
#                       checks ask of a close that nothing disturbed.
# After each close: the copy ended with status 0 (but as said above); every byte another program
# or copy put in the folder is still there, in its file or in a copy named on
# that copy's stderr; Ann's session is in a UserSettings0.xml (of the folder
# or of the one moved away) and never in Bob's UserSettings1.xml; a second
# copy's session is in Bob's. Every case runs, and the failed ones are named
# at the end. OUT_DIR/<case>/ gets the shots, the game's stderr and the
# folder as the last close left it.
#
#   tools/varnholt_run/restored_over.sh [BIN_DIR] [OUT_DIR] [CASE...]
#
# Needs xvfb, xauth, xdotool and ImageMagick (scripts/packages.d/); without
# them it ends with status 77 (skipped).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/game_under_xvfb.sh"
source "$here/changed_folder.sh"
varnholt_run_setup "${1:-}" "${2:-$(cd "$here/../.." && pwd)/build/restored_over}"
cases=("${@:3}")
[ "${#cases[@]}" -gt 0 ] || cases=(untouched moved list link second_closes_first first_closes_first moved_de late_settings)

fixture() {
  changed_folder_fixture "$([ "$case" != moved_de ] || echo de)"
  if [ "$case" = link ]; then
    mv "$folder" "$run/live"
    ln -s "$run/live" "$folder"
  fi
  [ "$case" != late_settings ] || rm "$folder/UserSettings0.xml"
}

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
source "$1/game_under_xvfb.sh"
source "$1/changed_folder.sh"
bin=$2; case=$3; shots=$4
# Where Ann's folder went when another took its place.
old=$work/replaced
restore() { mv "$folder" "$old" && mv "$work/backup" "$folder"; }

start_copy first 0
shot first_menu
switch_sound
shot first_options
case $case in
  moved | moved_de) restore ;;
  list) cp "$work/backup/users.txt" "$folder/.users.txt.synced" && mv -f "$folder/.users.txt.synced" "$folder/users.txt" ;;
  link) old=$work/live; ln -sfn "$work/backup" "$folder" ;;
  late_settings) cp "$work/backup/UserSettings0.xml" "$folder/.synced" && mv "$folder/.synced" "$folder/UserSettings0.xml" ;;
  second_closes_first | first_closes_first)
    restore
    start_copy second 1
    shot second_menu
    switch_sound
    shot second_options
    ;;
esac
case $case in
  second_closes_first)
    close_and_check second
    close_and_check first
    ;;
  first_closes_first)
    close_and_check first 1 "another copy of the game holds it, so it is not saved"
    close_and_check second
    ;;
  *) close_and_check first ;;
esac
# Ann's music volume: her own, or the default with no file of hers.
ann_music=11
[ "$case" != late_settings ] || ann_music=30
if [ "$case" != first_closes_first ] && ! options_in "$folder/UserSettings0.xml" false $ann_music &&
  ! options_in "$old/UserSettings0.xml" false $ann_music; then
  problem "Ann's session (the sound switched off) is in no UserSettings0.xml; the folder's holds: $(shown "$folder/UserSettings0.xml")"
fi
if grep -qF "<sound_wav value=\"$ann_music\"" "$folder/UserSettings1.xml" 2> /dev/null; then
  problem "Ann's options were written into Bob's UserSettings1.xml: $(shown "$folder/UserSettings1.xml")"
fi
if [[ $case == *_closes_first ]] && ! options_in "$folder/UserSettings1.xml" false 57; then
  problem "the second copy's session (Bob's sound switched off) is not in Bob's UserSettings1.xml: $(shown "$folder/UserSettings1.xml")"
fi
cp "$work"/*.err "$shots/"
rm -rf "$shots/folder"
cp -r "$folder/" "$shots/folder"
[ "$problems" -eq 0 ]
INSIDE

run_cases fixture "kept every byte, each copy named, ended as it should" \
  "every case kept what the other program put in the folder"
