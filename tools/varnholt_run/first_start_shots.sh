#!/usr/bin/env bash
# Walks the real game's first start under Xvfb with an empty data folder, as
# a player would with xdotool, and saves what the screen shows: the language
# dialog, the name editor with a name typed, a first-start message over the
# loading row, and the first screen after loading. Then starts the game a
# second time and saves the screen it opens on (the menu, no questions).
#
#   tools/varnholt_run/first_start_shots.sh [BIN_DIR] [OUT_DIR]
#
# Needs xvfb, xauth, xdotool and ImageMagick (scripts/packages.d/).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(cd "${1:-$top/build/bin}" && pwd)
out=$(mkdir -p "${2:-$top/build/first_start}" && cd "${2:-$top/build/first_start}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset SDL_VIDEODRIVER
export XDG_DATA_HOME=$work/data
mkdir -p "$XDG_DATA_HOME"

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
bin=$1; out=$2; work=$3
start_game() {
  "$bin/varnholt" > "$work/$1.log" 2>&1 &
  game=$!
  wid=""
  for _ in $(seq 300); do
    wid=$(xdotool search --name "Varnholt" 2>/dev/null | head -n1 || true)
    [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] || { echo "the game's window did not appear" >&2; exit 1; }
}
stop_game() {
  # A termination request reaches the game as a close of its window.
  kill -TERM "$game"
  status=0; wait "$game" || status=$?
  [ "$status" -eq 0 ] || { echo "the game exited with status $status" >&2; grep -v ALSA "$work/$1.log" >&2 || true; exit 1; }
}
shot() { import -window "$wid" "$out/$1.png"; }

start_game first
sleep 5
shot language
xdotool key Return; sleep 1
xdotool type --delay 120 "Ada Lovelace"; sleep 0.5
shot name
xdotool key Tab; sleep 0.3
xdotool key Return; sleep 2
shot message
sleep 40
shot after_loading
stop_game first

start_game second
sleep 8
shot second_start
stop_game second
INSIDE

xvfb-run -a -n $((200 + RANDOM % 600)) -s "-screen 0 640x560x24" bash "$work/inside.sh" "$bin" "$out" "$work"
# The name typed on the first start replaced the default user.
names=$(tr -d '\0' < "$XDG_DATA_HOME/varnholt/users.txt")
grep -q "Ada Lovelace" <<<"$names" || { echo "the typed name was not saved" >&2; exit 1; }
! grep -q "Player 1" <<<"$names" || { echo "the default user is still there" >&2; exit 1; }
echo "users.txt holds the typed name only"
echo "screenshots: $out/{language,name,message,after_loading,second_start}.png"
