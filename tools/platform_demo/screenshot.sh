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
source "$(dirname "$0")/../xvfb_session.sh"
xvfb_begin "${1:-}" xdotool import
out=${2:-$top/build/platform_demo.png}

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
bin=$1; out=$2
log=$work/log
"$bin/platform_demo" --seconds 120 > "$log" 2>&1 &
demo=$!
note_program "$demo"
# Waits (up to 20 s, the machine may be busy) until the demo's log matches;
# fails at once when the demo has ended.
wait_for() {
  for _ in $(seq 200); do
    grep -q -- "$1" "$log" && return 0
    program_ended "$demo" "$log" || return 1
    sleep 0.1
  done
  echo "timed out waiting for '$1' in the demo's log" >&2
  return 1
}
wait_for " paint "
wid=$(xdotool search --name "platform demo" | head -n1)
# The control lies at (40, 220)-(440, 244) of the client area; the pointer
# stays over the window, so the keys go to it.
xdotool mousemove --window "$wid" 300 232 click 1
wait_for "lbutton_up"
type_text "Hello, Varnholt!!" --delay 40
xdotool key BackSpace
wait_for "key_up .*w=0x8 "
sleep 0.3
import -window root "$out"
# A termination request reaches the demo as a close of its window.
signal_program TERM "$demo"
program_exit "$demo" "$log"
[ "$program_status" = 0 ] || { echo "the demo ended with status $program_status" >&2; exit 1; }
INSIDE

fail() { echo "$1" >&2; tail -n 20 "$run/log" >&2 || true; exit 1; }
xvfb_run : "$work/inside.sh" "$bin" "$out" || fail "the demo run failed"
grep -q "key_down" "$run/log" || fail "no key messages were logged"
grep -q "lbutton_down" "$run/log" || fail "no click was logged"
grep -q " close " "$run/log" || fail "the demo was not closed through its window"
grep -q "^text: Hello, Varnholt!$" "$run/log" || fail "the control does not hold the typed text"
echo "screenshot: $out"
