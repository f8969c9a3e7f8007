# Sourced by the scripts that play the real game under Xvfb with xdotool, on
# top of the generic tools/xvfb_session.sh (sourced here).
# Outside the X server: varnholt_run_setup BIN_DIR OUT_DIR checks the tools
# (status 77 when one is missing), sets bin, out and a scratch folder work
# (removed at exit) holding a fresh XDG_DATA_HOME, which starts as a later
# start (remove its cached_resources.dat for a first one); xvfb_run SCRIPT ARG... runs
# the inside script on a fresh display.
# Inside it: varnholt_launch_game [LOG NAME] starts the game (its output in
# work/game.log or the name given) and waits for its window (wid);
# varnholt_start_game [menu|language_dialog] also waits for the menu (or the
# first start's language dialog) by a pixel probe and reads the window's
# position (X and Y); grab FILE saves the window; wait_rest waits for two
# grabs alike (work/now.png); wait_pixel X Y COLOUR WHAT waits for a colour; click X Y [SECONDS] clicks a window point and gives the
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

varnholt_layout=$(cd "$(dirname "${BASH_SOURCE[0]}")/../resgen" && pwd)/layout.txt

grab() { import -window "$wid" "$1"; }

# Waits until two grabs in a row are alike (a screen may open with a short
# animation); the last one is left in $work/now.png.
wait_rest() {
  local _ differ
  grab "$work/now.png"
  for _ in $(seq 300); do
    sleep 0.1
    grab "$work/next.png"
    differ=$(compare -metric AE "$work/now.png" "$work/next.png" null: 2>&1 || true)
    cp "$work/next.png" "$work/now.png"
    [ "$differ" = 0 ] && return 0
  done
  echo "the screen did not come to rest" >&2
  return 1
}

# wait_pixel X Y COLOUR WHAT: waits for the window, at its full size (it is
# small while the game loads), to show that colour at that point, and then
# to come to rest. Sets X and Y to the window's position.
wait_pixel() {
  local _ pixel
  for _ in $(seq 1200); do
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    pixel=$(import -window "$wid" -crop "1x1+$1+$2" -format '%[pixel:p{0,0}]' info: 2> /dev/null || true)
    if [ "$WIDTH" = 480 ] && [ "$pixel" = "$3" ]; then
      wait_rest
      return 0
    fi
    sleep 0.1
  done
  echo "$4 did not come" >&2
  return 1
}

# The menu is up once Play has the keyboard: its orange ring.
wait_menu() { wait_pixel 145 100 "srgb(255,155,0)" "the menu"; }
# The first start's language dialog: the header band of its box.
wait_language_dialog() {
  local left top
  read -r left top < <(awk '$1 == 23 && $2 == 1 { print $6, $7 }' "$varnholt_layout")
  wait_pixel $((left + 200)) $((top + 8)) "srgb(171,181,171)" "the language dialog"
}

varnholt_start_game() {
  varnholt_launch_game
  "wait_${1:-menu}"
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
