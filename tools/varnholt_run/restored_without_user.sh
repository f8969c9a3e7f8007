#!/usr/bin/env bash
# One user's session never saved into another user's file. Under Xvfb a first
# copy of the real game runs with Cleo (id 2) active, beside Ann and Bob, and
# she switches her sound off. Then the folder is replaced by a backup taken
# before Cleo was added (the folder moved away, the backup moved in); a second
# copy runs on it, where Bob adds Dan (who gets id 2 there), plays as him,
# switches Dan's sound off and closes; then the first copy closes. Afterwards:
#   - both copies ended with status 0, and every byte any program put in the
#     folder before the first copy's close is still there, in its file or in
#     a copy named on that copy's stderr;
#   - Dan's UserSettings2.xml is byte for byte what the second copy wrote;
#   - users.txt lists Ann (0), Bob (1), Dan (2) and Cleo under an id of her
#     own, whose settings file holds her session (the sound off at her volume);
#   - the first copy's stderr names Cleo or that file: it says what it did.
# OUT_DIR/cleo/ gets the shots, the copies' stderr and the folder as the last
# close left it.
#
#   tools/varnholt_run/restored_without_user.sh [BIN_DIR] [OUT_DIR]
#
# Needs xvfb, xauth, xdotool and ImageMagick (scripts/packages.d/); without
# them it ends with status 77 (skipped).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/game_under_xvfb.sh"
source "$here/changed_folder.sh"
varnholt_run_setup "${1:-}" "${2:-$(cd "$here/../.." && pwd)/build/restored_without_user}"
cases=(cleo)

# The folder with Cleo added and playing (her music volume 33); the backup
# beside it, taken before, has Ann and Bob alone.
fixture() {
  changed_folder_fixture
  users_list 3 2 Ann 0 Bob 1 Cleo 2 > "$folder/users.txt"
  changed_folder_settings 33 en 5 > "$folder/UserSettings2.xml"
}

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
source "$1/game_under_xvfb.sh"
source "$1/changed_folder.sh"
bin=$2; case=$3; shots=$4
rm -f "$shots"/*.png
# Where the folder Cleo's copy started on went.
old=$work/replaced

start_copy first 2
switch_sound
shot first_options
mv "$folder" "$old"
mv "$work/backup" "$folder"
start_copy second 1
shot second_menu
tap 1 3
tap 11 1
wait_name_dialog
act type_text Dan --delay 60
tap 20 2
# Dan's row, the third.
read -r x y < <(row_xy 2)
click "$x" "$y"
shot second_users
tap 11 4
wait_until second_menu 30 is_menu
switch_sound
shot second_options
close_and_check second
if [ -f "$folder/UserSettings2.xml" ]; then
  cp "$folder/UserSettings2.xml" "$work/dan.xml"
  ! grep -qF '<sound_wav value="33"' "$work/dan.xml" ||
    problem "the second copy wrote Cleo's options for Dan: $(shown "$work/dan.xml")"
else
  problem "the second copy wrote no UserSettings2.xml for Dan"
  : > "$work/dan.xml"
fi
close_and_check first

cmp -s "$work/dan.xml" "$folder/UserSettings2.xml" ||
  problem "Dan's UserSettings2.xml is no longer what the second copy wrote: $(shown "$folder/UserSettings2.xml" 2> /dev/null || echo gone)"
users_in "$folder/users.txt" > "$work/users" 2> /dev/null ||
  problem "users.txt is no whole list: $( [ -f "$folder/users.txt" ] && shown "$folder/users.txt" || echo 'no users.txt')"
for user in "0 Ann" "1 Bob" "2 Dan"; do
  grep -qx "user $user" "$work/users" || problem "users.txt does not list ${user#* } with id ${user%% *}: $(tr '\n' '|' < "$work/users")"
done
cleo=$(awk '$1 == "user" && $3 == "Cleo" { print $2 }' "$work/users")
if ! [[ "$cleo" =~ ^[0-9]+$ ]] || [ "$cleo" -le 2 ]; then
  problem "users.txt does not list Cleo once, under an id of her own: $(tr '\n' '|' < "$work/users")"
else
  options_in "$folder/UserSettings$cleo.xml" false 33 ||
    problem "Cleo's session (the sound off, her volume 33) is not in UserSettings$cleo.xml: $(shown "$folder/UserSettings$cleo.xml" 2> /dev/null || echo 'no such file')"
  grep -qE "Cleo|UserSettings$cleo\.xml" "$work/first.err" ||
    problem "the first copy's stderr does not say where Cleo's session went: $(grep -v ALSA "$work/first.err" | tr '\n' '|')"
fi
cp "$work"/*.err "$shots/"
rm -rf "$shots/folder"
cp -r "$folder/" "$shots/folder"
[ "$problems" -eq 0 ]
INSIDE

run_cases fixture "Dan's file kept, Cleo's session under her own id, every byte kept, status 0" \
  "a session whose user the restored folder lacks went into no other user's file"
