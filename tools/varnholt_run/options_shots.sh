#!/usr/bin/env bash
# Plays the real game under Xvfb with xdotool: opens Options from the menu,
# moves both volume sliders by their arrows and switches the sound off, goes
# back and opens Users; then quits by closing the window. The active user's
# settings file must hold the new volumes and the sound switched off, and a
# second start must show the Options screen as it was left.
#
#   tools/varnholt_run/options_shots.sh [BIN_DIR] [OUT_DIR]
#
# Saves options.png, users.png and options_next_start.png in OUT_DIR.
# Needs xvfb, xauth, xdotool and ImageMagick (scripts/packages.d/); without
# them it ends with status 77 (skipped).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/game_under_xvfb.sh"
varnholt_run_setup "$@"

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
source "$1/game_under_xvfb.sh"
bin=$2; out=$3; start=$4
varnholt_start_game
tap 1 7                       # the menu's Options
if [ "$start" = 1 ]; then
  # The sliders' arrows stand at their ends.
  read -r music_x music_y < <(awk '$1 == 16 && $2 == 6 { print $8 - 8, int(($7 + $9) / 2) }' "$varnholt_layout")
  read -r effects_x effects_y < <(awk '$1 == 16 && $2 == 8 { print $6 + 8, int(($7 + $9) / 2) }' "$varnholt_layout")
  for _ in $(seq 12); do click "$music_x" "$music_y"; done       # music: right arrow
  for _ in $(seq 5); do click "$effects_x" "$effects_y"; done    # effects: left arrow
  read -r box_x box_y < <(awk '$1 == 16 && $2 == 2 { print $6 + 10, int(($7 + $9) / 2) }' "$varnholt_layout")
  click "$box_x" "$box_y"                                      # sound off
  cp "$work/now.png" "$out/options.png"
  tap 16 3                    # Back
  tap 1 3                     # the menu's Users
  cp "$work/now.png" "$out/users.png"
else
  wait_rest
  cp "$work/now.png" "$out/options_next_start.png"
fi
varnholt_stop_game
INSIDE

xvfb_run new_data_home "$work/inside.sh" "$here" "$bin" "$out" 1
first=$run
settings=$(ls "$XDG_DATA_HOME"/varnholt/UserSettings*.xml)
for want in 'sound value="false"' 'sound_wav value="42"' 'sound_music value="25"'; do
  grep -q "$want" "$settings" || { echo "$settings lacks $want:" >&2; cat "$settings" >&2; exit 1; }
done
# The second start on what the first left.
xvfb_run "copy_data_home \"\$first\"" "$work/inside.sh" "$here" "$bin" "$out" 2
# The check box's square and both sliders as the second start shows them
# (the focus, on the check box before and on Back now, aside).
for part in 18x18+106+102 280x96+100+174; do
  same_region "$out/options.png" "$out/options_next_start.png" "$part" ||
    { echo "the next start shows other options" >&2; exit 1; }
done
echo "screenshots: $out/options.png $out/users.png $out/options_next_start.png"
