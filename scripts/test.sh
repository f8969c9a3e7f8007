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
# Most of this suite's time is scripts waiting on the game and an X server,
# not computing, so it runs twice as many tests as there are cores; its time
# bounds are set to hold under that load.
ctest --test-dir "$top/build" -j "$((2 * jobs))" --output-on-failure

# Unoptimised on purpose: the game's determinism tests then also show that a
# second compiler at -O0 reproduces the same replays as the optimised build.
echo "== sanitizer build (clang, address and undefined): marked suites and fuzz targets; $shuffled"
CC=clang CXX=clang++ cmake -S "$top" -B "$top/build-check" -DCMAKE_BUILD_TYPE=Debug \
  -DVARNHOLT_SANITIZE=ON -DVARNHOLT_FUZZ=ON "${ci_options[@]}" "${check_options[@]}" >/dev/null
cmake --build "$top/build-check" -j "$jobs" --target sanitize_tests fuzz_targets
ctest --test-dir "$top/build-check" -j "$jobs" -L sanitize --output-on-failure

echo "== fuzz targets"
"$top/scripts/fuzz.sh" "$top/build-check"
