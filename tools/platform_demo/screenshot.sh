#!/usr/bin/env bash
# Takes a screenshot of the platform demo on a real (virtual) X display: starts
# Xvfb, opens the demo, clicks its text-entry control, types with xdotool and
# saves what the screen shows as a PNG. Checks that the demo logged the typing,
# that its control ended up holding the text, and that a termination request
# closes it through the window's close message.
#
#   tools/platform_demo/screenshot.sh [BIN_DIR] [OUTPUT.png]
#
# Needs xvfb, xauth, xdotool and ImageMagick's import (scripts/packages.d/).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(cd "${1:-$top/build/bin}" && pwd)
out=${2:-$top/build/platform_demo.png}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset SDL_VIDEODRIVER

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
bin=$1; out=$2; work=$3
"$bin/platform_demo" --seconds 60 > "$work/log" 2>&1 &
demo=$!
wid=
for _ in $(seq 100); do
  wid=$(xdotool search --name "platform demo" 2>/dev/null | head -n1 || true)
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || { echo "the demo window did not appear" >&2; cat "$work/log" >&2; exit 1; }
sleep 0.5
# The control lies at (40, 220)-(440, 244) of the client area.
xdotool mousemove --window "$wid" 300 232 click 1
sleep 0.2
xdotool type --delay 40 "Hello, Varnholt!!"
xdotool key BackSpace
sleep 0.5
import -window root "$out"
# A termination request reaches the demo as a close of its window.
kill -TERM "$demo"
wait "$demo"
INSIDE

xvfb-run -a -s "-screen 0 640x560x24" bash "$work/inside.sh" "$bin" "$out" "$work"
grep -q "key_down" "$work/log" || { echo "no key messages were logged" >&2; exit 1; }
grep -q "lbutton_down" "$work/log" || { echo "no click was logged" >&2; exit 1; }
grep -q " close " "$work/log" || { echo "the demo was not closed through its window" >&2; exit 1; }
grep -q "^text: Hello, Varnholt!$" "$work/log" || { echo "the control does not hold the typed text:" >&2; tail -n 3 "$work/log" >&2; exit 1; }
echo "screenshot: $out"
