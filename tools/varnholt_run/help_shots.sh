#!/usr/bin/env bash
# Reads the help in the real game under Xvfb with xdotool, as a person would,
# and saves what the screen shows: the help topics, the "How to play" page with
# its picture of a game, and the towers page scrolled down a few rows with the
# arrow keys.
#
#   tools/varnholt_run/help_shots.sh [BIN_DIR] [OUT_DIR]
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
click 240 319        # the menu's Help
import -window "$wid" "$out/help_topics.png"
click 240 137        # How to play
import -window "$wid" "$out/help_page.png"
click 240 433        # Back to the topics
click 240 183        # Towers
click 200 200 0.5    # into the page, so that its arrow keys scroll it
for _ in 1 2 3 4 5 6; do xdotool key Down; sleep 0.2; done
sleep 1
import -window "$wid" "$out/help_towers.png"
# A termination request reaches the game as a close of its window.
kill -TERM "$game"
status=0; wait "$game" || status=$?
[ "$status" -eq 0 ] || { echo "the game exited with status $status" >&2; grep -v ALSA "$work/game.log" >&2 || true; exit 1; }
INSIDE

xvfb-run -a -s "-screen 0 640x560x24" bash "$work/inside.sh" "$bin" "$out" "$work"
echo "screenshots: $out/help_topics.png $out/help_page.png $out/help_towers.png"
