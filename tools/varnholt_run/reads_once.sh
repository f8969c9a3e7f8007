#!/usr/bin/env bash
# The player's files are read once each by a start: a users list or settings
# file as large as its cap then costs the start one read, not four. The real
# game (headless: SDL's dummy video driver, no sound device) makes a later
# start with one user, shows the menu for a moment and closes, under strace;
# the files it opened for reading are counted:
#
#   users.txt          the start, the menu (the active user's name), the close
#                      (whose user the options are written for)
#   UserSettings0.xml  the start, the close (what is written over must read
#                      whole, or it is kept aside first)
#
#   tools/varnholt_run/reads_once.sh [BIN_DIR]
#
# Needs strace (scripts/packages.d/); without it, or where tracing is not
# allowed, it ends with status 77 (skipped).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
command -v strace > /dev/null 2>&1 || { echo "skipped: strace is not installed (scripts/packages.d/)" >&2; exit 77; }
# A container may forbid tracing altogether.
strace -o /dev/null true 2> /dev/null || { echo "skipped: strace cannot trace a program here" >&2; exit 77; }
# write_one_user only; no display is needed here.
source "$top/tools/varnholt_run/game_under_xvfb.sh"
bin=$(cd "${1:-$top/build/bin}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=none
folder=$XDG_DATA_HOME/varnholt
mkdir -p "$folder"
: > "$folder/cached_resources.dat" # a later start
write_one_user "$folder"
printf '%s' '<root version="1"><options><sound value="false" /><language value="en" /></options><statistics /></root>' \
  > "$folder/UserSettings0.xml"

status=0
strace -f -e trace=openat -o "$work/trace" "$bin/varnholt" --no-splash-hold --quit-after-frames 150 \
  > "$work/game.log" 2>&1 || status=$?
[ "$status" = 0 ] || { echo "the game ended with status $status:" >&2; cat "$work/game.log" >&2; exit 1; }

failed=0
for want in users.txt:3 UserSettings0.xml:2; do
  file=${want%:*}
  reads=$(grep -c "/varnholt/$file\", O_RDONLY" "$work/trace" || true)
  echo "$file: read $reads times (at most ${want#*:})"
  [ "$reads" -le "${want#*:}" ] || failed=1
done
[ "$failed" = 0 ] || { grep -E 'users.txt|UserSettings' "$work/trace" >&2; exit 1; }
