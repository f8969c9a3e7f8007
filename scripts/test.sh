#!/usr/bin/env bash
# Installs what is needed, builds and runs every test: the normal build's whole
# suite, then one clang build with address and undefined-behaviour sanitizers
# that runs the suites marked for it and each fuzz target for a while.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
"$top/scripts/install-deps.sh"

echo "== format"
"$top/scripts/check-format.sh"

# CI builds only what a test runs: no benchmarks, no demo that no test starts;
# it registers each suite as one CTest test, not also each of its cases (that
# would run every case twice, and a process per case costs more CPU than the
# suite's one process); it compiles each
# suite's files in batches; and it writes no more debug information than a
# report needs: none in the optimised build (the same -O2 code), line tables
# in the sanitizer build. A developer's run keeps the whole build, as
# scripts/build.sh makes it, and both ways of registering.
ci_options=()
build_options=()
check_options=()
if [ "${CI:-}" = true ]; then
  ci_options=(-DVARNHOLT_TEST_EACH_CASE=OFF -DVARNHOLT_BENCH=OFF -DVARNHOLT_DEMOS=OFF -DVARNHOLT_UNITY_TESTS=ON)
  build_options=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG")
  check_options=(-DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only)
fi

# Every suite is also one CTest test that runs it whole in one process (see
# varnholt_test in cmake/Varnholt.cmake); GoogleTest shuffles it from these
# two variables, so a test that leaves state behind for the next one shows.
# The seed is printed, and VARNHOLT_SHUFFLE_SEED gives it back.
seed=${VARNHOLT_SHUFFLE_SEED:-$((RANDOM % 99999 + 1))}
export GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=$seed
shuffled="suites shuffled with seed $seed (VARNHOLT_SHUFFLE_SEED=$seed repeats the order)"

echo "== build and test; $shuffled"
BUILD_DIR="$top/build" "$top/scripts/build.sh" "${ci_options[@]}" "${build_options[@]}"

# Unoptimised on purpose: the game's determinism tests then also show that a
# second compiler at -O0 reproduces the same replays as the optimised build.
# It compiles while the normal build's tests run, at the lowest priority:
# most of their time is scripts waiting on the game and an X server, so the
# compiler takes what they leave and slows them little. It stays in this
# session, since the kernel shares the processor between sessions before it
# weighs priorities; job control gives it a process group of its own, so that
# a failed run can stop it whole.
check_log=$(mktemp)
set -m
nice -n 19 bash -c '
  set -eu
  CC=clang CXX=clang++ cmake -S "$1" -B "$1/build-check" -DCMAKE_BUILD_TYPE=Debug \
    -DVARNHOLT_SANITIZE=ON -DVARNHOLT_FUZZ=ON "${@:3}" >/dev/null
  cmake --build "$1/build-check" -j "$2" --target sanitize_tests fuzz_targets' \
  check-build "$top" "$jobs" "${ci_options[@]}" "${check_options[@]}" >"$check_log" 2>&1 &
check_build=$!
set +m
trap 'kill -- "-$check_build" 2>/dev/null || true; rm -f "$check_log"' EXIT

# A run that found no test passes in ctest's eyes: here it fails.
ctest --test-dir "$top/build" -j "$jobs" --output-on-failure --no-tests=error

echo "== sanitizer build (clang, address and undefined): marked suites and fuzz targets; $shuffled"
built=true
wait "$check_build" || built=false
cat "$check_log"
$built
sanitized=$(ctest --test-dir "$top/build-check" -N -L sanitize | awk '/^Total Tests:/ { print $3 }')
if [ "${sanitized:-0}" -eq 0 ]; then
  echo "sanitizer build: no test carries the label sanitize, so no suite would run under the sanitizers" >&2
  exit 1
fi
ctest --test-dir "$top/build-check" -j "$jobs" -L sanitize --output-on-failure

echo "== fuzz targets"
"$top/scripts/fuzz.sh" "$top/build-check"
