#!/usr/bin/env bash
# The game's figures in the real window under Xvfb, each beside its
# reference, from one run:
#   - start-up of a later start to the first menu frame (--no-splash-hold),
#     with the start-up's own timed waits (the title intro, the skin loader's
#     whole-second polls) apart from the rest;
#   - the idle menu, the idle game screen (an easy game before its first
#     wave) and a paused replay, as a share of one core, beside the idle
#     reference window (window_reference: a trivial SDL program that shows
#     a frame every 40 ms in the same window);
#   - the busy frame of a hard game with every wave called, as process CPU
#     per 40 ms frame, against that frame;
#   - the peak resident memory of the game against window_reference, a
#     trivial SDL program that opens the same window;
#   - an unpaced replay through the replay screen in the real window, painted
#     at most at the display's rate, against the headless simulator
#     (replay_bench with the x11 driver).
# Process CPU is read from /proc (every thread, in nanoseconds).
#
#   bench/window/window_figures.sh [BIN_DIR] [SECONDS] [SHOT_DIR]
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../tools/varnholt_run/game_under_xvfb.sh"
seconds=${2:-10}
varnholt_run_setup "${1:-}" "${3:-$(mktemp -d)}"

# A stored game to watch: the replay benchmark's easy game.
fixture() {
  new_data_home
  printf '6112 Ada\n' | "$bin/hiscore_seed" "$folder/hiscore_0.xml"
  cp "$here/../replay/easy_win_replay.txt" "$folder/replay_0_0.txt"
}

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
source "$1/../../tools/varnholt_run/game_under_xvfb.sh"
bin=$2; out=$3; seconds=$4
# Nanoseconds on a processor, every thread of the process together; %.0f, not
# %d: some awks cap %d at 2^31 - 1, and a long run then reads 0.
task_ns() { cat /proc/"$1"/task/*/schedstat 2> /dev/null | awk '{ s += $1 } END { printf "%.0f", s }'; }
# share PID SECONDS: the process's CPU over the next SECONDS as % of a core,
# in nanoseconds (clock ticks of 10 ms are too coarse for shares near 1 %).
share() {
  local a b
  a=$(task_ns "$1"); sleep "$2"; b=$(task_ns "$1")
  awk -v d=$((b - a)) -v s="$2" 'BEGIN { printf "%.2f", 100 * d / 1e9 / s }'
}
# Shots until the screen is the one the probe wants and stands still.
wait_still() { wait_until shot 30 "$1"; wait_rest; }

# A first start renders and caches every sprite: it is not measured.
"$bin/varnholt" --no-splash-hold --quit-after-frames 100 > /dev/null 2>&1

total=0; waits=0; runs=3
for i in $(seq $runs); do
  line=$("$bin/varnholt" --no-splash-hold --print-startup-time --quit-after-frames 100 2> /dev/null | grep '^startup:')
  t=$(echo "$line" | sed -n 's/^startup: \([0-9.]*\) ms.*/\1/p')
  w=$(echo "$line" | sed -n 's/.*, \([0-9.]*\) ms of them.*/\1/p')
  total=$(awk -v a="$total" -v b="$t" 'BEGIN { print a + b }')
  waits=$(awk -v a="$waits" -v b="$w" 'BEGIN { print a + b }')
done
awk -v t="$total" -v w="$waits" -v n=$runs 'BEGIN {
  printf "start-up to the first menu frame: %.0f ms, of them %.0f ms the timed waits and %.0f ms the rest (goal: rest <= 150 ms)\n", t / n, w / n, (t - w) / n }'

# The reference first: the trivial window's own share of a core, and its peak
# memory when it ends.
"$bin/window_reference" $((25 * (seconds + 2))) > "$work/reference.txt" &
reference=$!
sleep 1
ref_share=$(share "$reference" "$seconds")
wait "$reference"
peak_ref=$(awk '/^VmHWM/ { print $2 }' "$work/reference.txt")
echo "idle reference window: $ref_share % of a core"
# times SHARE: SHARE against the reference window's.
times() { awk -v a="$1" -v r="$ref_share" 'BEGIN { if (r > 0) printf "%.1f", a / r; else print "-" }'; }

