#!/usr/bin/env bash
# Runs one command on a virtual X display of its own, started as every Xvfb
# script's display is (tools/xvfb_session.sh: never reset, tried again when
# the command could not reach it), for a test that needs a real display but
# drives nothing on it:
#
#   tools/on_xvfb.sh COMMAND ARG...
#
# Its status is the command's, its output the command's (shown once it has
# ended). A command that says it could not reach the display ("cannot open
# the display") is run again on another: give none that says so by design.
# Needs xvfb and xauth (scripts/packages.d/); without them it ends with
# status 77 (skipped).
source "$(dirname "$0")/xvfb_session.sh"
xvfb_begin "$(dirname "$1")"

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
"$@" > "$work/output" 2>&1 &
pid=$!
program_exit "$pid" "$work/output"
cat "$work/output"
exit "$program_status"
INSIDE

xvfb_run : "$work/inside.sh" "$@"
