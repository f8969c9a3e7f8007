#!/usr/bin/env bash
# Plays an easy game under Xvfb with xdotool, in English and then in German,
# and saves what the game screen shows: the tower-name strip for the sniper,
# the rocket launcher and the earthquake tower, the early-wave message over
# the creatures walking under it, the strip of coming waves beside the
# next-wave button, and the game over screen. Each shot waits for what it
# shows (a pixel probe), so a screen that did not come up fails the run.
#
#   tools/varnholt_run/game_screen_shots.sh [BIN_DIR] [OUT_DIR]
#
# Shots (LANG is en or de): names_LANG.png (the three names side by side),
# message_LANG.png, game_waves_LANG.png, gameover_LANG.png.
# Needs xvfb, xauth, xdotool and ImageMagick (scripts/packages.d/); without
# them it ends with status 77 (skipped).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/game_under_xvfb.sh"
varnholt_run_setup "${1:-}" "${2:-$(cd "$here/../.." && pwd)/build/game_screen_shots}"

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
source "$1/game_under_xvfb.sh"
bin=$2; out=$3; lang=$4
varnholt_launch_game "game_$lang.log"
wait_until menu 40 is_menu
eval "$(xdotool getwindowgeometry --shell "$wid")"
tap 1 5              # New game
wait_until newgame 15 is_new_game
tap_only 3 1         # Easy
# The game screen: the tab strip under the board is a pale panel.
is_tabs() { above "$(mean game 300 36 168 384 "r>0.75 && g>0.75 && b>0.7")" 0.4; }
wait_until game 15 is_tabs

# The name strip (8..162, 242..266) shows a chosen kind's name in white.
has_name() { above "$(mean "$1" 154 24 8 242 "r>0.9 && g>0.9 && b>0.9")" 0.02; }
shot name0
previous=name0
for kind in 1 2 6; do
  xdotool key "$kind"
  # A new name: white in the strip, and not the one before.
  wait_until "name$kind" 10 "has_name name$kind && above \$(differ name$kind $previous 154 24 8 242) 20"
  convert "$work/name$kind.png" -crop 160x32+4+238 +repage "$work/strip$kind.png"
  previous=name$kind
done
convert "$work/strip1.png" "$work/strip2.png" "$work/strip6.png" -append "$out/names_$lang.png"
xdotool key 0

# The first wave, called early; then, once its creatures walk in the gate
# rows under the message window (168..468, 150..190), another call shows
# the bonus message over them. Life bars are bright green.
xdotool key n
walking() { above "$(mean walk 300 120 168 130 "g>0.9 && r<0.5 && b<0.6")" 0.0005; }
wait_until walk 30 walking
# The message window, nearly opaque at first: its pale cyan fills the box.
has_message() { above "$(mean message 280 30 178 155 "r>0.35 && r<0.6 && g>0.85 && b>0.85")" 0.4; }
wait_until message 10 has_message "xdotool key n"
cp "$work/message.png" "$out/message_$lang.png"

# More waves called; the coming ones stand in the strip beside the next-wave
# button (132..156, 272..372), the nearest at its bottom: a sprite's colours
# where the start-up background is a dark green.
xdotool key n
sleep 0.3
xdotool key n
in_strip() { above "$(mean waves 14 14 134 358 "r>0.45 || b>0.45")" 0.1; }
wait_until waves 10 in_strip
cp "$work/waves.png" "$out/game_waves_$lang.png"

# Every wave called at once: the lives run out.
xdotool key --delay 40 --repeat 45 n
wait_until gameover 60 is_over
wait_until gameover 10 has_go_on
wait_until gameover 10 is_open
cp "$work/gameover.png" "$out/gameover_$lang.png"
varnholt_stop_game
INSIDE

xvfb_run new_data_home "$work/inside.sh" "$here" "$bin" "$out" en || { echo "the English run failed" >&2; exit 1; }
english=$run
# The same player in German.
xvfb_run 'in_german_from "$english"' "$work/inside.sh" "$here" "$bin" "$out" de || { echo "the German run failed" >&2; exit 1; }
echo "screenshots: $out/{names,message,game_waves,gameover}_{en,de}.png"
