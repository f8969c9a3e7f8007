#!/usr/bin/env bash
# Walks every screen and dialog of the real game under Xvfb with xdotool, in
# English and then in German, and saves a shot of each as LANG_NAME.png: the
# menu, new game, a game with its coming waves, hiscores with the difficulty
# list open, the stored map with its replay question and the notice that the
# replay cannot be read, the replay screen with its coming waves, about,
# help, options with the language dialog,
# users with the new-user, refused-name, rename and delete dialogs and the
# screen after each was cancelled, names of 30 wide characters in the users
# list, the menu and the hiscore table, and the first start (language dialog,
# name editor, first message). A dialog must leave the screen below it as it
# was: the shot after each Cancel is compared with the one before the dialog.
#
#   tools/varnholt_run/all_screens.sh [BIN_DIR] [OUT_DIR]
#
# Clicks go to the middle of the items of tools/resgen/layout.txt, so they
# follow the layout. Every step waits for what it needs (a picture that has
# changed and come to rest, a pixel), never for a fixed time.
# Needs xvfb, xauth, xdotool, xmodmap and ImageMagick (scripts/packages.d/).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/game_under_xvfb.sh"
varnholt_run_setup "${1:-}" "${2:-$(cd "$here/../.." && pwd)/build/all_screens}" xmodmap

# seed_hiscores: for a fixture, the folder the first start left with a
# hiscore table seeded.
seed_hiscores() {
  copy_data_home "$first"
  "$bin/hiscore_seed" "$folder/hiscore_0.xml" <<'TABLE'
4210 Ada 4,4,0,0 4,8,1,2 4,12,2,4 8,6,3,1 8,10,4,3 12,4,5,0 12,14,6,2 16,8,0,4 16,12,1,1
3875 王小明 6,6,0,1 10,10,2,2
3120 Chidi 8,8,4,0
2980 WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW 8,8,1,0
2750 王王王王王王王王王王王王王王王王王王王王王王王王王王王王王王 10,10,2,0
TABLE
  # The best game keeps a replay; the second one's is missing.
  cp "$top/bench/replay/easy_win_replay.txt" "$folder/replay_0_0.txt"
}

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
source "$1/game_under_xvfb.sh"
bin=$2; out=$3; lang=$4; part=$5

# Gives a button the keyboard without clicking it (pressed, then released
# off it), so that the shot before its dialog already shows its focus ring.
# A press is a click to SDL's double-click count: one soon after the click
# that closed a dialog is dropped by the game, so it waits as click_only does.
focus_press() {
  past_double_click
  xdotool mousemove $((X + $1)) $((Y + $2)) mousedown 1 mousemove $((X + 4)) $((Y + 4)) mouseup 1
  last_click_ms=$(date +%s%3N)
}
focus_on() {
  grab_before
  focus_press $(item_xy "$1" "$2")
  wait_change || true
  last_click_ms=$(date +%s%3N)
}
# keep NAME: the picture the last step came to rest on, as LANG_NAME.png.
keep() { cp "$work/now.png" "$out/${lang}_$1.png"; }
same_as() {
  local differ
  differ=$(compare -metric AE "$out/${lang}_$1.png" "$out/${lang}_$2.png" null: 2>&1 || true)
  [ "$differ" = 0 ] || echo "$lang: $2 differs from $1 in $differ pixels: the dialog left a mark" | tee -a "$work/marks" >&2
}

varnholt_launch_game
if [ "$part" = first ]; then
  wait_language_dialog
  keep first_language
  if [ "$lang" = de ]; then
    click 240 180                              # the list opens under its box
    keep first_language_list
    click 240 227
  fi
  tap 23 3
  keep first_name
  tap 20 2                                  # OK with no name: refused, and why
  keep first_name_refused
  act type_text "Ada" --delay 60
  tap 20 2 moving
  keep first_message
  varnholt_stop_game
  exit 0
