#!/usr/bin/env bash
# A termination request ends the game whatever error box it shows. Under
# Xvfb, for each of SIGTERM, SIGINT and SIGHUP in a run of its own, with a
# player folder that takes no more bytes (a file-size limit of 0, as on a
# full disk):
# - a second copy of the game started on the folder a running copy holds
#   shows its box before any window of its own; sent the signal then, it
#   must end with status 3, as after the box's OK;
# - the running copy is quit from its menu, and its close, which cannot
#   save, shows its box; sent the signal then, it must end with status 1, as
#   after the box's OK;
# - another copy, sent the signal at its menu (a close the system asked
#   for), must end without showing a box, with the box's text on stderr
#   and status 1, and, where strace can trace it, without starting the
#   process SDL would show the box from.
# Each box must go from the screen with its game, and no process of the
# game's (SDL shows the box from one) may be left; the way SDL tries next
# once its box on X has ended (zenity, here a stand-in that notes its start)
# must never start. In the hang-up's run the close's box is ended with no
# process descriptor to be had (strace refuses them, where it can trace). A copy must end within
# 10 s of the signal (it takes well under a second; the times are printed).
#
#   tools/varnholt_run/signal_ends_box.sh [BIN_DIR] [OUT_DIR]
#
# Saves signal_box_<when>_<signal>.png, each box before its signal, in
# OUT_DIR. Needs xvfb, xauth, xdotool, xwininfo and ImageMagick
# (scripts/packages.d/); without them it ends with status 77 (skipped).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/game_under_xvfb.sh"
varnholt_run_setup "${1:-}" "${2:-$(cd "$here/../.." && pwd)/build/signal_ends_box}" xwininfo
fixture() {
  new_data_home
  write_one_player "$folder"
}

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
source "$1/game_under_xvfb.sh"
bin=$2; out=$3; signal=$4
folder=$XDG_DATA_HOME/varnholt
# What went wrong is told and counted; the run goes on to the next step, so
# that one run shows every step that fails.
problems=0
problem() { echo "$signal: $1" >&2; problems=$((problems + 1)); }

# SDL's other way of showing a box, which it tries once its box on X has
# ended (as the signal ends it): zenity. Where zenity is installed it would
# show the box again, and the game would wait for its answer. This one notes
# its start and waits as a box does, for a while: no process that SDL forks
# after the signal may come so far.
mkdir -p "$work/other_box"
cat > "$work/other_box/zenity" <<'ZENITY'
#!/bin/sh
echo "$$" >> "$(dirname "$0")/started"
exec sleep 30
ZENITY
chmod +x "$work/other_box/zenity"
export PATH=$work/other_box:$PATH

# launch_full LOG: starts the game on the folder with writes that cannot grow
# a file (the signal that would end it ignored, so each write fails as on a
# full disk; SIGINT at its default, as a subshell leaves it); its output goes
# through a pipe, which the limit does not touch, to LOG.
launch_full() {
  game_log=$work/$1
  rm -f "$work/output_$1"
  mkfifo "$work/output_$1"
  cat "$work/output_$1" > "$game_log" &
  reader=$!
  ( trap '' XFSZ; ulimit -f 0; exec "$bin/varnholt" --no-splash-hold ) > "$work/output_$1" 2>&1 &
  game=$!
  note_program "$game"
  wid=$(wait_for_window "Varnholt" "$game" "$game_log")
}

# box_up WHAT: waits up to a minute for the error box of the game ($game)
# and its process, which it notes as box_process, and shoots the box.
box_up() {
  local _
  box_process=
  for _ in $(seq 600); do
    program_ended "$game" "$game_log" || { problem "$1: the game ended before its box showed"; return 1; }
    if [ -n "$(error_box)" ]; then
      box_process=$(game_children "$game" | head -n1)
      [ -n "$box_process" ] && break
    fi
    sleep 0.1
  done
  [ -n "$box_process" ] || { problem "$1: no box came within a minute"; return 1; }
  note_program "$box_process"
  import_window "$(error_box)" "$out/signal_box_$1_$signal.png" 2> /dev/null || true
}

# signal_ends GAME_STATUS WHAT: sends the signal to the game ($game) and
# waits up to 10 s for its end, which must come with GAME_STATUS, with its
# box (box_process, if any) gone from the screen and no process of it left.
# A game still waiting after that has its box answered and ends.
signal_ends() {
  local start ms _
  start=$(date +%s%N)
  signal_program "$signal" "$game"
  while process_running "$game" && [ $((($(date +%s%N) - start) / 1000000)) -lt 10000 ]; do sleep 0.01; done
  ms=$((($(date +%s%N) - start) / 1000000))
  if process_running "$game"; then
    problem "$2: the game still ran 10 s after the signal"
    answer_error_box
    await_game_end
  else
    echo "$signal, $2: the game ended $ms ms after the signal"
    program_exit "$game" "$game_log"
    game_status=$program_status
  fi
  [ "$game_status" = "$1" ] || problem "$2: the game ended with status $game_status, not $1"
  if [ -e "$work/other_box/started" ]; then
    problem "$2: SDL's next way of showing the box (zenity) started after the signal"
    rm -f "$work/other_box/started"
  fi
  if [ -n "${box_process:-}" ]; then
    # The X server takes the box's window down as soon as its process ends.
    for _ in $(seq 50); do process_running "$box_process" || [ -n "$(error_box)" ] || break; sleep 0.1; done
    [ -z "$(error_box)" ] || problem "$2: the box stayed on the screen"
    if process_running "$box_process"; then
      problem "$2: the box's process $box_process was left running"
      signal_program KILL "$box_process"
    fi
  fi
}

