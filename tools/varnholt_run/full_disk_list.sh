#!/usr/bin/env bash
# A later start of the real game under Xvfb with users.txt missing (a sync
# conflict, a clean-up) on a full disk: the player folder holds the game's
# own caches alone, on a small tmpfs filled to its last byte. The start goes
# on to the menu with "Player 1" (its name drawn as a start with that user in
# the list draws it), and its stderr names users.txt, which it could not
# write; a game is played (an easy game, a tower built); then the disk gets
# room again and the close ends with status 0, having written users.txt with
# "Player 1", the one and active user.
# Then a game killed while its error box shows must leave no process and
# lock nobody out. From that folder, each game in a session of its own
# (setsid), so that its processes, SDL's box among them, are found by their
# session: the disk filled again, the sound turned off (the close has options
# to save) and Quit; once the close's box "Your options could not be saved."
# is up, the game is sent SIGKILL, or SIGTERM and SIGKILL 30 ms after it. No
# process of its session may run a second after (the kernel ends them at
# once; the times are printed), its box must go from the screen, and the
# next start, with room on the disk, must reach the menu. A second copy,
# started then, is killed the same two ways while its box ("already
# running") shows: the same holds.
#
#   tools/varnholt_run/full_disk_list.sh [BIN_DIR] [OUT_DIR]
#
# The tmpfs is mounted in a mount namespace of the script's own (unshare), so
# it goes when the script ends whatever ends it; where this machine allows
# neither, the script ends with status 77 (skipped). Saves full_disk_menu.png,
# full_disk_game.png and full_disk_kill_box.png (the close's box before its
# kill) in OUT_DIR. Needs xvfb, xauth, xdotool and
# ImageMagick (scripts/packages.d/), else the same.
if [ -z "${VARNHOLT_OWN_MOUNTS:-}" ]; then
  for user in "" -r; do
    ! unshare $user -m --propagation private true 2> /dev/null ||
      VARNHOLT_OWN_MOUNTS=1 exec unshare $user -m --propagation private bash "$0" "$@"
  done
  echo "skipped: this machine gives the script no mount namespace of its own (unshare -m)" >&2
  exit 77
fi
here=$(cd "$(dirname "$0")" && pwd)
source "$here/game_under_xvfb.sh"
varnholt_run_setup "${1:-}" "${2:-$(cd "$here/../.." && pwd)/build/full_disk_list}"
disk=$work/disk
mkdir -p "$disk"
if ! mount -t tmpfs -o size=8m tmpfs "$disk" 2> "$work/mount.err"; then
  echo "skipped: a tmpfs cannot be mounted here: $(cat "$work/mount.err")" >&2
  exit 77
fi
trap 'umount "$disk" 2> /dev/null; rm -rf "$work"' EXIT

# The start with "Player 1" in the list, whose caches and menu the full disk
# run starts from and is compared with.
prep_fixture() {
  new_data_home
  write_one_user "$folder"
}
# The folder of that start on the tmpfs, its caches alone, and the tmpfs
# filled.
full_fixture() {
  find "$disk" -mindepth 1 -delete
  export XDG_DATA_HOME=$disk/data
  folder=$XDG_DATA_HOME/varnholt
  mkdir -p "$folder"
  cp -a "$prep/data/varnholt/." "$folder/"
  rm -f "$folder/users.txt" "$folder"/UserSettings*.xml "$folder/varnholt.lock"
  cp "$prep/menu.png" "$run/prep_menu.png"
  dd if=/dev/zero of="$disk/filler" bs=4k 2> /dev/null || true
}

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
source "$1/game_under_xvfb.sh"
bin=$2; out=$3; part=$4; disk=$5
fail() { echo "$*" >&2; exit 1; }
if [ "$part" = prep ]; then
  varnholt_start_game
  shot menu
  varnholt_stop_game
  exit 0
fi

