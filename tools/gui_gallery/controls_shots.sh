#!/usr/bin/env bash
# Shoots the owner-drawn controls in the gallery on a virtual X display:
# every control on one form, the same form with the combo box opened by a
# click on its label box, and a help page with a picture scrolled down by
# two rows with the arrow keys. The gallery writes its back buffer as PNG.
#
#   tools/gui_gallery/controls_shots.sh [BIN_DIR] [OUTPUT_DIR]
#
# Needs xvfb and xauth (scripts/packages.d/); without them it ends with
# status 77 (skipped).
source "$(dirname "$0")/../xvfb_session.sh"
xvfb_begin "${1:-}"
out=${2:-$top/build/controls_shots}
mkdir -p "$out"
out=$(cd "$out" && pwd)

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
bin=$1; out=$2; name=$3
shift 3
"$bin/gui_gallery" "$@" --shot "$out/$name.png" > "$work/gallery.log" 2>&1 &
gallery=$!
program_exit "$gallery" "$work/gallery.log"
[ "$program_status" = 0 ] ||
  { echo "the gallery ended with status $program_status:" >&2; cat "$work/gallery.log" >&2; exit 1; }
INSIDE

shoot() {
  xvfb_run : "$work/inside.sh" "$bin" "$out" "$@"
  echo "$out/$1.png"
}

shoot controls --page controls
shoot combo_open --page controls --clicks "300,300"
shoot help_scrolled --page help --clicks "200,150" --keys "Down Down"
