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

echo "== build and test"
BUILD_DIR="$top/build" "$top/scripts/build.sh"
ctest --test-dir "$top/build" -j "$jobs" --output-on-failure

# CTest runs every test in a process of its own; a test that leaves state
# behind for the next one only shows when a suite runs whole, in another
# order. The seed is printed, and VARNHOLT_SHUFFLE_SEED gives it back.
seed=${VARNHOLT_SHUFFLE_SEED:-$((RANDOM % 99999 + 1))}
echo "== every suite once in a shuffled order (seed $seed)"
"$top/scripts/shuffled_suites.sh" "$top/build/bin" "$seed" "$jobs"

# Unoptimised on purpose: the game's determinism tests then also show that a
# second compiler at -O0 reproduces the same replays as the optimised build.
echo "== sanitizer build (clang, address and undefined): marked suites and fuzz targets"
CC=clang CXX=clang++ cmake -S "$top" -B "$top/build-check" -DCMAKE_BUILD_TYPE=Debug \
  -DVARNHOLT_SANITIZE=ON -DVARNHOLT_FUZZ=ON >/dev/null
cmake --build "$top/build-check" -j "$jobs" --target sanitize_tests fuzz_targets
ctest --test-dir "$top/build-check" -j "$jobs" -L sanitize --output-on-failure

echo "== fuzz targets"
"$top/scripts/fuzz.sh" "$top/build-check"
