#!/usr/bin/env bash
# Starts the real game under Xvfb, waits for its menu and reads the window's
# properties as a window manager does: the icon (_NET_WM_ICON) must be there,
# 48 x 48 and pixel for pixel as resources/icon.bmp draws it, and the class
# (WM_CLASS) must be the executable's name, which desktop files match. Then
# copies of the install whose icon.bmp the game cannot use: a valid 2048 x
# 2048 picture (more than the game sends to the window system), a FIFO, a
# folder, a 1-bit picture, one cut short, and a 32767 x 2047 picture of 268 MB
# (sparse), once read and copied whole: seconds of start-up and some 535 MB.
# Each time the game starts all the same, shows its menu without an icon and
# names icon.bmp on stderr with the reason; the start spends no more CPU time
# than cpu_within_ordinary allows beside the start with the shipped icon, and
# its peak resident memory stays within 64 MiB of that start's.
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
bin=$2; out=$3; icon_run=$4
# Every run but the first on a copy of the install with its own icon.bmp.
[ "$icon_run" = shipped ] || bin=$work/install
varnholt_launch_game "game_$icon_run.log"
wait_until "menu_$icon_run" 30 is_menu
echo "$(cpu_ms) $(peak_kib)" > "$work/cost.txt"
icon=$(xprop -id "$wid" -notype 32c _NET_WM_ICON | head -n1)
class=$(xprop -id "$wid" -notype WM_CLASS)
echo "$icon" | cut -c1-60
echo "$class"
case $icon_run:$icon in
  shipped:"_NET_WM_ICON = 48, 48, "*) ;;
  shipped:*) echo "the window has no 48 x 48 icon: $icon" >&2; exit 1 ;;
  *:*"not found"*) ;;
  *) echo "the window has an icon from an icon.bmp the game cannot use: $icon" >&2; exit 1 ;;
esac
[ "$class" = 'WM_CLASS = "varnholt", "varnholt"' ] || { echo "the window's class is not varnholt: $class" >&2; exit 1; }
if [ "$icon_run" = shipped ]; then
  # Each pixel against the icon file the game read: the game's 32-bit variant,
  # the rows top first after a 54-byte header, each pixel B, G, R, A with the
  # colour multiplied by alpha. The window carries each as one number, A, R, G,
  # B from the highest byte, the colour straight: multiplied by alpha again it
  # lies within one of the file's.
  xprop -id "$wid" -notype 32c _NET_WM_ICON | tr -d '\n' | sed 's/^[^=]*= //' | tr ',' '\n' > "$work/icon_window.txt"
  od -An -v -tu1 -j54 "$bin/resources/icon.bmp" | tr -s ' ' '\n' | sed '/^$/d' > "$work/icon_file.txt"
  awk 'NR == FNR { file[NR - 1] = $1; next }
    FNR > 2 {
      i = FNR - 3; v = $1 + 0
      a = int(v / 16777216) % 256; r = int(v / 65536) % 256; g = int(v / 256) % 256; b = v % 256
      split(file[4 * i] " " file[4 * i + 1] " " file[4 * i + 2] " " file[4 * i + 3], f, " ")
      off = a != f[4]
      if (a > 0) {
        n = split(b " " g " " r, c, " ")
        for (k = 1; k <= 3; ++k) { d = int(c[k] * a / 255 + 0.5) - f[k]; if (d > 1 || d < -1) off = 1 }
      }
      if (off && !shown++)
        printf "pixel %d (row %d, column %d): the window has A R G B %d %d %d %d, the file B G R A %d %d %d %d\n",
          i, int(i / 48), i % 48, a, r, g, b, f[1], f[2], f[3], f[4] > "/dev/stderr"
      bad += off; ++pixels
    }
    END { if (pixels != 48 * 48 || 4 * pixels != length(file) || bad) {
            printf "%d of %d pixels differ from icon.bmp (%d bytes of pixels)\n", bad, pixels, length(file) > "/dev/stderr"; exit 1 } }' \
    "$work/icon_file.txt" "$work/icon_window.txt" || { echo "the window's icon is not icon.bmp" >&2; exit 1; }
fi
varnholt_stop_game
INSIDE

xvfb_run new_data_home "$work/inside.sh" "$here" "$bin" "$out" shipped || { echo "the run failed" >&2; exit 1; }
shipped=$run

# damaged_install RUN: for a fixture, the player folder the shipped run left
# and a copy of the install ($run/install: the game reads its resources
# beside its executable) with the icon.bmp of that run.
damaged_install() {
  copy_data_home "$shipped"
  local install=$run/install icon
  mkdir -p "$install"
  cp "$bin/varnholt" "$install/"
  cp -r "$bin/resources" "$install/"
  icon=$install/resources/icon.bmp
  rm "$icon"
  case $1 in
    # 2048 x 2048, 32 bits a pixel, opaque white (16 MiB, well inside what
    # the bitmap reader takes).
    oversized) { bmp_header 2048 2048; head -c $((2048 * 2048 * 4)) /dev/zero | tr '\000' '\377'; } > "$icon" ;;
    huge) write_huge_picture "$icon" ;;
    fifo) mkfifo "$icon" ;;
    folder) mkdir "$icon" ;;
    one_bit) { bmp_header 48 48 1; head -c $((48 * 48 / 8)) /dev/zero; } > "$icon" ;;
    cut_short) { bmp_header 48 48; head -c 4000 /dev/zero; } > "$icon" ;;
  esac
}
# run_damaged RUN REASON: the game on that install, which must name icon.bmp
# with that reason and go on without an icon, at a cost near the shipped
# icon's.
run_damaged() {
  local cpu peak shipped_cpu shipped_peak
  xvfb_run "damaged_install $1" "$work/inside.sh" "$here" "$bin" "$out" "$1" || { echo "the $1 run failed" >&2; exit 1; }
  grep -qF "resources/icon.bmp: $2" "$run/game_$1.log" ||
    { echo "stderr does not name the $1 icon.bmp left out (\"$2\"):" >&2; cat "$run/game_$1.log" >&2; exit 1; }
  read -r cpu peak < "$run/cost.txt"
  read -r shipped_cpu shipped_peak < "$shipped/cost.txt"
  echo "$1: $cpu ms of CPU time and $peak KiB at most to the menu (the shipped icon: $shipped_cpu ms, $shipped_peak KiB)"
  cpu_within_ordinary "$cpu" "$shipped_cpu" ||
    { echo "the $1 icon.bmp cost the start $cpu ms of CPU time, the shipped one $shipped_cpu ms" >&2; exit 1; }
  [ $((peak - shipped_peak)) -lt $((64 * 1024)) ] ||
    { echo "the $1 icon.bmp cost the start $(((peak - shipped_peak) / 1024)) MiB of memory" >&2; exit 1; }
}
no_icon="; the window has no icon"

run_damaged oversized "the icon is 2048 x 2048 pixels, more than the game sends to the window system (65527 pixels at most, 255 x 255 fits)$no_icon"
run_damaged huge "the icon is 32767 x 2047 pixels, more than the game sends to the window system"
run_damaged fifo "it is a FIFO$no_icon"
run_damaged folder "it is a folder$no_icon"
run_damaged one_bit "it is not a picture the game reads"
run_damaged cut_short "it is cut short: 4054 bytes where its 48 x 48 pixels take 9270$no_icon"
