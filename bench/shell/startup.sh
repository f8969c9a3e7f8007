#!/usr/bin/env bash
# Start-up benchmark of the real game under Xvfb: the time from the process
# start to the first frame of the main loop, on a first start (every sprite
# rendered and cached) against a later start (sprites read from the cache),
# with the splash hold left out; and the peak memory of a game that idles in
# its main loop for ten seconds.
#
#   bench/shell/startup.sh [BIN_DIR] [RUNS]
#
# Needs xvfb, xauth and xdotool (scripts/packages.d/); without them it ends
# with status 77.
source "$(dirname "$0")/../../tools/xvfb_session.sh"
xvfb_begin "${1:-}" xdotool
runs=${2:-3}

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
bin=$1; runs=$2
for i in $(seq "$runs"); do
  export XDG_DATA_HOME=$work/data$i
  # No questions: a resource cache (empty, so rewritten at once) makes it a
  # start after the first, while every sprite is still to be rendered.
  mkdir -p "$XDG_DATA_HOME/varnholt"
  : > "$XDG_DATA_HOME/varnholt/cached_resources.dat"
  first=$("$bin/varnholt" --no-splash-hold --print-startup-time --quit-after-frames 150 | sed -n 's/^startup: \([0-9.]*\) ms.*/\1/p')
  later=$("$bin/varnholt" --no-splash-hold --print-startup-time --quit-after-frames 150 | sed -n 's/^startup: \([0-9.]*\) ms.*/\1/p')
  echo "run $i: first start $first ms, later start $later ms"
done
export XDG_DATA_HOME=$work/data1
/usr/bin/time -f "idle game, 10 s in the main loop: peak resident memory %M KiB, CPU %U s user + %S s system" \
  "$bin/varnholt" --no-splash-hold --quit-after-frames 250
INSIDE

xvfb_run : "$work/inside.sh" "$bin" "$runs"
