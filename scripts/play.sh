#!/usr/bin/env bash
# Installs what is needed, builds, and starts the game.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
bin="$top/build/bin"
# The game window is not there yet: start the most complete program we have.
for prog in varnholt varnholt_sim; do
  if [ -x "$bin/$prog" ]; then
    cd "$bin"
    exec "./$prog" "$@"
  fi
done
echo "play: nothing runnable has been built yet" >&2
exit 1
