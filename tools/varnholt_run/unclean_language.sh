#!/usr/bin/env bash
# A language whose texts are not clean UTF-8, met by the real game under Xvfb:
# an install whose German "Abbrechen" holds a Latin-1 byte. Chosen in Options,
# German is refused with the notice that the language is incomplete, the
# screen stays English and the saved language too; saved as the player's
# language, the next start falls back to English and says why.
#
#   tools/varnholt_run/unclean_language.sh [BIN_DIR] [OUT_DIR]
#
# Saves unclean_language_notice.png and unclean_language_start.png in
# OUT_DIR. Needs xvfb, xauth, xdotool and ImageMagick (scripts/packages.d/);
# without them it ends with status 77 (skipped).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/game_under_xvfb.sh"
varnholt_run_setup "$@"

# The game reads its resources beside its executable: a copy of the install
# ($run/install) with the one damaged text.
damaged_install() {
  local install=$run/install
  mkdir -p "$install"
  cp "$bin/varnholt" "$install/"
  cp -r "$bin/resources" "$install/"
  sed -i "0,/>Abbrechen</s//>Abbr$(printf '\344')chen</" "$install/resources/resources.dat"
  grep -q "Abbr$(printf '\344')chen" "$install/resources/resources.dat" || { echo "the text to damage is gone" >&2; exit 1; }
}

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
source "$1/game_under_xvfb.sh"
out=$2; start=$3
bin=$work/install
varnholt_launch_game "game_$start.log"
wait_menu
if [ "$start" = options ]; then
  tap 1 7                       # the menu's Options
  cp "$work/now.png" "$work/options_before.png"
  tap 16 9                      # Language
  read -r list_x list_y < <(awk '$1 == 23 && $2 == 5 { print $6 + 30, $7 }' "$varnholt_layout")
  click "$list_x" $((list_y + 10))        # open the list
  click "$list_x" $((list_y + 20 + 25 + 12))  # its second row: Deutsch
  tap 23 3                      # OK
  cp "$work/now.png" "$out/unclean_language_notice.png"
  box_shown 15 || { echo "no notice said that German is incomplete" >&2; exit 1; }
  tap_notice_ok
  # Options as before, above the buttons (the focus is on Language now):
  # English, nothing switched.
  same_region "$work/options_before.png" "$work/now.png" 480x290+0+0 ||
    { echo "Options changed after the refused language" >&2; exit 1; }
else
  cp "$work/now.png" "$out/unclean_language_start.png"
fi
varnholt_stop_game
INSIDE

xvfb_run "new_data_home; damaged_install" "$work/inside.sh" "$here" "$out" options
options=$run
grep -q 'the language "de" is incomplete and was not chosen: .*is not UTF-8' "$run/game_options.log" ||
  { echo "stderr does not say why German was not chosen:" >&2; cat "$run/game_options.log" >&2; exit 1; }
grep -q 'language value="en"' "$folder/UserSettings0.xml" ||
  { echo "the saved language changed:" >&2; cat "$folder/UserSettings0.xml" >&2; exit 1; }

# German saved as the player's language: the start falls back to English.
german_saved() {
  copy_data_home "$options"
  sed -i 's/language value="en"/language value="de"/' "$folder/UserSettings0.xml"
  damaged_install
}
xvfb_run german_saved "$work/inside.sh" "$here" "$out" start
grep -q 'the language "de" of .* is incomplete (.*is not UTF-8.*); the game starts in "en"' "$run/game_start.log" ||
  { echo "stderr does not say why the start is English:" >&2; cat "$run/game_start.log" >&2; exit 1; }
echo "screenshots: $out/unclean_language_notice.png $out/unclean_language_start.png"
