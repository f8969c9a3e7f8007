#!/usr/bin/env bash
# Runs every test suite of a build (bin/*_tests) once, whole, with its tests in
# a shuffled order, JOBS suites at a time; a suite that fails is shown with
# the command that repeats its run.
#
#   scripts/shuffled_suites.sh BIN_DIR SEED [JOBS]
set -euo pipefail
bin=$(cd "$1" && pwd)
seed=$2
jobs=${3:-4}
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

run_suite() {
  local suite=$1 name
  name=$(basename "$suite")
  # The suites find the game's files beside them, as CTest runs them.
  if (cd "$bin" && "$suite" --gtest_shuffle --gtest_random_seed="$seed") > "$logs/$name.log" 2>&1; then
    echo "passed: $name"
  else
    echo "FAILED: $name; again with: (cd $bin && ./$name --gtest_shuffle --gtest_random_seed=$seed)"
    grep -E '^\[  FAILED  \]|Failure' "$logs/$name.log" | head -n 20 || true
    return 1
  fi
}
export -f run_suite
export bin seed logs

failed=0
printf '%s\n' "$bin"/*_tests | xargs -P "$jobs" -I{} bash -c 'run_suite "$1"' _ {} || failed=1
exit $failed
