#!/usr/bin/env bash
# Plays the real game under Xvfb with xdotool in a settings folder that takes
# no more bytes (a file-size limit of 0, as on a full disk; tests run as root,
# where permissions stop no write): quitting from the menu must report in the
# player's language that the options were not saved, naming the file and why
# (in the error box, shown and answered by its OK, and on stderr) and end
# with status 1, leaving the player's files as they were. Run once in English
# and once in German, on an 800 x 600 screen, with the player folder under a
# path of over 100 characters, and in German of 2,500: the box must lie
# within the screen both ways, its text (the path broken into lines, the
# longer one shortened in its middle) clear of its sides, and stderr must
# hold the whole path and why on one line.
#
#   tools/varnholt_run/failed_saves_shots.sh [BIN_DIR] [OUT_DIR]
#
# On the way, the users screen's Play as this user cannot save the switch
# either: its notice is shot, and Back must lead to the menu.
#
# Saves failed_save_menu_<en|de>.png (the menu before the close),
# failed_save_notice_<en|de>.png (the users screen's notice) and
# failed_save_back_<en|de>.png (the menu after Back) and failed_save_box_<en|de>.png
# (the close's error box) in OUT_DIR, and the users screen before and after
# the notice (failed_save_users*).
# Needs xvfb, xauth, xdotool and ImageMagick (scripts/packages.d/);
# without them it ends with status 77 (skipped).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/game_under_xvfb.sh"
varnholt_run_setup "$@"
xvfb_size=800x600

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
source "$1/game_under_xvfb.sh"
bin=$2; out=$3; lang=$4
game_log=$work/game_$lang.log
# Nothing the game writes may grow past 0 bytes; the signal that would end
# it is ignored, so each write fails as on a full disk. Its output goes
# through a pipe, which the limit does not touch, to the log.
mkfifo "$work/output_$lang"
cat "$work/output_$lang" > "$game_log" &
( trap '' XFSZ; ulimit -f 0; exec "$bin/varnholt" --no-splash-hold ) > "$work/output_$lang" 2>&1 &
game=$!
note_program "$game"
# A game that cannot reach the display ends at once: the run then tries
# another display instead of waiting out the window's time.
wid=$(wait_for_window "Varnholt" "$game" "$game_log")
shots=$out
wait_until step 40 is_menu
shot "failed_save_menu_$lang"

# Play as this user cannot save the switch: the notice says so under its own
# caption, and Back leads to the menu all the same.
eval "$(xdotool getwindowgeometry --shell "$wid")"
tap 1 3
wait_until "failed_save_users_$lang" 10 is_users
tap_only 11 4
wait_notice
shot "failed_save_notice_$lang"
tap_notice_ok
wait_until "failed_save_users_after_$lang" 10 is_users
tap 11 8
wait_until "failed_save_back_$lang" 40 is_menu

# Quitting: the shut-down cannot save the options, and says so in its error
# box, which the player answers.
box_shot=
shoot_box() {
  [ -n "$(error_box)" ] || return 0
  [ -z "$box_shot" ] || { echo "the error box came again after its OK" >&2; exit 1; }
  shoot_error_box "$out/failed_save_box_$lang.png" || exit 1
  box_shot=1
}
varnholt_quit_game shoot_box
wait # the log, complete once the game's end closed the pipe
[ "$game_status" -eq 1 ] || { echo "the game exited with status $game_status, not 1" >&2; cat "$game_log" >&2; exit 1; }
[ -n "$box_shot" ] || { echo "the game ended without showing its error box" >&2; cat "$game_log" >&2; exit 1; }
INSIDE

# One user, Player 1 with id 0, written as the game writes users.txt; its
# settings in the language of the run. The folder's path is long: the box
# names the settings file by it. In German it is 2,500 characters, more lines
# than the screen holds; made of many folders, as a name may take no more
# than 255 bytes.
fixture() {
  if [ "$lang" = de ]; then
    local length=2500 name=spielstaende-eines-spielers-der-jedes-spiel-behaelt deep=""
    # $run/DEEP/varnholt: DEEP of folders of that name, the last one of as
    # many x's as make up the length.
    local want=$((length - ${#run} - 1 - 9)) # 9: "/varnholt"
    while [ $((${#deep} + ${#name} + 1)) -lt "$want" ]; do deep+=$name/; done
    deep+=$(printf '%*s' $((want - ${#deep})) '' | tr ' ' x)
    new_data_home later "$deep"
    [ "${#folder}" -eq "$length" ] || { echo "the player folder's path is ${#folder} characters, not $length" >&2; exit 1; }
  else
    new_data_home later the-saves-of-a-player-who-keeps-every-game/tower-defence-games-and-their-scores/on-this-machine
  fi
  write_one_user "$folder"
  printf '%s' "$settings" > "$folder/UserSettings0.xml"
}
for lang in en de; do
  settings="<root version=\"1\"><options><sound value=\"true\" /><sound_wav value=\"30\" /><sound_music value=\"30\" /><quick_game_type value=\"0\" /><language value=\"$lang\" /><group_name value=\"\" /></options><statistics /></root>"
  xvfb_run fixture "$work/inside.sh" "$here" "$bin" "$out" "$lang" || { echo "the $lang run failed" >&2; exit 1; }
  want=$([ "$lang" = en ] && echo "Your options could not be saved." || echo "Deine Einstellungen konnten nicht gespeichert werden.")
  grep -qF "$want" "$run/game_$lang.log" || { echo "stderr lacks '$want':" >&2; cat "$run/game_$lang.log" >&2; exit 1; }
  # The box (on stderr too) names the file and why on the line below.
  grep -A1 -F "$want" "$run/game_$lang.log" | grep -qF "$folder/UserSettings0.xml: it could not be saved" ||
    { echo "the box does not name the file and why:" >&2; cat "$run/game_$lang.log" >&2; exit 1; }
  ls "$folder"/hiscore_* "$folder"/replay_* > /dev/null 2>&1 && { echo "a table or replay was left:" >&2; ls "$folder" >&2; exit 1; }
  [ "$(cat "$folder/UserSettings0.xml")" = "$settings" ] || { echo "the settings file changed" >&2; exit 1; }
done
echo "screenshots: $out/failed_save_{menu,notice,back,box}_{en,de}.png"
