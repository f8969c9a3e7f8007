#!/usr/bin/env bash
# Starts the tutorial in the real game under Xvfb, as a person would (menu,
# New game, Tutorial), and saves its first hints as they appear: the welcome,
# then, after OK, the tower tabs and the counters.
#
#   tools/varnholt_run/tutorial_shots.sh [BIN_DIR] [OUT_DIR]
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
click 240 151        # New game
click 240 300 3      # Tutorial: its first hint comes after a second
import -window "$wid" "$out/tutorial_hint.png"
xdotool key Return; sleep 1
import -window "$wid" "$out/tutorial_towers.png"
xdotool key Return; sleep 5
import -window "$wid" "$out/tutorial_counters.png"
xdotool key Return; sleep 1
kill -TERM "$game"
status=0; wait "$game" || status=$?
[ "$status" -eq 0 ] || { echo "the game exited with status $status" >&2; grep -v ALSA "$work/game.log" >&2 || true; exit 1; }
INSIDE

xvfb-run -a -s "-screen 0 640x560x24" bash "$work/inside.sh" "$bin" "$out" "$work"
echo "screenshots: $out/tutorial_hint.png $out/tutorial_towers.png $out/tutorial_counters.png"
