# Sourced by the scripts that run one of our programs on a virtual X display
# (Xvfb), drive it with xdotool and take screenshots. It only defines
# functions; a script starts with
#
#   source "$(dirname "$0")/../xvfb_session.sh"
#   xvfb_begin "${1:-}" xdotool import
#
# and then has $top (the source tree), $bin (the programs: the given folder,
# else build/bin) and $work (a temporary folder, removed when the script
# ends). A tool it names that is not installed, or a missing Xvfb or xauth,
# ends the script with status 77, which CTest reports as a skipped test.
#
# The rules a script follows, so that a run fails only for a fault of ours:
#
# 1. Displays start here and nowhere else: xvfb_run, or tools/on_xvfb.sh for a
#    single command. Each server runs with -noreset: an X server that resets
#    when its last client leaves refuses the clients that connect meanwhile,
#    and a short-lived client (xdotool, import) that leaves just before the
#    program connects then costs the program its display.
# 2. What a run starts from is built by its fixture: `xvfb_run FIXTURE SCRIPT
#    ARG...` makes a fresh folder $run for each attempt and runs the command
#    FIXTURE (":" for none) before SCRIPT runs on the display. The
#    fixture puts everything the attempt reads or changes (the player folder,
#    copies of the install, files) under $run, or copies it there from the
#    folder of an earlier run ("$run" saved by the caller); SCRIPT writes
#    there too, and the caller reads what the run left from $run afterwards.
#    A retry thus never starts from what a lost attempt left.
# 3. A program on the display writes its output to a log, and every end of
#    it is looked at through program_ended (while waiting: wait_for_window
#    with the program's pid and log, shot_until with shot_pid and shot_log
#    set, the game's waits) or program_exit (its exit status): an end for
#    want of a display sends the attempt to the retry instead of failing the
#    run or, worse, passing it. Only a program that is meant to lose its
#    display (window_killed.sh) or that runs without one (SDL's dummy
#    driver) is waited for plainly.
# 4. Wait for what you check (wait_for_window, shot_until, a probe), never for
#    a fixed time.
# 5. A script is registered with varnholt_script_test in the CMakeLists.txt of
#    its tests/ folder.

xvfb_session_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# xvfb_begin BIN_DIR TOOL...
xvfb_begin() {
  set -euo pipefail
  local tool
  for tool in Xvfb xauth mcookie "${@:2}"; do
    if ! command -v "$tool" > /dev/null 2>&1; then
      echo "skipped: $tool is not installed (scripts/packages.d/)" >&2
      exit 77
    fi
  done
  top=$(cd "$xvfb_session_dir/.." && pwd)
  bin=$(cd "${1:-$top/build/bin}" && pwd)
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  # SDL must open a real window on the virtual display, whatever the caller's
  # environment says.
  unset SDL_VIDEODRIVER
}

# xvfb_display DIR COMMAND...: runs COMMAND on a display of its own, 640 x
# 560 unless the script set xvfb_size (WxH, such as 800x600, before
# xvfb_run), and leaves its status; the server's files (its cookie, its
# output) go to DIR. The server picks a free display number itself (-displayfd), so
# parallel runs never race for one, and it writes that number only once it
# takes connections, so the command never meets a server still starting. A
# server that does not come up ends it with status 97 (another attempt).
xvfb_display() {
  local dir=$1 cookie server display="" status=0
  shift
  cookie=$(mcookie)
  # The server takes every cookie of its file, whatever display an entry
  # names; a client looks its own up by the display's number, which is known
  # once the server has picked it.
  : > "$dir/xauthority"
  xauth -q -f "$dir/xauthority" add :0 . "$cookie"
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "${xvfb_size:-640x560}x24" -auth "$dir/xauthority" \
    3> "$dir/xvfb.display" > "$dir/xvfb.log" 2>&1 &
  server=$!
  note_program "$server"
  # The number, ended by a newline, is written in one go.
  until { read -r display < "$dir/xvfb.display"; } 2> /dev/null; do
    if ! process_running "$server"; then
      wait "$server" 2> /dev/null || true
      echo "xvfb_display: the X server did not start:" >&2
      cat "$dir/xvfb.log" >&2
      return 97
    fi
    sleep 0.05
  done
  xauth -q -f "$dir/xauthority" add ":$display" . "$cookie"
  DISPLAY=:$display XAUTHORITY=$dir/xauthority XVFB_PID=$server "$@" || status=$?
  signal_program TERM "$server"
  wait "$server" 2> /dev/null || true
  return "$status"
}

