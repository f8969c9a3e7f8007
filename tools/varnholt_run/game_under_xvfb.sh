# Sourced by the scripts that play the real game under Xvfb with xdotool.
# Outside the X server: varnholt_run_setup BIN_DIR OUT_DIR sets bin, out and a
# scratch folder work (removed at exit) holding a fresh XDG_DATA_HOME.
# Inside it: varnholt_start_game starts the game and waits for its window
# (wid, with its position in X and Y), click X Y [SECONDS] clicks a window
# point, varnholt_stop_game closes the game and fails when it did not exit well.

varnholt_run_setup() {
  local top
  top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  bin=$(cd "${1:-$top/build/bin}" && pwd)
  out=$(mkdir -p "${2:-$top/docs/screens}" && cd "${2:-$top/docs/screens}" && pwd)
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  unset SDL_VIDEODRIVER
  export XDG_DATA_HOME=$work/data
  mkdir -p "$XDG_DATA_HOME"
}

varnholt_start_game() {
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
}

click() { xdotool mousemove $((X + $1)) $((Y + $2)); sleep 0.3; xdotool click 1; sleep "${3:-1.5}"; }

varnholt_stop_game() {
  # A termination request reaches the game as a close of its window.
  kill -TERM "$game"
  local status=0
  wait "$game" || status=$?
  [ "$status" -eq 0 ] || { echo "the game exited with status $status" >&2; grep -v ALSA "$work/game.log" >&2 || true; exit 1; }
}
