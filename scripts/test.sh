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

# Unoptimised on purpose: the game's determinism tests then also show that a
# second compiler at -O0 reproduces the same replays as the optimised build.
echo "== sanitizer build (clang, address and undefined): marked suites and fuzz targets"
CC=clang CXX=clang++ cmake -S "$top" -B "$top/build-check" -DCMAKE_BUILD_TYPE=Debug \
  -DVARNHOLT_SANITIZE=ON -DVARNHOLT_FUZZ=ON >/dev/null
cmake --build "$top/build-check" -j "$jobs" --target sanitize_tests fuzz_targets
ctest --test-dir "$top/build-check" -j "$jobs" -L sanitize --output-on-failure

echo "== fuzz targets"
"$top/scripts/fuzz.sh" "$top/build-check"
