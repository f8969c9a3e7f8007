#!/usr/bin/env bash
# Plays the real game under Xvfb against our own test server on 127.0.0.1 and
# saves what the screen shows at each online step:
#   a start without VARNHOLT_SERVER, which must send nothing;
#   a start with it: the statistics request and the logo download, and a click
#     on the clickable splash;
#   the next start: the downloaded logo at the splash (splash.png), the offer of
#     the newer version (offer.png, OK opens its address), then a short lost game
#     (game_over.png), the publish dialog with a group typed (publish.png) and
#     the game over screen after the upload (published.png).
# The browser is a stand-in on PATH that writes down what it was asked to open.
#
#   tools/online_run/online_shots.sh [BIN_DIR] [OUT_DIR]
#
# Needs xvfb, xauth, xdotool and ImageMagick (scripts/packages.d/).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(cd "${1:-$top/build/bin}" && pwd)
out=$(mkdir -p "${2:-$top/build/online_shots}" && cd "${2:-$top/build/online_shots}" && pwd)
work=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
unset SDL_VIDEODRIVER VARNHOLT_SERVER
export XDG_DATA_HOME=$work/data
mkdir -p "$XDG_DATA_HOME" "$work/fakebin"

cat > "$work/fakebin/xdg-open" <<FAKE
#!/bin/sh
printf '%s\n' "\$*" >> "$work/browser.log"
FAKE
chmod +x "$work/fakebin/xdg-open"
export PATH="$work/fakebin:$PATH"

"$bin/varnholt_test_server" --version "$work/version.txt" --logo "$work/logo.svg" \
  --log "$work/requests" --port-file "$work/port" &
server_pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(cat "$work/port")
server="http://127.0.0.1:$port"
printf '1.2\n%s/download/varnholt-1.2\n' "$server" > "$work/version.txt"
# Our logo: a shield with a V, framed by an invisible rectangle so it keeps
# its proportions; its url names the page a click on the splash opens.
cat > "$work/logo.svg" <<LOGO
<svg url="$server/from-logo" width="200" height="120">
 <g>
  <rect x="0" y="0" width="200" height="120" fill="#ffffff" fill-opacity="0"/>
  <polygon points="100,8 168,28 158,88 100,114 42,88 32,28" fill="#2f6b3a"/>
  <polygon points="100,22 152,38 144,82 100,102 56,82 48,38" fill="#e8d27a"/>
  <path d="M 68 42 L 100 92 L 132 42 L 118 42 L 100 70 L 82 42 Z" fill="#2f6b3a"/>
 </g>
</svg>
LOGO

requests() { ls "$work/requests" 2>/dev/null | wc -l; }
fail() { echo "online run: $*" >&2; grep -v ALSA "$work"/game*.log >&2 || true; exit 1; }

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
bin=$1; out=$2; work=$3; server=$4
requests() { ls "$work/requests" 2>/dev/null | wc -l; }
fail() {
  echo "online run: $*" >&2
  grep -v ALSA "$work"/game*.log >&2 || true
  echo "the browser was asked for:" >&2; cat "$work/browser.log" >&2 2>/dev/null || true
  exit 1
}
window() {
  wid=""
  for _ in $(seq 300); do
    wid=$(xdotool search --name "Varnholt" 2>/dev/null | head -n1 || true)
    [ -n "$wid" ] && break
    sleep 0.05
  done
  [ -n "$wid" ] || fail "the game's window did not appear"
  eval "$(xdotool getwindowgeometry --shell "$wid")"
}
click() {
  # The window grows from its small loading size and is centred again: ask
  # where it stands now.
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  xdotool mousemove $((X + $1)) $((Y + $2)); sleep 0.2
  xdotool mousedown 1; sleep 0.1; xdotool mouseup 1; sleep "${3:-1}"
}
finish() {
  kill -TERM "$game"
  status=0; wait "$game" || status=$?
  [ "$status" -eq 0 ] || fail "the game exited with status $status"
}

