#!/usr/bin/env bash
# Runs the gallery's framework page on a virtual X display, hovers, clicks
# and tabs with xdotool, opens the modal dialog and confirms it with Return,
# and saves what the screen shows as a PNG.
#
#   tools/gui_gallery/screenshot.sh [BIN_DIR] [OUTPUT.png]
#
# Needs xvfb, xauth, xdotool and ImageMagick (scripts/packages.d/).
source "$(dirname "$0")/../xvfb_session.sh"
xvfb_begin "${1:-}" xdotool import convert
out=${2:-$top/build/gui_gallery.png}

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
bin=$1; out=$2
"$bin/gui_gallery" --page framework > "$work/log" 2>&1 &
gallery=$!
note_program "$gallery"
shot_pid=$gallery shot_log=$work/log
wid=$(wait_for_window "Varnholt GUI gallery" "$gallery" "$work/log")
# Each step waits for what it changes on the screen: the page painted (its
# light title box), the dialog's light body, the dialog gone, the hovered
# button green.
light="r>0.8 && g>0.85 && b>0.8"
green="r>0.5 && r<0.7 && g>0.72 && g<0.86 && b>0.35 && b<0.55"
shot_until "$work/now.png" region_above 0.7 340 20 150 105 "$light"
# Two clicks on "Press me", Tab to "Open dialog", open it, confirm with Return.
xdotool mousemove --window "$wid" 330 140 click 1
xdotool click 1
xdotool key Tab
xdotool mousemove --window "$wid" 240 210 click 1
shot_until "$work/dialog.png" region_above 0.9 250 80 190 215 "$light"
xdotool key Return
shot_until "$work/now.png" region_below 0.5 250 80 190 215 "$light"
# Leave the pointer over "Hover me".
xdotool mousemove --window "$wid" 140 140
shot_until "$out" region_above 0.6 150 30 150 165 "$green"
signal_program TERM "$gallery"
program_exit "$gallery" "$work/log"
[ "$program_status" = 0 ] || { echo "the gallery ended with status $program_status" >&2; exit 1; }
INSIDE

xvfb_run : "$work/inside.sh" "$bin" "$out" || { cat "$run/log" >&2 || true; echo "the gallery run failed" >&2; exit 1; }
cp "$run/dialog.png" "${out%.png}_dialog.png"
echo "screenshots: $out ${out%.png}_dialog.png"
