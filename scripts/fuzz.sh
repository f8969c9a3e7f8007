#!/usr/bin/env bash
# Runs every built fuzz target for a bounded time from its seed corpus.
# usage: fuzz.sh <fuzz-build-dir>   (FUZZ_SECONDS per target, default 15)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:?fuzz build dir}
secs=${FUZZ_SECONDS:-15}
passed=0
failed=0
shopt -s nullglob
for f in "$dir"/fuzz/*; do
  [ -f "$f" ] && [ -x "$f" ] || continue
  name=$(basename "$f")
  work=$(mktemp -d)
  if [ -d "$top/fuzz/corpus/$name" ]; then cp -r "$top/fuzz/corpus/$name/." "$work/"; fi
  echo "fuzz: $name for ${secs}s"
  if "$f" -max_total_time="$secs" -rss_limit_mb=2048 -timeout=10 -print_final_stats=0 "$work" >"$work.log" 2>&1; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "fuzz: $name FAILED; last lines:"
    tail -n 40 "$work.log"
  fi
  rm -rf "$work" "$work.log"
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
