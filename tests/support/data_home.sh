#!/usr/bin/env bash
# Every test process keeps what it saves in a temporary folder of its own,
# whatever the environment says. ctest is mostly run from a shell without
# XDG_DATA_HOME, where the game's default is the real player's
# ~/.local/share: suites that save player files (the resource cache among
# them) run here with HOME an empty folder and XDG_DATA_HOME unset, and the
# folder must stay empty.
#
#   tests/support/data_home.sh [BIN_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(cd "${1:-$top/build/bin}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
home=$work/home
mkdir "$home"

failed=0
# suite EXECUTABLE FILTER: runs those cases of a suite with that home.
suite() {
  local status=0
  [ -x "$bin/$1" ] || { echo "skipped: $1 is not built"; return 0; }
  (cd "$bin" && env -u XDG_DATA_HOME HOME="$home" "./$1" --gtest_filter="$2" > "$work/$1.log" 2>&1) || status=$?
  if [ "$status" != 0 ]; then
    echo "$1 --gtest_filter=$2 ended with status $status:" >&2
    tail -n 40 "$work/$1.log" >&2
    failed=1
  fi
  echo "$1 $2: $(grep -c '^\[       OK \]' "$work/$1.log" || true) cases run"
}
# The layouts' text checks load the resources, which writes their cache; the
# folder tests point the data folder elsewhere and back.
suite screens_tests 'languages/text_fit.*:languages/shipped_hints.*'
suite platform_tests 'Folders.*:ScreenSize.*'
suite player_data_tests '*'

left=$(cd "$home" && find . -mindepth 1 | head -n 20)
if [ -n "$left" ]; then
  echo "the tests wrote into the home:" >&2
  echo "$left" >&2
  failed=1
fi
[ "$failed" = 0 ]
