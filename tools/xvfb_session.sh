# Sourced by the scripts that run one of our programs on a virtual X display
# (Xvfb), drive it with xdotool and take screenshots. It only defines
# functions; a script starts with
#
#   source "$(dirname "$0")/../xvfb_session.sh"
#   xvfb_begin "${1:-}" xvfb-run xdotool import
#
# and then has $top (the source tree), $bin (the programs: the given folder,
# else build/bin) and $work (a temporary folder, removed when the script
# ends). A tool it names that is not installed ends the script with status 77,
# which CTest reports as a skipped test.

xvfb_session_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# xvfb_begin BIN_DIR TOOL...
xvfb_begin() {
  set -euo pipefail
  local tool
  for tool in "${@:2}"; do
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

# xvfb_run SCRIPT ARG...: runs SCRIPT with bash on a fresh 640 x 560 display,
# with these functions defined. A random first display number keeps parallel
# runs from racing for the same one; a display that does not answer before the
# script starts, or that its program could not reach (seen now and then among
# many parallel runs), is given up for another. The loss is told by a file
# (XVFB_DISPLAY_LOST) as well as by the status 97: xvfb-run ends with a status
# of its own when it cannot clean up after a server that went wrong.
xvfb_run() {
  local script=$1 attempt status
  shift
  export XVFB_DISPLAY_LOST=$work/.display_lost
  for attempt in 1 2 3; do
    status=0
    rm -f "$XVFB_DISPLAY_LOST"
    xvfb-run -a -n $((200 + RANDOM % 600)) -s "-screen 0 640x560x24" \
      bash -c 'xdotool getdisplaygeometry > /dev/null 2>&1 || { : > "$XVFB_DISPLAY_LOST"; exit 97; }
        source "$0"; script=$1; shift; source "$script" "$@"' "$xvfb_session_dir/xvfb_session.sh" "$script" "$@" ||
      status=$?
    [ "$status" -eq 97 ] || [ -e "$XVFB_DISPLAY_LOST" ] || return "$status"
    echo "xvfb_run: display attempt $attempt did not answer; trying another" >&2
  done
  return 1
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

# program_ended PID LOG: when that program has ended, says so with its output
# and fails; an end for want of a display (the virtual server gone or never
# reached) ends the whole script with status 97, so that xvfb_run tries again
# on another display. Succeeds while the program runs.
program_ended() {
  process_running "$1" && return 0
  if grep -q -E 'cannot open the display|connection to the display was lost' "$2" 2> /dev/null; then
    echo "the program could not reach the display:" >&2
    cat "$2" >&2
    [ -z "${XVFB_DISPLAY_LOST:-}" ] || : > "$XVFB_DISPLAY_LOST"
    exit 97
  fi
  echo "the program ended before it was done with:" >&2
  cat "$2" >&2 2> /dev/null || true
  return 1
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

# shot_until FILE TEST ARG...: takes shots of the whole display into FILE
# until `TEST ARG... FILE` succeeds, for up to 60 s (the machine may be busy);
# fails when it never does.
shot_until() {
  local file=$1 _
  shift
  for _ in $(seq 300); do
    if import -window root "$file" 2> /dev/null && "$@" "$file"; then
      return 0
    fi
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
