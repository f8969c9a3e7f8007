#!/usr/bin/env bash
# Installs what is needed, builds and runs every test: the normal build's whole
# suite, the sanitizer build's marked suites, and each fuzz target for a while.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
"$top/scripts/install-deps.sh"

echo "== build and test"
BUILD_DIR="$top/build" "$top/scripts/build.sh"
ctest --test-dir "$top/build" -j "$jobs" --output-on-failure

echo "== sanitizer build (address, undefined)"
cmake -S "$top" -B "$top/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DVARNHOLT_SANITIZE=ON >/dev/null
cmake --build "$top/build-sanitize" -j "$jobs" --target sanitize_tests
ctest --test-dir "$top/build-sanitize" -j "$jobs" -L sanitize --output-on-failure

echo "== fuzz targets"
CC=clang CXX=clang++ cmake -S "$top" -B "$top/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNHOLT_FUZZ=ON >/dev/null
cmake --build "$top/build-fuzz" -j "$jobs" --target fuzz_targets
"$top/scripts/fuzz.sh" "$top/build-fuzz"
