#!/usr/bin/env bash
# Runs the real game under Xvfb with an empty data folder and saves what the
# screen shows, three times over:
#   1. the first start (no users, no caches): a shot of the language dialog
#      it asks first; the frame limit closes the window, which ends the
#      dialog and then the program, with nothing written (the first start
#      is not over before its questions are answered);
#   2. a normal start (a resource cache marks it as a later one): a shot of the title
#      intro's last picture, which stays while the game loads; then a close
#      ends it;
#   3. a start with a damaged resource cache and a hostile web_logo.svg;
#   4. a start with a good web_logo.svg: a shot of the splash;
#   5. a start that the window's close ends during the main loop: a shot of
#      the menu first.
# Each shot waits for what it is meant to show (a pixel probe); each run must
# exit 0 and leave the settings files; the intro shot is checked for the dark
# band and the gold title words, the menu's for their absence. The intro and
# the splash pass by themselves within seconds, sooner than a busy machine
# may take a shot: their runs hold them until the window is closed
# (--splash-hold-until-close), and close it once the shot is taken.
#
#   tools/varnholt_run/screens.sh [BIN_DIR] [OUT_DIR]
#
# Needs xvfb, xauth, xdotool and ImageMagick (scripts/packages.d/).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/game_under_xvfb.sh"
varnholt_run_setup "${1:-}" "${2:-$(cd "$here/../.." && pwd)/build/screens}"

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
bin=$1; out=$2; name=$3; shift 3
# Shots are "name:probe" pairs, taken in order: each waits until the window
# shows what its probe looks for (at most 90 s: the machine may be busy). The
# game runs with the options that follow "--"; with CLOSE set, a termination
# request, which reaches the game as a close of its window, follows the shots.
shots=()
while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do shots+=("$1"); shift; done
shift
"$bin/varnholt" "$@" > "$work/$name.log" 2>&1 &
game=$!
note_program "$game"
# The probes: the fraction of pixels in a region (w h x y) of the shot that
# meet an fx test.
# The title intro: the band (y 188-292) dark behind the gold title words.
probe_intro() {
  region_below 0.3 480 8 0 280 "(r+g+b)/3" "$1" && region_above 0.02 480 104 0 188 "r>0.75 && g>0.55 && b<0.45" "$1"
}
# The main loop: the menu with the focus ring of its first button.
probe_menu() { region_above 0.03 200 34 140 93 "r>0.85 && g>0.45 && g<0.8 && b<0.3" "$1"; }
# A dialog's light body in the middle of the window.
probe_dialog() { region_above 0.9 280 80 100 200 "r>0.78 && g>0.85 && b>0.82" "$1"; }
# The downloaded logo's blue.
probe_logo() { region_above 0.1 480 480 0 0 "abs(r-0.113)<0.06 && abs(g-0.306)<0.06 && abs(b-0.537)<0.06" "$1"; }
for shot in "${shots[@]}"; do
  shot_name=${shot%%:*}; probe=probe_${shot##*:}
  seen=
  for _ in $(seq 450); do
    wid=$(xdotool search --name "Varnholt - Orrindale" 2> /dev/null | head -n1 || true)
    if [ -n "$wid" ] && import_window "$wid" "$work/shot.png" 2> /dev/null && "$probe" "$work/shot.png"; then
      cp "$work/shot.png" "$out/$shot_name.png"
      seen=1
      break
    fi
    # A game that has ended (a zombie until waited for) ends the wait; one
    # that could not reach the display has the run tried again.
    process_running "$game" || { display_lost "$work/$name.log"; break; }
    sleep 0.2
  done
  if [ -z "$seen" ]; then
    echo "$shot_name: no shot showed what $probe looks for" >> "$work/$name.missing"
    if [ -e "$work/shot.png" ]; then cp "$work/shot.png" "$out/$shot_name.png"; fi
  fi
done
if [ -n "${CLOSE:-}" ]; then
  signal_program TERM "$game"
fi
program_exit "$game" "$work/$name.log"
echo "$program_status" > "$work/$name.rc"
INSIDE

# run NAME FIXTURE SHOT... -- OPTION...: the game on a display, from what
# FIXTURE builds; each run's fixture starts from the player folder the run
# before it left ($last).
run() {
  local name=$1 fixture=$2
  shift 2
  xvfb_run "$fixture" "$work/inside.sh" "$bin" "$out" "$name" "$@" ||
    { echo "the run '$name' could not be made" >&2; exit 1; }
  last=$run
  local rc
  rc=$(cat "$run/$name.rc")
  if [ -s "$run/$name.missing" ]; then
    echo "run '$name': $(cat "$run/$name.missing")" >&2
    cat "$run/$name.log" >&2
    exit 1
  fi
  if [ "$rc" != 0 ]; then
    echo "run '$name' ended with status $rc" >&2
    cat "$run/$name.log" >&2
    exit 1
  fi
  if [ "$name" = first ]; then
    local left
    # The lock file, empty, is no file of the player's.
    left=$(find "$folder" -type f ! -name varnholt.lock 2> /dev/null || true)
    [ -z "$left" ] || { echo "the first start closed at its question left $left" >&2; exit 1; }
    echo "run '$name': exit 0, nothing written"
    return
  fi
  for f in users.txt UserSettings0.xml cached_resources.dat; do
    [ -s "$folder/$f" ] || { echo "run '$name' left no $f" >&2; exit 1; }
  done
  echo "run '$name': exit 0, settings files present"
}

# check A OP B message: compares two numbers.
check() {
  awk -v a="$1" -v b="$3" -v op="$2" 'BEGIN { exit !((op == "<" && a < b) || (op == ">" && a > b)) }' ||
    { echo "check failed: $4" >&2; exit 1; }
}

# 1. First start: the language dialog until the frame limit.
run first "new_data_home first" first_start:dialog -- --quit-after-frames 200

# 2. A normal start (an empty cache makes it a later one). The intro's last
# picture stays up while the game loads, held here until its shot is taken:
# in the band (y 188-292 of the 480 x 480 window) the background is dark and
# the gold words stand (checked against the menu's shot of run 5).
later_start() { copy_data_home "$last"; : > "$folder/cached_resources.dat"; }
CLOSE=1 run second later_start intro:intro -- --splash-hold-until-close --quit-after-frames 3000

# 3. A damaged cache and a hostile logo.
damaged() {
  copy_data_home "$last"
  printf '<resources source="x"><language value="en"><Forms' > "$folder/cached_resources.dat"
  printf '<svg url="file:///etc/passwd"><g/></svg>' > "$folder/web_logo.svg"
}
run damaged damaged -- --quit-after-frames 30
[ ! -e "$folder/web_logo.svg" ] || { echo "the hostile web_logo.svg was not deleted" >&2; exit 1; }
grep -q 'screenWidth="480"' "$folder/cached_resources.dat" || { echo "the damaged cache was not rewritten" >&2; exit 1; }
echo "damaged cache rewritten, hostile logo deleted"

# 4. A good logo: the splash. A kept logo is shown only while a server is
# set: our own test server on 127.0.0.1, which hands out the same logo again
# and the game's own version (no offer).
# The splash is held until the window is closed, which follows its shot (the
# frame limit, which counts the hold's frames too, only ends a run whose shot
# never came).
good_logo() {
  copy_data_home "$last"
  cat > "$run/logo.svg" <<'SVG'
<svg url="https://orrindale.example/news"><g>
<rect x="0" y="0" width="300" height="200" fill="#1d4e89"/>
<polygon points="150,20 260,180 40,180" fill="#f2c14e"/>
<rect x="135" y="120" width="30" height="60" fill="#1d4e89"/>
</g></svg>
SVG
  cp "$run/logo.svg" "$folder/web_logo.svg"
  printf '1.1\n' > "$run/version.txt"
  start_test_server 1
  export VARNHOLT_SERVER=http://127.0.0.1:$(cat "$run/port1")
}
CLOSE=1 run splash good_logo splash:logo -- --splash-hold-until-close --quit-after-frames 3000
unset VARNHOLT_SERVER
# The splash's shot is for a look; its drawing is checked by the shell tests.

# 5. Closed by the player during the main loop. Once the main loop runs the
# plain background is back in the band and the title words are gone.
CLOSE=1 run closed "copy_data_home \$last" main:menu -- --quit-after-frames 3000
band_plain=$(region_mean 480 8 0 280 "(r+g+b)/3" "$out/main.png")
gold_main=$(region_mean 297 32 91 198 "r>0.75 && g>0.55 && b<0.45" "$out/main.png")
check "$gold_main" "<" 0.01 "the title words are still there in the main loop ($gold_main)"
band_dark=$(region_mean 480 8 0 280 "(r+g+b)/3" "$out/intro.png")
gold=$(region_mean 480 104 0 188 "r>0.75 && g>0.55 && b<0.45" "$out/intro.png")
check "$band_dark" "<" "$(awk -v p="$band_plain" 'BEGIN { print p * 0.85 }')" "the intro's band is not dark ($band_dark against $band_plain)"
check "$gold" ">" 0.02 "the intro shows no gold title words ($gold)"
echo "intro shot checked: band $band_dark against $band_plain, gold $gold"
echo "screens in $out"
