#!/usr/bin/env bash
# Publishes a score in the real game under Xvfb to our own test server on
# 127.0.0.1, which takes the upload and never answers, and checks that the
# player is never held by it:
#   1. an easy game is lost quickly, Publish, then Publish in the dialog; the
#      wait notice with its Cancel button stands over the game over screen
#      (publish_wait.png); Cancel ends the wait and the screen says the score
#      was not published (publish_cancelled.png);
#   2. the same again, and the window is closed during the wait: the game
#      ends at once and well.
# Each step waits for what it checks, with generous limits.
#
#   tools/online_run/publish_wait_shots.sh [BIN_DIR] [OUT_DIR]
#
# Needs xvfb, xauth, xdotool and ImageMagick (scripts/packages.d/); without
# them it ends with status 77 (skipped).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../varnholt_run/game_under_xvfb.sh"
varnholt_run_setup "${1:-}" "${2:-$(cd "$here/../.." && pwd)/build/publish_wait_shots}"

# One server for each run: a server holds the upload it never answers until
# it stops, and takes no other connection meanwhile.
fixture() {
  new_data_home
  for n in 1 2; do start_test_server "$n" --stall-upload 1; done
}

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
source "$1/../varnholt_run/game_under_xvfb.sh"
bin=$2; out=$3
shots=$out
posts() { { grep -l "^POST /products/varnholt/hiscore_record.php" "$work"/requests*/* 2> /dev/null || true; } | wc -l; }
# The notice's box is light green-grey where the game over screen is not.
box="r>0.82 && r<0.87 && g>0.9 && g<0.95 && b>0.88 && b<0.93"
is_dialog() { above "$(mean probe 40 20 300 260 "$box")" 0.9; }
is_notice() { above "$(mean "$1" 40 20 120 240 "$box")" 0.9; }
notice_gone() { ! is_notice probe; }

# Start, lose an easy game at once, and publish it to the silent server.
publish_to_silent_server() {
  varnholt_launch_game "$1"
  wait_until probe 30 is_menu
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  tap 1 5              # New game
  tap 3 1 160x480+0+0  # Easy
  lose_with_a_score
  local before
  before=$(posts)
  tap_only 17 4        # Publish
  wait_until probe 10 is_dialog
  # Publish in the dialog; a click that came before the dialog took input
  # is given again.
  for _ in 1 2 3; do
    tap_only 9 2
    for _ in $(seq 60); do [ "$(posts)" -gt "$before" ] && break 2; sleep 0.05; done
  done
  [ "$(posts)" -gt "$before" ] || { echo "the upload did not reach the server" >&2; exit 1; }
}

# 1. Cancel.
export VARNHOLT_SERVER="http://127.0.0.1:$(cat "$work/port1")"
publish_to_silent_server game1.log
wait_until publish_wait 10 "is_notice publish_wait"
has_cancel=$(mean publish_wait 130 34 175 258 "$orange")
awk -v m="$has_cancel" 'BEGIN { exit !(m > 0.05) }' || { echo "Cancel does not hold the focus ($has_cancel)" >&2; exit 1; }
start=$(date +%s%N)
tap_only 25 3
wait_until probe 10 notice_gone
echo "Cancel ended the wait after $((($(date +%s%N) - start) / 1000000)) ms"
shot publish_cancelled
# The status line says it failed; Go on keeps the focus.
wait_until probe 5 has_go_on
varnholt_stop_game

# 2. The window closed during the wait.
export VARNHOLT_SERVER="http://127.0.0.1:$(cat "$work/port2")"
publish_to_silent_server game2.log
wait_until probe 10 "is_notice probe"
start=$(date +%s%N)
varnholt_stop_game
echo "the close ended the game after $((($(date +%s%N) - start) / 1000000)) ms"
INSIDE

xvfb_run fixture "$work/inside.sh" "$here" "$bin" "$out" || { echo "the publish wait run failed" >&2; exit 1; }
echo "screenshots: $out/publish_wait.png $out/publish_cancelled.png"