if [ "$part" = kill ]; then
  # The kills. What is wrong is told and counted, and the run goes on, so one
  # run shows every step that fails.
  problems=0
  problem() { echo "$*" >&2; problems=$((problems + 1)); }
  fill() { dd if=/dev/zero of="$disk/filler" bs=4k 2> /dev/null || true; }
  stderr_of() { grep -v ALSA "$1" | tr '\n' '|'; }
  # session_processes SID: the processes of that session that have not ended
  # (a zombie has), "PID NAME" a line; read by the shell itself, so a look
  # costs no process.
  session_processes() {
    local sid=$1 stat line pid
    for stat in /proc/[0-9]*/stat; do
      { read -r line < "$stat"; } 2> /dev/null || continue
      pid=${stat#/proc/}
      pid=${pid%/stat}
      # After the name: the state, the parent, the group, the session.
      set -- ${line##*) }
      [ "$4" = "$sid" ] && [ "$1" != Z ] && [ "$1" != X ] && echo "$pid ${line#*(}" | sed 's/).*//'
    done
    return 0
  }
  # end_session SID: kills what is left of that session (a box a killed game
  # left, a start refused for it), so the next steps start clean.
  end_session() {
    local pid _
    while read -r pid _; do
      note_program "$pid"
      signal_program KILL "$pid"
    done < <(session_processes "$1")
  }
  now_ms() { local t=$EPOCHREALTIME; echo $((${t/[.,]/} / 1000)); }

  # start_alone LOG: starts the game in a session of its own (setsid), so that
  # whatever process of the game's is left is found by its session (its id,
  # $game), and waits for its menu. A start that is refused ("already
  # running") or ends is told, and what is left of it and of the session
  # `last` (the game killed before) is ended, and it starts again.
  start_alone() {
    local attempt _
    for attempt in 1 2; do
      game_log=$work/$1
      setsid "$bin/varnholt" --no-splash-hold > "$game_log" 2>&1 &
      game=$!
      note_program "$game"
      wid=
      for _ in $(seq 1200); do
        grep -q "already running" "$game_log" && break
        process_running "$game" || break
        wid=$(xdotool search --all --pid "$game" --name '^Varnholt' 2> /dev/null | head -n1 || true)
        [ -z "$wid" ] || break
        sleep 0.1
      done
      if [ -n "$wid" ]; then
        [ "$(session_processes "$game" | awk -v g="$game" '$1 == g')" ] ||
          fail "the game ($game) does not lead a session of its own: setsid did not start it in place"
        wait_menu
        return 0
      fi
      problem "$1: the start with the disk freed was refused: $(stderr_of "$game_log")"
      end_session "$game"
      end_session "${last:-none}"
      wait "$game" 2> /dev/null || true
    done
    fail "$1: no start reached the menu"
  }

  # box_up WHAT: waits up to a minute for the game's error box and its
  # process (a second process in the game's session).
  box_up() {
    local _
    for _ in $(seq 600); do
      program_ended "$game" "$game_log" || fail "$1: the game ended before its box showed"
      [ -n "$(error_box)" ] && [ "$(session_processes "$game" | wc -l)" -ge 2 ] && return 0
      sleep 0.1
    done
    fail "$1: no box came within a minute"
  }

  # killed HOW WHAT: kills the game ($game) as HOW says (KILL alone, or TERM
  # and KILL 30 ms after it) while its box shows; within a second no process
  # of its session may run, and its box must go from the screen.
  killed() {
    local how=$1 what=$2 start ms left _
    echo "$what, killed by $how, while these run: $(session_processes "$game" | tr '\n' ',')"
    start=$(now_ms)
    if [ "$how" = KILL ]; then
      signal_program KILL "$game"
    else
      signal_program TERM "$game"
      read -r -t 0.03 -u "$quiet" _ || true
      signal_program KILL "$game"
    fi
    while left=$(session_processes "$game") && [ -n "$left" ] && [ $(($(now_ms) - start)) -lt 10000 ]; do
      sleep 0.01
    done
    ms=$(($(now_ms) - start))
    if [ -n "$left" ]; then
      problem "$what, killed by $how: processes of the game's still ran 10 s after: $(echo "$left" | tr '\n' ',')"
    elif [ "$ms" -gt 1000 ]; then
      problem "$what, killed by $how: the last process of the game's ended $ms ms after, not within a second"
    else
      echo "$what, killed by $how: no process of the game's ran $ms ms after"
    fi
    program_exit "$game" "$game_log"
    # The X server takes a window down as soon as its process has ended.
    for _ in $(seq 50); do [ -n "$(error_box)" ] || break; sleep 0.1; done
    [ -z "$(error_box)" ] || problem "$what, killed by $how: the box stayed on the screen"
    last=$game
  }

  # A wait of 30 ms without a process: a read from a FIFO nobody writes.
  mkfifo "$work/quiet"
  exec {quiet}<> "$work/quiet"

  # The close's box, "Your options could not be saved.", on a full disk: the
  # sound turned off, so the close has options to save, then Quit. Killed, the
  # game must leave no process and lock nobody out: the next start, with room
  # on the disk, reaches the menu.
  rm -f "$disk/filler"
  start_alone first.log
  for how in KILL TERM_KILL; do
    fill
    switch_sound
    tap 16 3
    wait_until "menu_$how" 30 is_menu
    tap_only 1 10
    box_up "the close's box"
    grep -qxF "Orrindale: Your options could not be saved." "$game_log" ||
      fail "the close shows another box than that of the options: $(stderr_of "$game_log")"
    [ "$how" != KILL ] || import_window "$(error_box)" "$out/full_disk_kill_box.png" 2> /dev/null || true
    killed "$how" "the close's box"
    rm -f "$disk/filler"
    start_alone "after_$how.log"
    end_session "$last"
  done

  # A second copy's box ("already running", before any window of its own),
  # with the first copy at its menu.
  first=$game first_log=$game_log
  for how in KILL TERM_KILL; do
    game_log=$work/second_$how.log
    setsid "$bin/varnholt" --no-splash-hold > "$game_log" 2>&1 &
    game=$!
    note_program "$game"
    box_up "the second copy's box"
    killed "$how" "the second copy's box"
    end_session "$last"
  done

  game=$first game_log=$first_log
  varnholt_close_game
  [ "$game_status" -eq 0 ] || problem "the last close ended with status $game_status: $(stderr_of "$game_log")"
  exit $((problems > 0))
fi

# The start, to its menu; an error box is answered as a player would.
varnholt_launch_game
box=
for _ in $(seq 600); do
  process_running "$game" || break
  if [ -n "$(error_box)" ]; then
    box=1
    answer_error_box
  fi
  ! { shot menu 2> /dev/null && is_menu menu; } || break
  sleep 0.2
done
if ! process_running "$game"; then
  program_exit "$game" "$work/game.log"
  fail "the start on the full disk ended with status $program_status${box:+ after an error box}; its stderr: $(grep -v ALSA "$work/game.log" | tr '\n' '|')"
fi
is_menu menu || fail "the start on the full disk reached no menu within two minutes"
wait_menu
cp "$work/now.png" "$out/full_disk_menu.png"
same_region "$work/prep_menu.png" "$work/now.png" 220x30+130+44 ||
  fail "the menu does not name Player 1 as a start with that user in the list does: $out/full_disk_menu.png"
grep -q 'users\.txt' "$work/game.log" ||
  fail "stderr does not say that users.txt could not be written: $(grep -v ALSA "$work/game.log" | tr '\n' '|')"

# The game plays.
easy_game_with_a_tower
cp "$work/game.png" "$out/full_disk_game.png"
tap 2 1
wait_until menu 30 is_menu

# Room again, then the close.
rm -f "$disk/filler"
varnholt_close_game
[ "$game_status" -eq 0 ] ||
  fail "the close ended with status $game_status; stderr: $(grep -v ALSA "$work/game.log" | tr '\n' '|')"
INSIDE

xvfb_run prep_fixture "$work/inside.sh" "$here" "$bin" "$out" prep "$disk" || { echo "the start with Player 1 listed failed" >&2; exit 1; }
prep=$run
xvfb_run full_fixture "$work/inside.sh" "$here" "$bin" "$out" full "$disk" || { echo "failed: the start on a full disk (shots in $out)" >&2; exit 1; }
# The list the close wrote.
users_in "$folder/users.txt" > "$work/users" 2> /dev/null ||
  { echo "after the close, users.txt is no whole list: $(head -c 160 "$folder/users.txt" 2> /dev/null | tr '\000\n' '.|')" >&2; exit 1; }
id=$(awk '$1 == "user" && $3 == "Player" && $4 == "1" && NF == 4 { print $2 }' "$work/users")
if [ "$(grep -c '^user ' "$work/users")" != 1 ] || [ -z "$id" ] || ! grep -qx "active $id" "$work/users"; then
  echo "after the close, users.txt does not hold Player 1 alone, active: $(tr '\n' '|' < "$work/users")" >&2
  exit 1
fi
# The kills start from the folder that close left.
saved=$work/after_full
cp -a "$disk/data" "$saved"
kill_fixture() {
  find "$disk" -mindepth 1 -delete
  export XDG_DATA_HOME=$disk/data
  folder=$XDG_DATA_HOME/varnholt
  cp -a "$saved" "$XDG_DATA_HOME"
}
xvfb_run kill_fixture "$work/inside.sh" "$here" "$bin" "$out" kill "$disk" ||
  { echo "failed: a game killed under its error box (shots in $out)" >&2; exit 1; }
echo "a start on a full disk with no users list played, and its close wrote the list; a game killed under" \
  "either box left no process and locked nobody out; shots in $out"