# xvfb_run FIXTURE SCRIPT ARG...: runs SCRIPT with bash on a fresh display,
# with these functions defined, after FIXTURE (a command of the caller, run
# with eval; ":" for none) has built what it starts from in a fresh folder
# $run (exported; the
# display's own files are in $run/.xvfb). An attempt whose program could not
# reach its display (program_ended, program_exit), or whose display did not
# come up, is given up: the next starts again from FIXTURE in another $run.
# Inside SCRIPT, $work is the attempt's folder $run and XVFB_PID the
# display's server.
xvfb_runs=0
xvfb_run() {
  local fixture=$1 script=$2 attempt status
  shift 2
  for attempt in 1 2 3; do
    xvfb_runs=$((xvfb_runs + 1))
    run=$work/run$xvfb_runs
    mkdir -p "$run/.xvfb"
    export run XVFB_DISPLAY_LOST=$run/.xvfb/display_lost
    eval "$fixture"
    status=0
    xvfb_display "$run/.xvfb" bash -c 'source "$0"; work=$run; script=$1; shift; source "$script" "$@"' \
      "$xvfb_session_dir/xvfb_session.sh" "$script" "$@" || status=$?
    # The loss is told by a file as well as by the status: a script may
    # reach exit 97 inside a command substitution or a subshell, whose
    # status the script's own checks then turn into another.
    [ "$status" -eq 97 ] || [ -e "$XVFB_DISPLAY_LOST" ] || return "$status"
    echo "xvfb_run: attempt $attempt lost its display; trying again from the fixture" >&2
    rm -rf "$run"
  done
  return 1
}

