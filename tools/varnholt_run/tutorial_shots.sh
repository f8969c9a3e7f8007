#!/usr/bin/env bash
# Plays the whole tutorial in the real game under Xvfb, as a person would
# (menu, New game, Tutorial), in English and then in German: each hint is
# waited for by its box, saved, and answered with Return, in the order the
# tutorial file holds them; the end is the won game's game over screen.
#
#   tools/varnholt_run/tutorial_shots.sh [BIN_DIR] [OUT_DIR]
#
# Shots (NN the hint's place from 01, F its form, LANG en or de):
# tutorial_NN_F_LANG.png for every hint and tutorial_end_LANG.png. The
# tutorial takes six minutes a language.
# Needs xvfb, xauth, xdotool and ImageMagick (scripts/packages.d/); without
# them it ends with status 77 (skipped).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/game_under_xvfb.sh"
varnholt_run_setup "${1:-}" "${2:-$(cd "$here/../.." && pwd)/build/tutorial_shots}"
# The hints' forms, in the order the tutorial shows them.
forms=$(awk -F, '$1 == 8 { print $2 }' "$bin/resources/tutorial.txt" | tr '\n' ' ')
[ -n "$forms" ] || { echo "no hints in $bin/resources/tutorial.txt" >&2; exit 1; }

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
source "$1/game_under_xvfb.sh"
bin=$2; out=$3; lang=$4; forms=$5
varnholt_start_game
tap 1 5              # New game
tap_only 3 7         # Tutorial
n=0
for form in $forms; do
  n=$((n + 1))
  # Up to 30 s of play lie between two hints; the machine may be slow.
  wait_until hint 120 "is_hint hint $form"
  wait_rest
  cp "$work/now.png" "$out/tutorial_$(printf %02d $n)_${form}_$lang.png"
  # The same form may come next: wait until this box has gone.
  xdotool key Return
  wait_until hint 30 "! is_hint hint $form"
done
wait_until over 120 "is_over over"
wait_until over 20 "has_go_on over"
wait_rest
cp "$work/now.png" "$out/tutorial_end_$lang.png"
varnholt_stop_game
INSIDE

xvfb_run new_data_home "$work/inside.sh" "$here" "$bin" "$out" en "$forms" || { echo "the English run failed" >&2; exit 1; }
english=$run
# The same player in German.
xvfb_run 'in_german_from "$english"' "$work/inside.sh" "$here" "$bin" "$out" de "$forms" || { echo "the German run failed" >&2; exit 1; }
echo "screenshots: $out/tutorial_*_{en,de}.png"
