#!/usr/bin/env bash
# A closed terminal ends the game as a close does. The real game runs under
# Xvfb with a users list; at its menu the sound is switched off in the
# options, and then it is sent the hang-up (SIGHUP) that the system sends when
# the terminal it was started from is closed, or a termination request
# (SIGTERM) as before. Each time the game must end with status 0 and its
# options must be saved. The hang-up is sent once more with the game's stderr
# a pipe whose reader has gone, as after a terminal closed under
# `scripts/play.sh | ...`: the line the close then writes (a damaged settings
# file kept aside) fails, and the game still saves and ends with status 0.
# Last, the game runs in a terminal of its own (script's pseudo-terminal)
# under a shell that passes the hang-up on to it, as an interactive shell
# does to its jobs, and that terminal is closed: the system hangs it up, the
# game's lines to it fail, and the game saves and ends with status 0 all the
# same. And a game started as nohup starts it, the hang-up ignored, keeps it
# ignored: sent the hang-up, it plays on (it takes two clicks after it), and a
# termination request then ends it as before.
#
#   tools/varnholt_run/hang_up.sh [BIN_DIR] [OUT_DIR]
#
# Saves hang_up_options_<how>.png (the options before the signal) in OUT_DIR,
# and hang_up_after_HUP_ignored.png (the options after the ignored hang-up).
# Needs xvfb, xauth, xdotool and ImageMagick (scripts/packages.d/); without
# them it ends with status 77 (skipped).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/game_under_xvfb.sh"
varnholt_run_setup "${1:-}" "${2:-$(cd "$here/../.." && pwd)/build/hang_up}"
# The player's folder as a later start finds it: one user, the sound on; with
# a settings file cut short when stderr loses its reader, so that the close
# has a line to write there (the damaged file kept aside). $how is the run's.
fixture() {
  new_data_home
  write_one_player "$folder"
  case $how in
    HUP_without_stderr | terminal_closed) cut_short "$folder/UserSettings0.xml" ;;
  esac
}
# cut_short FILE: the settings file FILE without its closing "</root>"; fails
# when it does not end in one, as the file would then not be cut short.
cut_short() {
  local text
  text=$(< "$1")
  [[ $text == *"</root>" ]] || { echo "$1 does not end in </root> to be cut short: $text" >&2; exit 1; }
  printf '%s' "${text%"</root>"}" > "$1"
}

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
source "$1/game_under_xvfb.sh"
bin=$2; out=$3; how=$4
folder=$XDG_DATA_HOME/varnholt
game_log=$work/game_$how.log
fail() { echo "$how: $1" >&2; grep -v ALSA "$game_log" >&2 || true; exit 1; }

if [ "$how" = HUP_without_stderr ]; then
  # The game's output goes through a pipe to the log, whose reader is
  # stopped once the game is at its menu.
  mkfifo "$work/output"
  cat "$work/output" > "$game_log" &
  reader=$!
  note_program "$reader"
  "$bin/varnholt" --no-splash-hold > "$work/output" 2>&1 &
  game=$!
  note_program "$game"
  wid=$(wait_for_window "Varnholt" "$game" "$game_log")
elif [ "$how" = terminal_closed ]; then
  # The shell leaves the game's pid and, at its end, its status in files.
  cat > "$work/shell.sh" << 'SHELL'
trap 'kill -HUP "$game" 2> /dev/null' HUP
"$1" --no-splash-hold &
game=$!
echo "$game" > "$2/terminal_game"
status=0
wait "$game" || status=$?
# A hang-up passed on ends the wait early: the game's own end comes later.
while kill -0 "$game" 2> /dev/null; do
  status=0
  wait "$game" || status=$?
done
echo "$status" > "$2/terminal_status"
SHELL
  # What the game writes to its terminal, script copies to the log while the
  # terminal lasts: an end for want of a display is seen there.
  script -qec "bash $(printf '%q' "$work/shell.sh") $(printf '%q' "$bin/varnholt") $(printf '%q' "$work")" /dev/null \
    < /dev/null > "$game_log" 2>&1 &
  terminal=$!
  note_program "$terminal"
  # Up to the signal the waits look at the terminal, which lasts as long as
  # the game and, once ended, has copied all of the game's output to the log.
  game=$terminal
  wait_for 30 "the game in its terminal" '[ -s "$work/terminal_game" ]'
  in_terminal=$(cat "$work/terminal_game")
  note_program "$in_terminal"
  wid=$(wait_for_window "Varnholt" "$game" "$game_log")
elif [ "$how" = HUP_ignored ]; then
  # nohup runs the game itself (the same process) with the hang-up ignored.
  nohup "$bin/varnholt" --no-splash-hold > "$game_log" 2>&1 &
  game=$!
  note_program "$game"
  wid=$(wait_for_window "Varnholt" "$game" "$game_log")
else
  varnholt_launch_game "game_$how.log"
fi
wait_menu
switch_sound
cp "$work/now.png" "$out/hang_up_options_$how.png"
if [ "$how" = HUP_without_stderr ]; then
  signal_program TERM "$reader"
  wait "$reader" 2> /dev/null || true
fi

if [ "$how" = terminal_closed ]; then
  # The terminal's only holder ends: the system hangs the terminal up.
  signal_program KILL "$terminal"
  wait "$terminal" 2> /dev/null || true
  game=$in_terminal
elif [ "$how" = HUP_ignored ]; then
  signal_program HUP "$game"
  # A hang-up heard becomes a close at the game's next look at its queue;
  # two clicks taken after the signal (the sound on, then off again) are two
  # such looks, and the game must still run.
  read -r box_x box_y < <(sound_box_xy)
  for _ in 1 2; do
    click "$box_x" "$box_y" || { process_running "$game" && exit 1; fail "the hang-up ended a game started with it ignored (nohup)"; }
  done
  cp "$work/now.png" "$out/hang_up_after_$how.png"
  program_ended "$game" "$game_log" || fail "the hang-up ended a game started with it ignored (nohup)"
  signal_program TERM "$game"
else
  signal_program "${how%%_*}" "$game"
fi
deadline=$((SECONDS + 60))
while process_running "$game" && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
if process_running "$game"; then
  signal_program KILL "$game"
  fail "the game did not end within a minute of the signal"
fi
if [ "$how" = terminal_closed ]; then
  # The game is the shell's child: the shell tells its status.
  for _ in $(seq 100); do [ -s "$work/terminal_status" ] && break; sleep 0.1; done
  display_lost "$game_log"
  [ -s "$work/terminal_status" ] || fail "the shell in the terminal did not tell the game's status"
  status=$(cat "$work/terminal_status")
else
  program_exit "$game" "$game_log"
  status=$program_status
fi
[ "$status" = 0 ] || fail "the game ended with status $status, not 0"
grep -q 'sound value="false"' "$folder/UserSettings0.xml" ||
  fail "the options were not saved: $(cat "$folder/UserSettings0.xml")"
if [ "$how" = HUP_without_stderr ] || [ "$how" = terminal_closed ]; then
  [ -f "$folder/UserSettings0.xml.bad" ] || fail "the damaged settings file was not kept aside: $(ls -A "$folder")"
fi
echo "$how: status 0, the options saved"
INSIDE

for how in HUP TERM HUP_without_stderr terminal_closed HUP_ignored; do
  xvfb_run fixture "$work/inside.sh" "$here" "$bin" "$out" "$how" || { echo "the $how run failed" >&2; exit 1; }
done
