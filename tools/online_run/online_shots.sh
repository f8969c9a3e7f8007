#!/usr/bin/env bash
# Plays the real game under Xvfb against our own test server on 127.0.0.1 and
# saves what the screen shows at each online step:
#   a start without VARNHOLT_SERVER, which must send nothing;
#   a start with it: the statistics request and the logo download, and a click
#     on the clickable splash (clickable_splash.png);
#   the next start: the offer of the newer version (offer.png, OK opens its
#     address), the downloaded logo at the splash (splash.png), then a short
#     lost game (game_over.png), the publish dialog with a group typed
#     (publish.png) and the game over screen after the upload (published.png).
# The browser is a stand-in on PATH that writes down what it was asked to open.
# Each step waits for what it checks, with generous limits.
#
#   tools/online_run/online_shots.sh [BIN_DIR] [OUT_DIR]
#
# Needs xvfb, xauth, xdotool and ImageMagick (scripts/packages.d/); without
# them it ends with status 77 (skipped).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../varnholt_run/game_under_xvfb.sh"
varnholt_run_setup "${1:-}" "${2:-$(cd "$here/../.." && pwd)/build/online_shots}"
unset VARNHOLT_SERVER

# The browser writes down into the attempt's folder.
mkdir -p "$work/fakebin"
cat > "$work/fakebin/xdg-open" <<'FAKE'
#!/bin/sh
printf '%s\n' "$*" >> "$run/browser.log"
FAKE
chmod +x "$work/fakebin/xdg-open"
export PATH="$work/fakebin:$PATH"

fixture() {
  new_data_home
  start_test_server 1
  local server="http://127.0.0.1:$(cat "$run/port1")"
  printf '1.2\n%s/download/varnholt-1.2\n' "$server" > "$run/version.txt"
  # Our logo: a shield with a V, framed by an invisible rectangle so it keeps
  # its proportions; its url names the page a click on the splash opens.
  cat > "$run/logo.svg" <<LOGO
<svg url="$server/from-logo" width="200" height="120">
 <g>
  <rect x="0" y="0" width="200" height="120" fill="#ffffff" fill-opacity="0"/>
  <polygon points="100,8 168,28 158,88 100,114 42,88 32,28" fill="#2f6b3a"/>
  <polygon points="100,22 152,38 144,82 100,102 56,82 48,38" fill="#e8d27a"/>
  <path d="M 68 42 L 100 92 L 132 42 L 118 42 L 100 70 L 82 42 Z" fill="#2f6b3a"/>
 </g>
</svg>
LOGO
}

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
source "$1/../varnholt_run/game_under_xvfb.sh"
bin=$2; out=$3
server="http://127.0.0.1:$(cat "$work/port1")"
requests() { ls "$work/requests1" 2> /dev/null | wc -l; }
opened() { grep -qx "$1" "$work/browser.log" 2> /dev/null; }
fail() {
  echo "online run: $*" >&2
  grep -v ALSA "$work"/game*.log >&2 || true
  echo "the browser was asked for:" >&2
  cat "$work/browser.log" >&2 2> /dev/null || true
  exit 1
}
# The window takes its full size once the game's data are loaded, and is
# centred again: where it stands then.
full_size() {
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  [ "$WIDTH" = 480 ]
}
# The dialogs' and notices' light green-grey box, where the game over screen
# has none: the publish dialog's, and the upload notice's.
box="r>0.82 && r<0.87 && g>0.9 && g<0.95 && b>0.88 && b<0.93"
is_dialog() { above "$(mean "$1" 40 20 300 260 "$box")" 0.9; }
is_notice() { above "$(mean "$1" 40 20 120 240 "$box")" 0.9; }
neither() { ! is_dialog "$1" && ! is_notice "$1"; }

# 1. No server configured: nothing reaches the server.
"$bin/varnholt" --quit-after-frames 100 > "$work/game0.log" 2>&1 &
offline=$!
program_exit "$offline" "$work/game0.log"
[ "$program_status" = 0 ] || fail "the offline start failed"
[ "$(requests)" -eq 0 ] || fail "a start without a server sent a request"

# 2. With the server: the ping and the logo; a click on the clickable splash.
export VARNHOLT_SERVER=$server
varnholt_launch_game game1.log
wait_for 60 "the statistics request" '[ "$(requests)" -ge 1 ]'
wait_for 60 "the window at its full size" full_size
click_only 240 240
wait_for 10 "the web site opened by a click on the splash" "opened $server/"
grab "$out/clickable_splash.png"
wait_for 60 "the logo's download" '[ "$(requests)" -ge 2 ]'
wait_menu
varnholt_stop_game
settings=$XDG_DATA_HOME/varnholt
grep -q "^GET /products/varnholt/statistics.php?guid=[a-p]\{16\} HTTP/1.0" "$work/requests1/request_1.txt" ||
  fail "the statistics request is not the game's"
grep -q "^GET /products/varnholt/web_logo.svg HTTP/1.0" "$work/requests1/request_2.txt" || fail "no logo request"
[ -s "$settings/web_logo.svg" ] || fail "the logo was not kept"
grep -q "^1.2$" "$settings/version.dat" || fail "the version file was not kept"

# 3. The next start: the offer, the logo at the splash, then a game to publish.
varnholt_launch_game game2.log
# The offer comes once the game's data are loaded: its box is light
# green-grey at the window's centre, where the splash is white.
wait_pixel 240 240 "srgb(216,236,231)" "the offer"
cp "$work/now.png" "$out/offer.png"
tap_only 15 2 # OK
# The splash is clickable for four seconds from here: its shot, and the click
# on it, come first.
wait_until splash 10 '[ "$(convert "$work/splash.png" -format "%[pixel:p{240,240}]" info:)" != "srgb(216,236,231)" ]'
click_only 240 240 # the clickable splash: the logo's own page
cp "$work/splash.png" "$out/splash.png"
wait_for 10 "the offered address opened by OK" "opened $server/download/varnholt-1.2"
wait_for 10 "the logo's page opened by a click on the splash" "opened $server/from-logo"

wait_menu
tap 1 5 # New game
wait_until probe 60 is_new_game
tap_only 3 1 # Easy
wait_until probe 60 is_game
lose_with_a_score
cp "$work/probe.png" "$out/game_over.png"
tap_only 17 4 # Publish
wait_until probe 10 "is_dialog probe"
grab "$work/now.png"
type_text "Reds" --delay 80
wait_change
wait_rest
cp "$work/now.png" "$out/publish.png"
before=$(requests)
tap_only 9 2 # Publish in the dialog
wait_for 30 "the upload" '[ "$(requests)" -gt "$before" ]'
wait_until published 30 "neither published && has_go_on published"
wait_rest
cp "$work/now.png" "$out/published.png"
last=$(ls -t "$work/requests1" | head -n1)
grep -q "^POST /products/varnholt/hiscore_record.php HTTP/1.0" "$work/requests1/$last" || fail "no upload"
grep -q "^Reds" "$work/requests1/$last" || fail "the group was not sent"
varnholt_stop_game
INSIDE

xvfb_run fixture "$work/inside.sh" "$here" "$bin" "$out" || { echo "the online run failed" >&2; exit 1; }
echo "screenshots in $out: clickable_splash.png offer.png splash.png game_over.png publish.png published.png"
