#!/usr/bin/env bash
# Plays the real game under Xvfb with xdotool: opens Options from the menu,
# moves both volume sliders by their arrows and switches the sound off, goes
# back and opens Users; then quits by closing the window. The active user's
# settings file must hold the new volumes and the sound switched off, and a
# second start must show the Options screen exactly as it was left.
#
#   tools/varnholt_run/options_shots.sh [BIN_DIR] [OUT_DIR]
#
# Saves options.png, users.png and options_next_start.png in OUT_DIR.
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
bin=$1; out=$2; work=$3; run=$4
"$bin/varnholt" --no-splash-hold > "$work/game$run.log" 2>&1 &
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
click() { xdotool mousemove $((X + $1)) $((Y + $2)); sleep 0.2; xdotool click 1; sleep "${3:-1}"; }
click 240 235                 # the menu's Options
if [ "$run" = 1 ]; then
  for _ in 1 2 3 4 5 6 7 8 9 10 11 12; do click 372 186 0.15; done   # music: right arrow
  for _ in 1 2 3 4 5; do click 108 258 0.15; done                     # effects: left arrow
  click 110 111                                                       # sound off
  import -window "$wid" "$out/options.png"
  click 240 407                 # Back
  click 240 277                 # the menu's Users
  import -window "$wid" "$out/users.png"
else
  import -window "$wid" "$out/options_next_start.png"
fi
# A termination request reaches the game as a close of its window.
kill -TERM "$game"
status=0; wait "$game" || status=$?
[ "$status" -eq 0 ] || { echo "the game exited with status $status" >&2; grep -v ALSA "$work/game$run.log" >&2 || true; exit 1; }
INSIDE

xvfb-run -a -s "-screen 0 640x560x24" bash "$work/inside.sh" "$bin" "$out" "$work" 1
settings=$(ls "$XDG_DATA_HOME"/varnholt/UserSettings*.xml)
for want in 'sound value="false"' 'sound_wav value="42"' 'sound_music value="25"'; do
  grep -q "$want" "$settings" || { echo "$settings lacks $want:" >&2; cat "$settings" >&2; exit 1; }
done
xvfb-run -a -s "-screen 0 640x560x24" bash "$work/inside.sh" "$bin" "$out" "$work" 2
# The check box's square and both sliders as the second start shows them
# (the focus, on the check box before and on Back now, aside).
same() {
  local differ
  convert "$out/options.png" -crop "$1" +repage "$work/before.png"
  convert "$out/options_next_start.png" -crop "$1" +repage "$work/after.png"
  differ=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1 || true)
  [ "$differ" = 0 ] || { echo "the next start shows other options at $1 ($differ pixels differ)" >&2; exit 1; }
}
same 18x18+106+102
same 280x96+100+174
echo "screenshots: $out/options.png $out/users.png $out/options_next_start.png"