fi
wait_menu
keep menu
tap 1 5; keep newgame
tap 3 1 160x480+0+0; keep game
tap 2 1; keep menu_game_kept                # the menu, the game kept in progress
tap 1 6; keep hiscores
click 375 36; keep hiscores_list_open  # the difficulty box's top line
click 375 36; keep hiscores_list_closed
click 240 98; keep hiscore_map         # the best game's row
focus_on 10 3; keep hiscore_map
tap 10 3; keep replay_question             # Play, with a game in progress
tap 15 3; keep hiscore_map_after_cancel
same_as hiscore_map hiscore_map_after_cancel
tap 10 1
click 240 126                                 # a game whose replay is missing
focus_on 10 3; keep hiscore_map_second
tap 10 3; keep replay_unreadable
tap_notice_ok; keep hiscore_map_after_notice
same_as hiscore_map_second hiscore_map_after_notice
tap 10 1
click 240 98                                  # the best game again, played back
tap 10 3
tap 15 2 160x480+0+0; keep replay             # the coming waves beside the next wave
tap 10 1; tap 18 3; keep menu_again
tap 1 9; keep about
tap 14 3
tap 1 8; keep help_topics
tap 13 2; keep help_page
tap 4 3; tap 13 6
tap 1 7; keep options
focus_on 16 9; keep options_focused
tap 16 9; keep options_language
tap 23 4; keep options_after_cancel
same_as options_focused options_after_cancel
tap 16 3
tap 1 3; keep users
focus_on 11 1; keep users_focused_new
tap 11 1; keep users_new
tap 20 2; keep users_new_refused
tap 20 3; keep users_after_new
same_as users_focused_new users_after_new
focus_on 11 2; keep users_focused_rename
tap 11 2; keep users_rename
tap 20 3; keep users_after_rename
same_as users_focused_rename users_after_rename
focus_on 11 3; keep users_focused_delete
tap 11 3; keep users_delete                # the only user: a notice, no question
tap_notice_ok; keep users_after_delete
same_as users_focused_delete users_after_delete
# Long names: 40 typed, 30 taken; each drawn inside its column in the users
# list, the menu and the hiscore table.
tap 11 1
act type_text "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW" --delay 0
keep users_new_long_typed
tap 20 2
tap 11 1
act type_text "王王王王王王王王王王王王王王王王王王王王王王王王王王王王王王" --delay 0
tap 20 2; keep users_long_names
click 200 136                              # the third row: the wide name
tap 11 4; keep menu_long_name
tap 1 6; keep hiscores_long_names
varnholt_stop_game
INSIDE

: > "$work/marks"
for lang in en de; do
  xvfb_run "new_data_home first" "$work/inside.sh" "$here" "$bin" "$out" "$lang" first ||
    { echo "$lang: the first start failed" >&2; exit 1; }
  first=$run
  cat "$run/marks" >> "$work/marks" 2> /dev/null || true
  xvfb_run seed_hiscores "$work/inside.sh" "$here" "$bin" "$out" "$lang" later ||
    { echo "$lang: the walk through the screens failed" >&2; exit 1; }
  # 40 typed, 30 taken: each long name arrived whole, as the saved users list
  # shows.
  for name in WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW 王王王王王王王王王王王王王王王王王王王王王王王王王王王王王王; do
    users_in "$run/data/varnholt/users.txt" | sed -n 's/^user [0-9-]* //p' | LC_ALL=C grep -F -x -- "$name" > /dev/null ||
      { echo "$lang: the users list lacks the name $name (typed, then cut to 30 characters)" >&2; exit 1; }
  done
  cat "$run/marks" >> "$work/marks" 2> /dev/null || true
done
echo "screenshots: $out/{en,de}_*.png"
if [ -s "$work/marks" ]; then
  echo "dialogs that left a mark on the screen below:" >&2
  cat "$work/marks" >&2
  exit 1
fi
