#!/usr/bin/env bash
# Runs the gallery's framework page on a virtual X display, hovers, clicks
# and tabs with xdotool, opens the modal dialog and confirms it with Return,
# and saves what the screen shows as a PNG.
#
#   tools/gui_gallery/screenshot.sh [BIN_DIR] [OUTPUT.png]
#
# Needs xvfb, xauth, xdotool and ImageMagick's import (scripts/packages.d/).
source "$(dirname "$0")/../xvfb_session.sh"
xvfb_begin "${1:-}" xvfb-run xdotool import
out=${2:-$top/build/gui_gallery.png}

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
bin=$1; out=$2; work=$3
"$bin/gui_gallery" --page framework > "$work/log" 2>&1 &
gallery=$!
wid=$(wait_for_window "Varnholt GUI gallery")
sleep 1
# Two clicks on "Press me", Tab to "Open dialog", open it, confirm with Return.
xdotool mousemove --window "$wid" 330 140 click 1
sleep 0.3
xdotool click 1
sleep 0.3
xdotool key Tab
sleep 0.3
xdotool mousemove --window "$wid" 240 210 click 1
sleep 0.5
import -window root "$work/dialog.png"
xdotool key Return
sleep 0.3
# Leave the pointer over "Hover me".
xdotool mousemove --window "$wid" 140 140
sleep 0.5
import -window root "$out"
kill -TERM "$gallery"
wait "$gallery"
INSIDE

xvfb_run "$work/inside.sh" "$bin" "$out" "$work" || { cat "$work/log" >&2 || true; echo "the gallery run failed" >&2; exit 1; }
cp "$work/dialog.png" "${out%.png}_dialog.png"
echo "screenshots: $out ${out%.png}_dialog.png"
