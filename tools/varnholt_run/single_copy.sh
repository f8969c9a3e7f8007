#!/usr/bin/env bash
# One running game to a player folder. Under Xvfb the real game is started and
# waits at its menu; a second copy started on the same folder must say so
# on stderr and in its error box (naming the folder; the box is answered as a
# player would), open no game window, end with status 3 and leave every file
# of the folder as it was (a save of the running copy in progress included).
# The same holds for a second copy with no display at all (so the claim comes
# before any window) and for one started after the running game's lock file
# was deleted. The first copy plays on: an option changed after that is saved
# at its close. A link in the lock file's place is replaced by a plain file
# and nothing is made outside the folder; a folder that cannot hold a lock
# (strace refusing every lock, where strace can trace) is played on with a
# line on stderr. A folder replaced under a running game by a copy, on which
# a second copy then runs, gets nothing of the first copy's close. Then a game
# is killed outright (kill -9) at its menu, and the next start must run to its
# menu all the same.
#
#   tools/varnholt_run/single_copy.sh [BIN_DIR] [OUT_DIR]
#
# Saves single_copy_box.png, the second copy's error box, and
# single_copy_close_box.png, the box of a close that could not save, in
# OUT_DIR.
# Needs xvfb, xauth, xdotool and ImageMagick (scripts/packages.d/); without
# them it ends with status 77 (skipped).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/game_under_xvfb.sh"
varnholt_run_setup "${1:-}" "${2:-$(cd "$here/../.." && pwd)/build/single_copy}"
# One user, the sound on.
fixture() {
  new_data_home
  write_one_player "$folder"
}

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
source "$1/game_under_xvfb.sh"
bin=$2; out=$3
folder=$XDG_DATA_HOME/varnholt
fail() { echo "$1" >&2; [ -z "${2:-}" ] || cat "$2" >&2; exit 1; }
# Every name in the folder with its size, time and mode, and every file's bytes.
folder_state() {
  (cd "$folder" && find . -printf '%p %s %T@ %m\n' | sort && find . -type f -exec sha256sum {} + | sort)
}
game_windows() { xdotool search --name '^Varnholt - Orrindale$' 2> /dev/null | wc -l; }

varnholt_start_game
windows=$(game_windows)
# A save of the running copy's, under way (its temporary file, old enough
# for a start's sweep of a crash's leftovers).
printf 'half a users list' > "$folder/.users.txt.saving-Ab12Cd"
touch -d '2 hours ago' "$folder/.users.txt.saving-Ab12Cd"
before=$(folder_state)

second_log=$work/second.log
"$bin/varnholt" --no-splash-hold > "$second_log" 2>&1 &
second=$!
# Its error box must show its text and be answered by its OK; the copy
# ends once it is.
shot_box=
for _ in $(seq 600); do
  process_running "$second" || break
  [ "$(game_windows)" -le "$windows" ] || fail "the second copy opened a game window:" "$second_log"
  if [ -n "$(error_box)" ]; then
    [ -z "$shot_box" ] || fail "the second copy's error box came again after its OK:" "$second_log"
    shoot_error_box "$out/single_copy_box.png" || fail "the second copy's error box was not shown whole:" "$second_log"
    shot_box=$out/single_copy_box.png
  fi
  sleep 0.1
done
process_running "$second" && fail "the second copy still runs a minute after its start:" "$second_log"
[ -n "$shot_box" ] || fail "the second copy ended without showing its error box:" "$second_log"
program_exit "$second" "$second_log"
status=$program_status
[ "$status" = 3 ] || fail "the second copy ended with status $status, not 3:" "$second_log"
said="Orrindale: The game is already running with the player folder:
$folder
Close it first."
[ "$(grep -v ALSA "$second_log")" = "$said" ] || fail "the second copy's stderr does not say '$said':" "$second_log"
after=$(folder_state)
[ "$after" = "$before" ] || fail "the second copy changed the folder: $(diff <(echo "$before") <(echo "$after"))"
echo "second copy: status 3, the folder named on stderr and in its error box (in $shot_box), the folder untouched"

# second_without_display LOG: a second copy with no display at all, where no
# window can open: the claim comes before any window, so it still ends with
# status 3 (not 1, as a window that failed would), says why and writes
# nothing. A window that only flashed would escape the look above.
second_without_display() {
  local log=$work/$1 status=0
  timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$bin/varnholt" --no-splash-hold > "$log" 2>&1 ||
    status=$?
  [ "$status" = 3 ] || fail "a second copy with no display ended with status $status, not 3:" "$log"
  grep -qxF "$folder" "$log" || fail "a second copy with no display did not name the folder:" "$log"
  [ "$(folder_state)" = "$before" ] ||
    fail "a second copy with no display changed the folder: $(diff <(echo "$before") <(folder_state))"
}
second_without_display no_display.log
echo "second copy with no display: status 3 before any window"

# A clean-up deletes the running game's lock file: the folder stays locked,
# and the second copy makes no new lock file either.
rm "$folder/varnholt.lock"
before=$(folder_state)
second_without_display lock_deleted.log
echo "second copy after the lock file was deleted: status 3, nothing made"