# The box before any window: a second copy on the folder the first holds.
launch_full first.log
first=$game first_log=$game_log first_wid=$wid first_reader=$reader
wait_menu
game_log=$work/second.log
# In a subshell: bash starts a plain background command with SIGINT
# ignored, which the game would keep ignored.
( exec "$bin/varnholt" --no-splash-hold ) > "$game_log" 2>&1 &
game=$!
note_program "$game"
if box_up before_window; then
  ! xdotool search --all --pid "$game" --name '^Varnholt' > /dev/null 2>&1 || problem "the second copy opened a window"
  signal_ends 3 "the second copy's box, before any window"
else
  await_game_end
fi
grep -qF "The game is already running with the player folder:" "$game_log" ||
  problem "the second copy's stderr does not say why it ended: $(tr '\n' '|' < "$game_log")"

# The box of a close the player asked for, which cannot save.
game=$first game_log=$first_log wid=$first_wid
eval "$(xdotool getwindowgeometry --shell "$wid")"
tap_only 1 10
if box_up close; then
  # In the hang-up's run the game is refused every process descriptor
  # (strace, where it can trace, makes each open fail as when none is left):
  # the box's process must be ended all the same.
  refused=
  if [ "$signal" = HUP ] && strace -o /dev/null true 2> /dev/null; then
    refused=$work/refused_descriptors
    strace -f -e trace=pidfd_open -e inject=pidfd_open:error=EMFILE -o "$refused" -p "$game" \
      2> "$work/refused.err" &
    refuser=$!
    note_program "$refuser"
    wait_for 60 "strace's hold on the game" "grep -q attached '$work/refused.err'"
  fi
  signal_ends 1 "the close's box"
  if [ -n "$refused" ]; then
    wait "$refuser" || true
    grep -q 'pidfd_open(.*INJECTED' "$refused" ||
      problem "the close's box: the game was not refused a process descriptor: $(tr '\n' '|' < "$refused")"
  fi
else
  await_game_end
fi
wait "$first_reader" # the log, complete once the game's end closed the pipe

# A close the signal asks for writes the box's text to stderr alone. SDL
# shows a box from a process of its own, which the game would end at once
# after the signal: a box shown for a moment only, or not yet drawn, would
# escape a look for its window. So where strace can trace, the game's
# forks are traced from before the signal: none may start a process.
launch_full third.log
wait_menu
forks=
if strace -o /dev/null true 2> /dev/null; then
  forks=$work/forks_$signal
  strace -f -e trace=fork,vfork,clone,clone3 -o "$forks" -p "$game" 2> "$work/strace_$signal.err" &
  tracer=$!
  note_program "$tracer"
  wait_for 60 "strace's hold on the game" "grep -q attached '$work/strace_$signal.err'"
fi
start=$(date +%s%N)
signal_program "$signal" "$game"
deadline=$((SECONDS + 60))
while process_running "$game" && [ "$SECONDS" -lt "$deadline" ]; do
  if [ -n "$(error_box)" ]; then
    problem "a close the signal asked for showed its error box"
    answer_error_box
  fi
  sleep 0.05
done
await_game_end
wait "$reader"
if [ -n "$forks" ]; then
  wait "$tracer" || true
  # A thread is a clone with CLONE_THREAD; anything else is a process.
  started=$(grep -E '(fork|clone3?)\(' "$forks" | grep -v CLONE_THREAD || true)
  [ -z "$started" ] || problem "a close the signal asked for started a process (its error box's): $started"
else
  echo "no strace that can trace here: a box started and ended at once would go unseen"
fi
echo "$signal, a close it asked for: the game ended $((($(date +%s%N) - start) / 1000000)) ms after the signal"
[ "$game_status" = 1 ] || problem "a close it asked for ended with status $game_status, not 1"
grep -A1 -xF "Orrindale: Your options could not be saved." "$game_log" |
  grep -qF "$folder/UserSettings0.xml: it could not be saved" ||
  problem "a close it asked for did not say on stderr what its box would: $(tr '\n' '|' < "$game_log")"
exit $((problems > 0))
INSIDE

failed=
for signal in TERM INT HUP; do
  xvfb_run fixture "$work/inside.sh" "$here" "$bin" "$out" "$signal" || failed+=" $signal"
done
[ -z "$failed" ] || { echo "failed for:$failed" >&2; exit 1; }
echo "every signal ended the game at once whatever box it showed; boxes in $out"
