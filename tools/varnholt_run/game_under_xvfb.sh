# Sourced by the scripts that play the real game under Xvfb with xdotool, on
# top of the generic tools/xvfb_session.sh (sourced here).
# Outside the X server: varnholt_run_setup BIN_DIR OUT_DIR checks the tools
# (status 77 when one is missing), sets bin, out and a scratch folder work
# (removed at exit) holding a fresh XDG_DATA_HOME, which starts as a later
# start (remove its cached_resources.dat for a first one); xvfb_run SCRIPT ARG... runs
# the inside script on a fresh display.
# Inside it: varnholt_launch_game [LOG NAME] starts the game (its output in
# work/game.log or the name given) and waits for its window (wid);
# varnholt_start_game also waits for the menu and reads the window's
# position (X and Y); click X Y [SECONDS] clicks a window point and gives the
# game that long (1.5 s) to answer; click_only X Y clicks it, for a caller that
# waits for what the click brings;
# varnholt_stop_game closes the game and fails when it did not exit well.
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/xvfb_session.sh"

varnholt_run_setup() {
  xvfb_begin "${1:-}" xvfb-run xdotool import convert
  out=$(mkdir -p "${2:-$top/docs/screens}" && cd "${2:-$top/docs/screens}" && pwd)
  export XDG_DATA_HOME=$work/data
  # Straight to the menu, without the first start's questions: a resource
  # cache (empty, so rewritten at once) makes this a later start.
  mkdir -p "$XDG_DATA_HOME/varnholt"
  : > "$XDG_DATA_HOME/varnholt/cached_resources.dat"
}

varnholt_launch_game() {
  game_log=$work/${1:-game.log}
  "$bin/varnholt" --no-splash-hold > "$game_log" 2>&1 &
  game=$!
  wid=$(wait_for_window "Varnholt")
}

varnholt_start_game() {
  varnholt_launch_game
  sleep 8
  # The window is small while the game loads and takes its full size after.
  eval "$(xdotool getwindowgeometry --shell "$wid")"
}

click() { xdotool mousemove $((X + $1)) $((Y + $2)); sleep 0.3; xdotool click 1; sleep "${3:-1.5}"; }
click_only() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; }

varnholt_stop_game() {
  # A termination request reaches the game as a close of its window.
  kill -TERM "$game"
  local status=0
  wait "$game" || status=$?
  [ "$status" -eq 0 ] || { echo "the game exited with status $status" >&2; grep -v ALSA "$game_log" >&2 || true; exit 1; }
}