# A program's pid names it only while it runs: bash reaps an ended child at
# once, and on a busy machine its pid soon belongs to another process, such
# as the game of a test running beside, which a late kill would end. So a
# script notes each program it may signal (note_program PID, right after
# starting it) and signals it with signal_program SIGNAL PID, which sends
# nothing once that process is gone.
declare -A program_starts=()
# program_start PID: when that process started (its stat's 22nd field),
# empty when there is none.
program_start() {
  local line
  { read -r line < "/proc/$1/stat"; } 2> /dev/null || return 0
  # After the command's name: the state is the first field.
  set -- ${line##*) }
  echo "${20}"
}
note_program() { program_starts[$1]=$(program_start "$1"); }
signal_program() {
  local start=${program_starts[$2]:-}
  [ -n "$start" ] && [ "$(program_start "$2")" = "$start" ] || return 0
  kill "-$1" "$2" 2> /dev/null || true
}

# type_text TEXT [OPTION...]: types TEXT into the focused window with xdotool
# type and its OPTIONs. xdotool gives a character that the keyboard map has
# no key for a spare key only for the moment of its press; a program that
# reads the map after it was given back takes another character or none, and
# a burst of such characters loses some. So each such character first gets a
# key of its own (xmodmap, which the script names among its tools), kept for
# the rest of the display's life, as a keyboard layout with it would have.
type_text() {
  local text=$1 code keysym free
  shift
  for code in $(printf '%s' "$text" | iconv -f UTF-8 -t UTF-32BE | od -An -v -tx1 -w4 | tr -d ' ' | sort -u); do
    code=$((16#$code))
    [ "$code" -gt 127 ] || continue
    # X's keysym of a character: Latin-1 its own code, the rest Unicode's.
    keysym=$(printf '0x%04x' $((code < 256 ? code : 0x1000000 + code)))
    # Each list is read to its end: a reader that stops early would end
    # xmodmap by SIGPIPE, and a caller's pipefail would take that as a fault.
    xmodmap -pk | grep -w -- "$keysym" > /dev/null && continue
    free=$(xmodmap -pke | awk 'NF == 3 && $1 == "keycode" && !free { free = $2 } END { print free }')
    [ -n "$free" ] || { echo "type_text: the keyboard map has no free key" >&2; return 1; }
    xmodmap -e "keycode $free = $keysym"
  done
  xdotool type "$@" "$text"
}

# script_step: the line of the running script that led to the current call,
# as "LINE: TEXT" (the script's own frame, under every helper), for a failed
# wait to say which step it waited for.
script_step() {
  local frame="" i=0 next line file
  while next=$(caller "$i"); do frame=$next; i=$((i + 1)); done
  [ -n "$frame" ] || return 0
  line=${frame%% *}
  file=${frame#* * }
  echo "line $line of $(basename "$file"): $(sed -n "${line}{s/^ *//;p}" "$file" 2> /dev/null)"
}

# process_running PID: whether that process still runs (a child that has
# ended stays a zombie until it is waited for, and kill -0 still finds it).
process_running() {
  local line state
  # Read by the shell itself: a wait that looks often starts no process.
  { read -r line < "/proc/$1/stat"; } 2> /dev/null || return 1
  state=${line##*) }
  state=${state%% *}
  [ -n "$state" ] && [ "$state" != Z ]
}

# display_lost LOG: when that output says its program could not reach the
# display (never reached, or gone), says so and ends the whole script with
# status 97, so that xvfb_run tries again; returns otherwise.
display_lost() {
  grep -q -E 'cannot open the display|connection to the display was lost' "$1" 2> /dev/null || return 0
  echo "the program could not reach the display:" >&2
  cat "$1" >&2
  [ -z "${XVFB_DISPLAY_LOST:-}" ] || : > "$XVFB_DISPLAY_LOST"
  exit 97
}

# program_ended PID LOG: when that program has ended, says so with its output
# and fails; an end for want of a display goes to the retry (display_lost).
# Succeeds while the program runs.
program_ended() {
  process_running "$1" && return 0
  display_lost "$2"
  echo "the program ended before it was done with:" >&2
  cat "$2" >&2 2> /dev/null || true
  return 1
}

# program_exit PID LOG: waits for that program's end (give it a reason to
# end: it was asked to, or it ends by itself) and sets program_status to its
# exit status; an end for want of a display goes to the retry
# (display_lost), whatever status it had.
program_exit() {
  program_status=0
  wait "$1" || program_status=$?
  display_lost "$2"
}

# wait_for_window NAME [PID LOG]: prints the id of the first window whose title
# matches NAME, waiting up to 120 s (the machine may be busy); fails when none
# appears, at once when the program PID (its output in LOG) has ended. Give
# the program: one that could not reach the display then has the run try
# another display instead of waiting out the time.
wait_for_window() {
  local wid="" deadline=$((SECONDS + 120))
  while [ "$SECONDS" -lt "$deadline" ]; do
    wid=$(xdotool search --name "$1" 2> /dev/null | head -n1 || true)
    if [ -n "$wid" ]; then
      echo "$wid"
      return 0
    fi
    [ -z "${2:-}" ] || program_ended "$2" "$3" || return 1
    sleep 0.1
  done
  echo "no window named '$1' appeared" >&2
  return 1
}

# import_window WID ARG...: import -window WID ARG... (a shot of one window),
# failing at once instead of hanging when that window has gone: import then
# says so and waits for a window to be picked with the mouse, which nobody
# does. A shot takes a second or two on a busy machine; a minute ends it.
import_window() { timeout 60 import -window "$@"; }

# shot_until FILE TEST ARG...: takes shots of the whole display into FILE
# until `TEST ARG... FILE` succeeds, for up to 60 s (the machine may be busy);
# fails when it never does, at once when the program shot_pid (its output in
# shot_log), when set, has ended.
shot_until() {
  local file=$1 _
  shift
  for _ in $(seq 300); do
    if import -window root "$file" 2> /dev/null && "$@" "$file"; then
      return 0
    fi
    [ -z "${shot_pid:-}" ] || program_ended "$shot_pid" "$shot_log" || return 1
    sleep 0.2
  done
  echo "timed out waiting for: $*" >&2
  return 1
}

# region_mean W H X Y FX FILE: the mean of an ImageMagick fx expression over a
# region of a picture (0 when it cannot be read).
region_mean() {
  convert "$6" -crop "$1x$2+$3+$4" +repage -fx "$5" -format "%[fx:mean]" info: 2> /dev/null || echo 0
}

# region_above MIN W H X Y FX FILE and region_below MAX ...: whether that
# mean lies above MIN (below MAX); made for shot_until.
region_above() { awk -v a="$(region_mean "${@:2}")" -v b="$1" 'BEGIN { exit !(a > b) }'; }
region_below() { awk -v a="$(region_mean "${@:2}")" -v b="$1" 'BEGIN { exit !(a < b) }'; }

# same_region A B GEOMETRY: whether that part (WxH+X+Y) of two pictures is
# alike to the pixel; when not, says how many pixels differ and fails.
same_region() {
  local differ
  differ=$(region_differ "$@")
  [ "$differ" = 0 ] && return 0
  echo "$(basename "$1") and $(basename "$2") differ at $3: $differ pixels" >&2
  return 1
}

# region_differ A B GEOMETRY: how many pixels differ in that part of two
# pictures; -1, with a word on stderr, when either cannot be read.
# (ImageMagick's policy refuses to read pipes such as <(...), so the parts go
# through files.)
region_differ() {
  local parts differ=""
  parts=$(mktemp -d)
  if convert "$1" -crop "$3" +repage "$parts/a.png" && convert "$2" -crop "$3" +repage "$parts/b.png"; then
    # compare's status is 1 when the pictures differ: only its count matters.
    differ=$(compare -metric AE "$parts/a.png" "$parts/b.png" null: 2>&1 || true)
  fi
  rm -rf "$parts"
  if [[ "$differ" =~ ^[0-9.e+]+$ ]]; then
    echo "$differ"
  else
    echo "region_differ: cannot compare $3 of $1 and $2: $differ" >&2
    echo -1
  fi
}
