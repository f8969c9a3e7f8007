#!/usr/bin/env bash
# Every test process keeps what it saves in a temporary folder of its own,
# whatever the environment says. ctest is mostly run from a shell without
# XDG_DATA_HOME, where the game's default is the real player's
# ~/.local/share: suites that save player files (the resource cache among
# them) run here with HOME an empty folder and XDG_DATA_HOME unset, and the
# folder must stay empty. A shell that does set it is no different: one
# suite runs with it pointing at a folder of its own, which must stay empty
# too. Nor may a run leave anything in the temporary folder (a death test's
# child ends with _exit) or beside the programs (the player folder's
# fallback).
#
#   tests/support/data_home.sh [BIN_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(cd "${1:-$top/build/bin}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
home=$work/home
sentinel=$work/data_home_set_in_the_shell
tmp=$work/tmp
mkdir "$home" "$sentinel" "$tmp"
# Tests that run a child as an ordinary user open the way to their folders
# from the temporary folder down; above it the way must be open already.
chmod 755 "$work" "$tmp"
beside_before=$(cd "$bin" && find . -maxdepth 1 ! -name '*_tests' | sort)

failed=0
runs=0
# suite EXECUTABLE FILTER [NAME=VALUE...]: runs those cases of a suite with
# that home, XDG_DATA_HOME unset unless given.
suite() {
  local status=0 exe=$1 filter=$2 log
  shift 2
  runs=$((runs + 1))
  log=$work/$runs-$exe.log
  [ -x "$bin/$exe" ] || { echo "skipped: $exe is not built"; return 0; }
  (cd "$bin" && env -u XDG_DATA_HOME HOME="$home" TMPDIR="$tmp" "$@" "./$exe" --gtest_filter="$filter" > "$log" 2>&1) || status=$?
  if [ "$status" != 0 ]; then
    echo "$exe --gtest_filter=$filter $* ended with status $status:" >&2
    tail -n 40 "$log" >&2
    failed=1
  fi
  echo "$exe $filter $*: $(grep -c '^\[       OK \]' "$log" || true) cases run"
}
# The layouts' text checks load the resources, which writes their cache; the
# folder tests point the data folder elsewhere and back.
suite screens_tests 'languages/text_fit.*:languages/shipped_hints.*'
suite platform_tests 'Folders.*:ScreenSize.*:NoDisplay.*'
suite player_data_tests '*'
# The text checks save with no data folder of their own.
suite screens_tests 'languages/text_fit.*:languages/shipped_hints.*' XDG_DATA_HOME="$sentinel"

for folder in "$home" "$sentinel" "$tmp"; do
  left=$(cd "$folder" && find . -mindepth 1 | head -n 20)
  if [ -n "$left" ]; then
    echo "the tests wrote into ${folder#$work/}:" >&2
    echo "$left" >&2
    failed=1
  fi
done
beside_after=$(cd "$bin" && find . -maxdepth 1 ! -name '*_tests' | sort)
if [ "$beside_after" != "$beside_before" ]; then
  echo "the tests left beside the programs:" >&2
  diff <(echo "$beside_before") <(echo "$beside_after") >&2 || true
  failed=1
fi
[ "$failed" = 0 ]