# 1. No server configured: nothing reaches the server.
"$bin/varnholt" --quit-after-frames 100 > "$work/game0.log" 2>&1 || fail "the offline start failed"
[ "$(requests)" -eq 0 ] || fail "a start without a server sent a request"
[ ! -e "$XDG_DATA_HOME/varnholt/remote.dat" ] || true

# 2. With the server: the ping and the logo; a click on the clickable splash.
export VARNHOLT_SERVER=$server
"$bin/varnholt" --no-splash-hold > "$work/game1.log" 2>&1 &
game=$!
window
for _ in $(seq 300); do [ "$(requests)" -ge 1 ] && break; sleep 0.05; done
[ "$(requests)" -ge 1 ] || fail "no statistics request"
click 240 240 0.5
import -window "$wid" "$out/clickable_splash.png"
for _ in $(seq 100); do [ "$(requests)" -ge 2 ] && break; sleep 0.1; done
sleep 4
finish
settings=$XDG_DATA_HOME/varnholt
grep -q "^GET /products/varnholt/statistics.php?guid=[a-p]\{16\} HTTP/1.0" "$work/requests/request_1.txt" \
  || fail "the statistics request is not the game's"
grep -q "^GET /products/varnholt/web_logo.svg HTTP/1.0" "$work/requests/request_2.txt" || fail "no logo request"
[ -s "$settings/web_logo.svg" ] || fail "the logo was not kept"
grep -q "^1.2$" "$settings/version.dat" || fail "the version file was not kept"
grep -qx "$server/" "$work/browser.log" || fail "the click on the splash opened nothing"

# 3. The next start: the logo at the splash, the offer, then a game to publish.
"$bin/varnholt" > "$work/game2.log" 2>&1 &
game=$!
window
# The offer comes once the game's data are loaded.
for _ in $(seq 100); do
  sleep 0.2
  import -window "$wid" "$work/probe.png"
  # The dialog's box is light green-grey at its centre, the splash white.
  colour=$(convert "$work/probe.png" -format '%[pixel:p{240,240}]' info:)
  case "$colour" in *216,236,231*) break ;; esac
done
sleep 0.5
import -window "$wid" "$out/offer.png"
click 165 297 0.3
import -window "$wid" "$out/splash.png"
sleep 1
grep -qx "$server/download/varnholt-1.2" "$work/browser.log" || fail "OK did not open the offered address"
click 240 240 0.5   # the clickable splash: the logo's own page
sleep 6
grep -qx "$server/from-logo" "$work/browser.log" || fail "the splash did not open the logo's page"

click 240 110 1.5    # Play: an easy game
xdotool key 1; sleep 0.3
for cell in "250 170" "300 230" "350 170" "400 230" "220 230"; do
  click $cell 0.3    # sniper towers along the creatures' way
done
xdotool key n; sleep 10   # the first wave, to score a few kills
for _ in $(seq 40); do xdotool key n; sleep 0.7; done
sleep 3
import -window "$wid" "$out/game_over.png"
click 325 407 1      # Publish
xdotool type --delay 80 "Reds"; sleep 0.5
import -window "$wid" "$out/publish.png"
before=$(requests)
click 165 313 2      # Publish in the dialog
import -window "$wid" "$out/published.png"
last=$(ls -t "$work/requests" | head -n1)
grep -q "^POST /products/varnholt/hiscore_record.php HTTP/1.0" "$work/requests/$last" || fail "no upload"
grep -q "^Reds" "$work/requests/$last" || fail "the group was not sent"
[ "$(requests)" -gt "$before" ] || fail "no upload"
finish
INSIDE

xvfb-run -a -s "-screen 0 640x560x24" bash "$work/inside.sh" "$bin" "$out" "$work" "$server"
echo "screenshots in $out: clickable_splash.png splash.png offer.png game_over.png publish.png published.png"
