#!/usr/bin/env bash
# The game's window taken from under it, with our own test server configured
# (its start-up downloads on their worker thread): once by another client
# killing the game's connection to the display (as a crashed window manager
# or `xkill` does), once by the X server itself going away. Each time the
# game must go through its shut-down: the option changed just before is in
# the settings file, one line on stderr says why, the exit status is 1 (not
# Xlib's raw exit, nor the 134 of a thread left unjoined).
#
#   tools/varnholt_run/window_killed.sh [BIN_DIR] [OUT_DIR]
#
# Needs xvfb, xauth, xdotool and ImageMagick (scripts/packages.d/); without
# them it ends with status 77 (skipped).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/game_under_xvfb.sh"
varnholt_run_setup "${1:-}" "${2:-$(cd "$here/../.." && pwd)/build/window_killed}"
# The first run on a fresh folder, the second on what the first left with
# the sound on again, as the first found it; each with a test server of its
# own.
fixture() {
  if [ -n "${client:-}" ]; then
    copy_data_home "$client"
    sed -i 's/sound value="false"/sound value="true"/' "$folder"/UserSettings*.xml 2> /dev/null || true
  else
    new_data_home
  fi
  start_test_server 1
  export VARNHOLT_SERVER="http://127.0.0.1:$(cat "$run/port1")"
}

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
source "$1/game_under_xvfb.sh"
bin=$2; out=$3; how=$4
varnholt_launch_game "game_$how.log"
wait_menu
# The start-up's downloads have ended: the worker's thread is finished.
wait_for 30 "$how: the start-up's downloads" '[ "$(ls "$work/requests1" | wc -l)" -ge 2 ]'
# Options, and the sound switched off: the shut-down must save that.
switch_sound
cp "$work/now.png" "$out/options_$how.png"
if [ "$how" = client ]; then
  xdotool windowkill "$wid"
else
  # The X server of this run.
  kill -TERM "$XVFB_PID"
fi
# The game must end by itself, and soon: a game that goes on without its
# display fails here, with a message, rather than at the test's time-out.
# Its display is lost on purpose: its end is waited for plainly.
for _ in $(seq 300); do
  process_running "$game" || break
  sleep 0.1
done
if process_running "$game"; then
  signal_program KILL "$game"
  echo "still running 30 s after the loss" > "$work/status_$how"
  exit 1
fi
status=0
wait "$game" || status=$?
echo "$status" > "$work/status_$how"
INSIDE

client=
for how in client server; do
  # What counts is the game's status, which the inside script leaves in a
  # file.
  xvfb_run fixture "$work/inside.sh" "$here" "$bin" "$out" "$how" || true
  [ "$how" = server ] || client=$run
  [ -s "$run/status_$how" ] || { echo "$how: the run did not get to the kill" >&2; cat "$run/game_$how.log" >&2; exit 1; }
  status=$(cat "$run/status_$how")
  log=$run/game_$how.log
  case "$status" in
    1) ;;
    [0-9]*) echo "$how: the game exited with status $status, not 1:" >&2; cat "$log" >&2; exit 1 ;;
    *) echo "$how: the game did not end: $status" >&2; cat "$log" >&2; exit 1 ;;
  esac
  grep -q 'sound value="false"' "$folder"/UserSettings*.xml ||
    { echo "$how: the options were not saved" >&2; cat "$folder"/UserSettings*.xml >&2; cat "$log" >&2; exit 1; }
  grep -q '^varnholt: the connection to the display was lost' "$log" ||
    { echo "$how: stderr does not say why the game ended:" >&2; cat "$log" >&2; exit 1; }
  echo "$how: status $status; $(grep '^varnholt: the connection' "$log")"
done
echo "screenshots: $out/options_client.png $out/options_server.png"
