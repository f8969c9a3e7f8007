#!/usr/bin/env bash
# The start-up logo and the title's words are read at any size: a picture in
# their place that is larger than any window (a 32767 x 2047 picture of 268
# MB, sparse) is named on stderr and left out, and costs the start nothing.
# Read whole, each of them took one to six seconds of CPU time (more on a busy
# machine) and 280 MB.
#
# The real game, headless (SDL's dummy video driver, no sound device), makes
# a later start on a copy of its install and closes after a few frames: once
# with the shipped pictures, once with huge ones as current_logo.bmp,
# varn.bmp and holt.bmp. What is measured is the CPU time the game spends
# (user and system), not the time on the clock; the second start may spend
# no more than cpu_within_ordinary allows beside the first.
#
#   tools/varnholt_run/huge_title_pictures.sh [BIN_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
# bmp_header, write_huge_picture and write_one_user; no display is needed.
source "$top/tools/varnholt_run/game_under_xvfb.sh"
bin=$(cd "${1:-$top/build/bin}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=none

# The game reads its resources beside its executable.
install=$work/install
mkdir -p "$install"
cp "$bin/varnholt" "$install/"
cp -r "$bin/resources" "$install/"

# children_ms: the CPU time (user and system) of the children this shell has
# waited for, in ms, from the second line of `times` (which a subshell would
# not know: it is written to a file by this shell).
children_ms() {
  times > "$work/times"
  awk 'NR == 2 { gsub(",", "."); n = 0; for (i = 1; i <= 2; ++i) { split($i, t, /[ms]/); n += t[1] * 60000 + t[2] * 1000 }
    printf "%d\n", n }' "$work/times"
}

# start RUN: a later start with one user on a fresh player folder, ended
# after 150 frames; its CPU time in work/cpu_RUN, its output in work/RUN.log.
start() {
  local status=0
  export XDG_DATA_HOME=$work/data_$1
  mkdir -p "$XDG_DATA_HOME/varnholt"
  : > "$XDG_DATA_HOME/varnholt/cached_resources.dat"
  write_one_user "$XDG_DATA_HOME/varnholt"
  children_ms > "$work/before"
  timeout -k 5 120 "$install/varnholt" --no-splash-hold --quit-after-frames 150 > "$work/$1.log" 2>&1 || status=$?
  children_ms > "$work/after"
  echo $(($(cat "$work/after") - $(cat "$work/before"))) > "$work/cpu_$1"
  [ "$status" = 0 ] || { echo "the $1 start ended with status $status:" >&2; cat "$work/$1.log" >&2; exit 1; }
}

start shipped
for picture in current_logo varn holt; do
  write_huge_picture "$install/resources/$picture.bmp"
done
start huge

failed=0
for picture in current_logo varn holt; do
  want="resources/$picture.bmp: it is 32767 x 2047 pixels, more than the largest window"
  grep -qF "$want" "$work/huge.log" || { echo "stderr does not name $picture.bmp (\"$want\")" >&2; failed=1; }
done
shipped=$(cat "$work/cpu_shipped") huge=$(cat "$work/cpu_huge")
echo "the start took $shipped ms of CPU time with the shipped pictures, $huge ms with the huge ones"
cpu_within_ordinary "$huge" "$shipped" || { echo "the huge pictures cost the start $huge ms of CPU time" >&2; failed=1; }
[ "$failed" = 0 ] || { cat "$work/huge.log" >&2; exit 1; }
