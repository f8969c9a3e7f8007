#!/usr/bin/env bash
# Starts the real game under Xvfb, waits for its menu and checks that the
# running process has no GL library mapped: frames reach the window as plain
# memory copies. Saves the menu it shows.
#
#   tools/varnholt_run/no_gl_shot.sh [BIN_DIR] [OUT_DIR]
#
# Needs xvfb, xauth, xdotool and ImageMagick (scripts/packages.d/); without
# them it ends with status 77 (skipped).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/game_under_xvfb.sh"
varnholt_run_setup "$@"

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
source "$1/game_under_xvfb.sh"
bin=$2; out=$3
varnholt_launch_game
shots=$out
# Shots until the menu is up and its band has opened.
wait_until menu_no_gl 30 is_menu
wait_rest
cp "$work/now.png" "$out/menu_no_gl.png"
gl=$(grep -E 'libGL|libEGL|libOpenGL|_dri\.so|libgallium|libLLVM|libvulkan' "/proc/$game/maps" || true)
[ -z "$gl" ] || { echo "the game has a GL library mapped:" >&2; echo "$gl" >&2; exit 1; }
varnholt_stop_game
INSIDE

xvfb_run new_data_home "$work/inside.sh" "$here" "$bin" "$out" || { echo "the run failed" >&2; exit 1; }
echo "screenshot: $out/menu_no_gl.png"
