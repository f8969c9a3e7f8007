#!/usr/bin/env bash
# The users list lost while the real game runs under Xvfb (a sync conflict, a
# quarantine, a clean-up): the folder holds Ann (active) and Bob, Ann starts
# an easy game, and on the game screen users.txt is
#   removed, emptied (0 bytes), damaged (bytes that are no list) or cut short
#   (Ann's record whole, Bob's cut in his name: a list that still gives Ann);
# then the game is played to its end with a score and closed. Beside them,
# untouched: the same game with nobody changing the folder, which shows what
# the checks ask of a game that nothing disturbed.
# After the close: status 0; the game played has its row in hiscore_0.xml
# under Ann's name and the replay that row names; users.txt lists Ann and Bob
# again; every byte the other program put there (the damaged list) is still
# in the folder, in its file or in a copy named on stderr, and Bob's files
# are as they were. Every case runs, and the failed ones are named at the
# end. OUT_DIR/<case>/ gets the shots, the game's stderr and the folder as
# the close left it.
#
#   tools/varnholt_run/list_lost_mid_game.sh [BIN_DIR] [OUT_DIR] [CASE...]
#
# Needs xvfb, xauth, xdotool and ImageMagick (scripts/packages.d/); without
# them it ends with status 77 (skipped).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/game_under_xvfb.sh"
source "$here/changed_folder.sh"
varnholt_run_setup "${1:-}" "${2:-$(cd "$here/../.." && pwd)/build/list_lost_mid_game}"
cases=("${@:3}")
[ "${#cases[@]}" -gt 0 ] || cases=(untouched removed emptied damaged cut_short)

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
source "$1/game_under_xvfb.sh"
source "$1/changed_folder.sh"
bin=$2; case=$3; shots=$4
lose_the_list() {
  case $case in
    removed) rm "$folder/users.txt" ;;
    emptied) : > "$folder/users.txt" ;;
    damaged) printf '\211\376\000\001 no users list \377' > "$folder/users.txt" ;;
    cut_short) changed_folder_users 0 | head -c -4 > "$folder/users.txt" ;;
  esac
  snapshot first
}

start_copy first 0
shot first_menu
box_seen=
play_to_game_over lose_the_list
if [ "$over" = ended ]; then
  problem "the game ended by itself at its game over, before it was closed"
  cp "$work/play.status" "$work/first.status"
else
  close_copy first
fi
check_close first

[ "$over" = unscored ] || check_played_row Ann
users_in "$folder/users.txt" > "$work/users" 2> /dev/null || true
grep -qx 'user 0 Ann' "$work/users" && grep -qx 'user 1 Bob' "$work/users" ||
  problem "users.txt does not list Ann and Bob again after the close: $( [ -f "$folder/users.txt" ] && shown "$folder/users.txt" || echo 'no users.txt')"
cp "$work"/*.err "$shots/"
rm -rf "$shots/folder"
cp -r "$folder/" "$shots/folder"
[ "$problems" -eq 0 ]
INSIDE

run_cases changed_folder_fixture "the game recorded, the list written again, every byte kept, status 0" \
  "a users list lost mid-game cost nothing"
