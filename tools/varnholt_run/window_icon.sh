#!/usr/bin/env bash
# Starts the real game under Xvfb, waits for its menu and reads the window's
# properties as a window manager does: the icon (_NET_WM_ICON) must be there,
# 48 x 48 as resources/icon.bmp draws it, and the class (WM_CLASS) must be
# the executable's name, which desktop files match.
#
#   tools/varnholt_run/window_icon.sh [BIN_DIR] [OUT_DIR]
#
# Needs xvfb, xauth, xdotool, xprop and ImageMagick (scripts/packages.d/);
# without them it ends with status 77 (skipped).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/game_under_xvfb.sh"
command -v xprop > /dev/null 2>&1 || { echo "skipped: xprop is not installed (scripts/packages.d/)" >&2; exit 77; }
varnholt_run_setup "$@"

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
source "$1/game_under_xvfb.sh"
bin=$2; out=$3; work=$4
varnholt_launch_game
wait_until menu_icon 30 is_menu
icon=$(xprop -id "$wid" -notype 32c _NET_WM_ICON | head -n1)
class=$(xprop -id "$wid" -notype WM_CLASS)
echo "$icon" | cut -c1-60
echo "$class"
case $icon in
  "_NET_WM_ICON = 48, 48, "*) ;;
  *) echo "the window has no 48 x 48 icon: $icon" >&2; exit 1 ;;
esac
[ "$class" = 'WM_CLASS = "varnholt", "varnholt"' ] || { echo "the window's class is not varnholt: $class" >&2; exit 1; }
varnholt_stop_game
INSIDE

xvfb_run "$work/inside.sh" "$here" "$bin" "$out" "$work" || { echo "the run failed" >&2; exit 1; }