varnholt_launch_game
wait_still is_menu
eval "$(xdotool getwindowgeometry --shell "$wid")"
menu_share=$(share "$game" "$seconds")
echo "idle menu: $menu_share % of a core, $(times "$menu_share") times the reference (goal <= 1 %)"

tap 1 5 # New game
tap 3 1 160x480+0+0 # Easy
wait_still is_game
game_share=$(share "$game" "$seconds")
echo "idle game screen (easy, before the first wave): $game_share % of a core, $(times "$game_share") times the reference (goal <= 1.2 times)"

peak_game=$(awk '/^VmHWM/ { print $2 }' "/proc/$game/status")
varnholt_stop_game

# A hard game with twelve waves called at once: the board fills with
# creatures within a second, and they take seconds more to use up the lives.
varnholt_launch_game
wait_still is_menu
eval "$(xdotool getwindowgeometry --shell "$wid")"
tap 1 5 # New game
tap 3 3 160x480+0+0 # Hard
wait_still is_game
xdotool key --delay 20 --repeat 12 n
sleep 1
a=$(task_ns "$game"); sleep 3; b=$(task_ns "$game")
import -window "$wid" "$out/busy.png"
awk -v d=$((b - a)) 'BEGIN {
  printf "busy hard game frame: %.2f ms process CPU per frame, against the 40 ms frame (%.1f %%; goal <= 1 ms)\n", d / 1e6 / 75, 100 * d / 1e9 / 3 }'
peak_busy=$(awk '/^VmHWM/ { print $2 }' "/proc/$game/status")
varnholt_stop_game

# The stored game's replay at normal speed, then paused: the board stands still.
varnholt_launch_game
wait_still is_menu
eval "$(xdotool getwindowgeometry --shell "$wid")"
tap 1 6 # Hiscores
tap 18 8 # the stored game's row: its map
tap 10 3 moving # its replay at normal speed
sleep 2
tap 10 2 moving # pause
wait_still is_game
import -window "$wid" "$out/paused_replay.png"
paused_share=$(share "$game" "$seconds")
echo "paused replay: $paused_share % of a core, $(times "$paused_share") times the reference (goal <= 1.2 times)"
varnholt_stop_game

awk -v g="$peak_game" -v b="$peak_busy" -v r="$peak_ref" 'BEGIN {
  printf "peak resident memory: game %.1f MiB (menu and idle game), %.1f MiB (busy hard game); trivial SDL window %.1f MiB (goal: game <= 32 MiB)\n", g / 1024, b / 1024, r / 1024 }'

SDL_VIDEODRIVER=x11 "$bin/replay_bench" > "$work/replay.txt" 2> /dev/null
# ticks_per_second=207.46k/s and the like, in ticks per second.
rate() {
  sed -n "s/^$1.*ticks_per_second=\([0-9.]*\)\([kM]\?\)\/s.*/\1 \2/p" "$work/replay.txt" |
    awk '{ m = $2 == "k" ? 1e3 : $2 == "M" ? 1e6 : 1; printf "%.0f", $1 * m }'
}
screen=$(rate on_the_replay_screen); headless=$(rate headless)
awk -v s="$screen" -v h="$headless" 'BEGIN {
  printf "unpaced replay: %.0f ticks/s through the replay screen in the real window, %.0f ticks/s headless: %.2f of it (goal >= 0.6)\n", s, h, s / h }'
INSIDE

xvfb_run fixture "$work/inside.sh" "$here" "$bin" "$out" "$seconds" || { echo "the run failed" >&2; exit 1; }
echo "shots of the busy game and the paused replay: $out/busy.png $out/paused_replay.png"
