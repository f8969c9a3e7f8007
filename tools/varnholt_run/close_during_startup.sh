#!/usr/bin/env bash
# A close at any moment of the start-up ends the game cleanly: the real game is
# started (headless, SDL's dummy video driver, no sound device) and sent a
# termination request, which reaches it as a close of its window, at a range
# of moments that fall in the making of the window, the resource loading, the title intro, the first
# start's language dialog, the skin's loading, the splash hold and the main
# loop. Each run must end with status 0 (or 143, the default end of the
# signal, when it comes before the window exists) within LIMIT_MS; a first
# start closed before its questions are answered leaves its folder empty.
#
#   tools/varnholt_run/close_during_startup.sh [BIN_DIR] [LIMIT_MS]
#
# The test gives a limit that only catches a hang (on the clock, which a busy
# machine stretches far more than the game's work: a close takes some
# hundred milliseconds on a quiet one); bench/shell/close_latency.sh gives the
# game's goal (300 ms) and prints the figures.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
# process_running and signal_program only; no display is needed here.
source "$top/tools/xvfb_session.sh"
bin=$(cd "${1:-$top/build/bin}" && pwd)
limit_ms=${2:-30000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# No sound device: SDL's dummy sound driver takes over 100 ms to close, which
# no real device does.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=none
worst=0

# close_after KIND DELAY: a fresh data folder (KIND first: empty; later: an
# empty resource cache marks a later start), the game, the signal after DELAY
# seconds; fails when the game outlives the signal by more than the limit.
close_after() {
  local folder=$work/data-$1-$2/varnholt
  export XDG_DATA_HOME=${folder%/varnholt}
  mkdir -p "$folder"
  [ "$1" = first ] || : > "$folder/cached_resources.dat"
  "$bin/varnholt" > "$work/game.log" 2>&1 &
  local game=$! status=0 sent ended ms
  note_program "$game"
  sleep "$2"
  sent=$(date +%s%N)
  signal_program TERM "$game"
  # A close that is lost leaves the game running for good: give it a
  # minute, then say so.
  local give_up=$((SECONDS + 60))
  while process_running "$game" && [ "$SECONDS" -lt "$give_up" ]; do
    sleep 0.01
  done
  ended=$(date +%s%N)
  if process_running "$game"; then
    signal_program KILL "$game"
    echo "$1 start closed after $2 s: the game did not end" >&2
    exit 1
  fi
  wait "$game" || status=$?
  ms=$(((ended - sent) / 1000000))
  [ "$status" = 0 ] || [ "$status" = 143 ] || { echo "$1 start closed after $2 s: status $status" >&2; cat "$work/game.log" >&2; exit 1; }
  # The lock file, empty, is no file of the player's.
  if [ "$1" = first ] && [ -n "$(ls -A "$folder" | grep -vx varnholt.lock)" ]; then
    echo "a first start closed after $2 s left files behind: $(ls -A "$folder" | tr '\n' ' ')" >&2
    exit 1
  fi
  [ "$ms" -le "$limit_ms" ] || { echo "$1 start closed after $2 s: it took $ms ms to end (limit $limit_ms ms)" >&2; exit 1; }
  [ "$ms" -le "$worst" ] || worst=$ms
  echo "$1 start closed after $2 s: ended in $ms ms (status $status)"
}

for delay in 0.01 0.02 0.03 0.05 0.15 0.3 0.6 1.0 2.0; do close_after first "$delay"; done
for delay in 0.01 0.02 0.03 0.05 0.15 0.3 0.6 1.0 1.5 2.5 4.0 5.0; do close_after later "$delay"; done
echo "every close during the start-up ended the game within $worst ms (limit $limit_ms ms)"
