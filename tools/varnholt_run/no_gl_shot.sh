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
bin=$2; out=$3; work=$4
varnholt_launch_game
mean() { convert "$out/menu_no_gl.png" -crop "$1x$2+$3+$4" +repage -fx "$5" -format "%[fx:mean]" info:; }
# The menu: the Play button (item 4) is light green between darker rims.
is_menu() { awk -v m="$(mean 120 6 180 106 "g>0.7 && r<0.75 && g>r")" 'BEGIN { exit !(m > 0.5) }'; }
# Shot until the menu is up and its band has opened (two shots alike).
shown=0
for _ in $(seq 60); do
  import -window "$wid" "$out/menu_no_gl.png"
  if is_menu && [ -f "$work/last.png" ] && [ "$(compare -metric AE "$out/menu_no_gl.png" "$work/last.png" null: 2>&1 || true)" = 0 ]; then
    shown=1
    break
  fi
  cp "$out/menu_no_gl.png" "$work/last.png"
  sleep 0.5
done
[ "$shown" = 1 ] || { echo "the menu did not come up" >&2; exit 1; }
gl=$(grep -E 'libGL|libEGL|libOpenGL|_dri\.so|libgallium|libLLVM|libvulkan' "/proc/$game/maps" || true)
[ -z "$gl" ] || { echo "the game has a GL library mapped:" >&2; echo "$gl" >&2; exit 1; }
varnholt_stop_game
INSIDE

xvfb_run "$work/inside.sh" "$here" "$bin" "$out" "$work" || { echo "the run failed" >&2; exit 1; }
echo "screenshot: $out/menu_no_gl.png"
