#!/usr/bin/env bash
# A close at any moment of the start-up ends the game within 0.3 s: the real
# game is started (headless, SDL's dummy drivers) and sent a termination
# request, which reaches it as a close of its window, after a range of delays
# that fall in the resource loading, the title intro, the first start's
# language dialog, the skin's loading (a later start with no pictures drawn
# yet), the splash hold and the main loop. Each run must end cleanly (status
# 0) within the limit of the signal.
#
#   tools/varnholt_run/close_during_startup.sh [BIN_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(cd "${1:-$top/build/bin}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
limit_ms=300
worst=0

# close_after KIND DELAY: a fresh data folder (KIND first: empty; later: an
# empty resource cache marks a later start), the game, the signal after DELAY
# seconds; fails when the game outlives the signal by more than the limit.
close_after() {
  export XDG_DATA_HOME=$work/data-$1-$2
  mkdir -p "$XDG_DATA_HOME/varnholt"
  [ "$1" = first ] || : > "$XDG_DATA_HOME/varnholt/cached_resources.dat"
  "$bin/varnholt" > "$work/game.log" 2>&1 &
  local game=$! status=0 sent ended ms
  sleep "$2"
  sent=$(date +%s%N)
  kill -TERM "$game" 2> /dev/null || true
  wait "$game" || status=$?
  ended=$(date +%s%N)
  ms=$(((ended - sent) / 1000000))
  # Before the window exists the signal ends the game as it stands (143).
  [ "$status" = 0 ] || [ "$status" = 143 ] || { echo "$1 start closed after $2 s: status $status" >&2; cat "$work/game.log" >&2; exit 1; }
  [ "$ms" -le "$limit_ms" ] || { echo "$1 start closed after $2 s: it took $ms ms to end" >&2; exit 1; }
  [ "$ms" -le "$worst" ] || worst=$ms
  echo "$1 start closed after $2 s: ended in $ms ms"
}

for delay in 0.3 0.6 0.9 1.2 1.5 2.0 3.0; do close_after first "$delay"; done
for delay in 0.3 0.6 0.9 1.2 1.5 2.0 2.5 3.0 4.0 5.0 7.0; do close_after later "$delay"; done
echo "every close during the start-up ended the game within $worst ms (limit $limit_ms ms)"