# The first copy plays on: the sound switched off in its options is saved at
# its close.
switch_sound
varnholt_stop_game
grep -q 'sound value="false"' "$folder/UserSettings0.xml" ||
  fail "the first copy's option was not saved: $(cat "$folder/UserSettings0.xml")" "$game_log"
echo "first copy: played on and saved its options at its close"

# A link in the lock file's place, to a path outside that does not exist:
# replaced by a plain file, said on stderr, and nothing is made outside.
mkdir "$work/outside"
rm -f "$folder/varnholt.lock"
ln -s "$work/outside/made.lock" "$folder/varnholt.lock"
varnholt_start_game
[ -z "$(ls -A "$work/outside")" ] || fail "the link in the lock's place made $(ls -A "$work/outside") outside the folder"
[ -f "$folder/varnholt.lock" ] && [ ! -L "$folder/varnholt.lock" ] ||
  fail "the link in the lock's place is still there: $(ls -l "$folder/varnholt.lock")"
grep -qF "varnholt: $folder/varnholt.lock was a symbolic link to $work/outside/made.lock; it is replaced by a plain file" \
  "$game_log" || fail "the link replaced was not said:" "$game_log"
varnholt_stop_game
echo "a link in the lock's place: replaced by a plain file, said, nothing made outside"

# A folder that cannot hold a lock (every lock refused, as on a file system
# without locks) is played on, with a line on stderr: never taken for a
# folder in use.
if strace -o /dev/null true 2> /dev/null; then
  status=0
  timeout 120 env -u DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=none \
    strace -f -o /dev/null -e trace=flock -e inject=flock:error=ENOLCK \
    "$bin/varnholt" --no-splash-hold --quit-after-frames 60 > "$work/no_locks.log" 2>&1 || status=$?
  [ "$status" = 0 ] || fail "a folder without locks ended the game with status $status:" "$work/no_locks.log"
  grep -qF "varnholt: $folder/varnholt.lock cannot be locked (No locks available); a second copy of the game on this player folder is not stopped" \
    "$work/no_locks.log" || fail "a folder without locks was not said:" "$work/no_locks.log"
  echo "a folder that cannot hold a lock: played on, said on stderr"
else
  echo "no strace that can trace here: the folder without locks is left out"
fi

# The player folder replaced under a running game (moved away and a copy
# put in its place, as a restore or a sync tool does): a second copy starts
# on the copy and runs, as the first one's lock is on the moved folder. The
# first copy's close (its menu's Quit) must write nothing into the folder the
# second holds: it reports its options not saved (in its error box, shown
# and answered, and a line on stderr naming the file and why) and ends with
# status 1. The second copy then closes well.
varnholt_start_game
first=$game first_wid=$wid first_log=$game_log
switch_sound
tap 16 3
wait_menu
rm -rf "$folder.moved"
mv "$folder" "$folder.moved"
cp -a "$folder.moved" "$folder"
second_log=$work/second_on_the_copy.log
"$bin/varnholt" --no-splash-hold > "$second_log" 2>&1 &
game=$! game_log=$second_log
note_program "$game"
# The second copy's own window (the first one's has the same name).
wid=
for _ in $(seq 1200); do
  game_runs || fail "the second copy on the copy did not run:" "$second_log"
  wid=$(xdotool search --all --pid "$game" --name '^Varnholt' 2> /dev/null | head -n1 || true)
  [ -z "$wid" ] || break
  sleep 0.1
done
[ -n "$wid" ] || fail "the second copy on the copy opened no window:" "$second_log"
wait_menu
second=$game second_wid=$wid
before=$(folder_state)
game=$first wid=$first_wid game_log=$first_log
# The second copy's window stands over the first's, in the same place.
xdotool windowraise "$wid"
wait_menu
close_box=
shoot_close_box() {
  [ -n "$(error_box)" ] || return 0
  [ -z "$close_box" ] || fail "the first copy's error box came again after its OK:" "$game_log"
  shoot_error_box "$out/single_copy_close_box.png" || fail "the first copy's error box was not shown whole:" "$game_log"
  close_box=$out/single_copy_close_box.png
}
varnholt_quit_game shoot_close_box
[ "$game_status" = 1 ] || fail "the first copy ended with status $game_status, not 1:" "$game_log"
[ -n "$close_box" ] || fail "the first copy ended without showing its error box:" "$game_log"
grep -qF "$folder/UserSettings0.xml: the player folder $folder was put in place of the one this game locked, and another copy of the game holds it, so it is not saved" \
  "$game_log" || fail "the first copy's stderr does not say why its options were not saved:" "$game_log"
after=$(folder_state)
[ "$after" = "$before" ] ||
  fail "the first copy wrote into the folder the second holds: $(diff <(echo "$before") <(echo "$after"))" "$game_log"
game=$second wid=$second_wid game_log=$second_log
varnholt_stop_game
rm -rf "$folder.moved"
echo "a folder replaced under a running game: the second copy on it ran, the first wrote nothing there and said so"

# A game killed outright leaves no lock behind.
varnholt_start_game
signal_program KILL "$game"
{ wait "$game"; } 2> /dev/null || true
varnholt_launch_game after_kill.log
wait_menu
varnholt_stop_game
echo "after a kill -9 the next start ran to its menu"
INSIDE

xvfb_run fixture "$work/inside.sh" "$here" "$bin" "$out" || { echo "the single copy run failed" >&2; exit 1; }
