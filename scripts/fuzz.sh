#!/usr/bin/env bash
# Runs every built fuzz target for a bounded time from its seed corpus, several
# at once. usage: fuzz.sh <build-dir>   (FUZZ_SECONDS per target, default 15)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:?build dir}
secs=${FUZZ_SECONDS:-15}
parallel=${JOBS:-$(nproc)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run_one() {
  local f=$1 name
  name=$(basename "$f")
  mkdir -p "$work/$name"
  if [ -d "$top/fuzz/corpus/$name" ]; then cp -r "$top/fuzz/corpus/$name/." "$work/$name/"; fi
  if "$f" -max_total_time="$secs" -rss_limit_mb=2048 -timeout=10 -print_final_stats=0 \
       "$work/$name" >"$work/$name.log" 2>&1; then
    echo ok >"$work/$name.result"
  else
    echo failed >"$work/$name.result"
  fi
}

shopt -s nullglob
targets=()
for f in "$dir"/fuzz/*; do
  if [ -f "$f" ] && [ -x "$f" ]; then targets+=("$f"); fi
done
# No target is no pass: a build that made none would fuzz nothing.
if [ "${#targets[@]}" -eq 0 ]; then
  echo "fuzz: no fuzz target was built in $dir/fuzz, so nothing was fuzzed (build them with -DVARNHOLT_FUZZ=ON)" >&2
  exit 1
fi
running=0
for f in "${targets[@]}"; do
  echo "fuzz: $(basename "$f") for ${secs}s"
  run_one "$f" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true

passed=0
failed=0
for f in "${targets[@]}"; do
  name=$(basename "$f")
  if [ "$(cat "$work/$name.result" 2>/dev/null)" = ok ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "fuzz: $name FAILED; last lines:"
    tail -n 40 "$work/$name.log"
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
