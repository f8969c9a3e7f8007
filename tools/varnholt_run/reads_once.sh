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
# Then the same start over a hand-edited list of 2,000 users at one id: it
# reads the list as often, and each read gives each user after the first a
# free id of their own with one look at the disk (at UserSettings<id>.xml
# and UserData<id>.txt; only that look asks about a UserData name), so the
# looks at UserData names are at most two a user for each read of the list.
# A read repeated inside one load costs as many looks again.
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

# start NAME: a later start of the game under strace, shown for a moment and
# closed; its opens and looks go to $work/NAME.trace.
start() {
  local status=0
  strace -f -e trace=openat,newfstatat,statx -o "$work/$1.trace" "$bin/varnholt" --no-splash-hold \
    --quit-after-frames 150 > "$work/$1.log" 2>&1 || status=$?
  [ "$status" = 0 ] || { echo "the game ended with status $status:" >&2; cat "$work/$1.log" >&2; exit 1; }
}
# reads NAME FILE: how many times the start opened FILE of the player folder to read it.
reads() { grep -c "/varnholt/$2\", O_RDONLY" "$work/$1.trace" || true; }

start one_user
failed=0
for want in users.txt:3 UserSettings0.xml:2; do
  file=${want%:*}
  count=$(reads one_user "$file")
  echo "$file: read $count times (at most ${want#*:})"
  [ "$count" -le "${want#*:}" ] || failed=1
done
[ "$failed" = 0 ] || { grep -E 'users.txt|UserSettings' "$work/one_user.trace" >&2; exit 1; }

# Player 1 and 1,999 others, all at id 0; the first user's file is there.
perl -e '
  binmode STDOUT;
  print "1\n0";
  for my $k (0 .. 1999) {
    my $name = $k ? "Other $k" : "Player 1";
    my $utf16 = join "", map { "$_\0" } split //, $name;
    print "\n", length($name), "\n", $utf16, "\n0";
  }' > "$folder/users.txt"
start shared_id
list_reads=$(reads shared_id users.txt)
looks=$(grep -cE '^[0-9]+ +(newfstatat|statx)\([^"]*"[^"]*/varnholt/UserData[0-9]+\.txt"' "$work/shared_id.trace" || true)
echo "a list of 2000 users at one id: read $list_reads times (at most 3), $looks looks at UserData names" \
  "(at most $((2 * 2000 * list_reads)))"
if [ "$list_reads" -gt 3 ] || [ "$looks" -gt $((2 * 2000 * list_reads)) ] || [ "$looks" -lt 1999 ]; then
  grep -E 'users.txt|UserData1\.' "$work/shared_id.trace" | head -n 40 >&2
  exit 1
fi
