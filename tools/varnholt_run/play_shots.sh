#!/usr/bin/env bash
# Plays the real game under Xvfb with xdotool, as a person would, and saves what
# the screen shows: the menu after start-up, and an easy game a few seconds
# after a tower was built and the next wave called.
#
#   tools/varnholt_run/play_shots.sh [BIN_DIR] [OUT_DIR]
#
# Needs xvfb, xauth, xdotool and ImageMagick (scripts/packages.d/).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(cd "${1:-$top/build/bin}" && pwd)
out=$(mkdir -p "${2:-$top/docs/screens}" && cd "${2:-$top/docs/screens}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset SDL_VIDEODRIVER
export XDG_DATA_HOME=$work/data
mkdir -p "$XDG_DATA_HOME"

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
bin=$1; out=$2; work=$3
"$bin/varnholt" --no-splash-hold > "$work/game.log" 2>&1 &
game=$!
wid=""
for _ in $(seq 300); do
  wid=$(xdotool search --name "Varnholt" 2>/dev/null | head -n1 || true)
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || { echo "the game's window did not appear" >&2; exit 1; }
sleep 8
eval "$(xdotool getwindowgeometry --shell "$wid")"
click() { xdotool mousemove $((X + $1)) $((Y + $2)); sleep 0.3; xdotool click 1; sleep "${3:-1.5}"; }
import -window "$wid" "$out/menu.png"
click 240 110        # Play: a new game of the last difficulty
xdotool key 1; sleep 0.5
click 250 300 1      # a sniper tower on a free cell of the board
xdotool key n; sleep 6
import -window "$wid" "$out/game.png"
# A termination request reaches the game as a close of its window.
kill -TERM "$game"
status=0; wait "$game" || status=$?
[ "$status" -eq 0 ] || { echo "the game exited with status $status" >&2; grep -v ALSA "$work/game.log" >&2 || true; exit 1; }
INSIDE

xvfb-run -a -s "-screen 0 640x560x24" bash "$work/inside.sh" "$bin" "$out" "$work"
echo "screenshots: $out/menu.png $out/game.png"
