#!/usr/bin/env bash
# One running game to a player folder. Under Xvfb the real game is started and
# waits at its menu; a second copy started on the same folder must say so
# on stderr and in its error box (naming the folder; the box is answered as a
# player would), open no game window, end with status 3 and leave every file
# of the folder as it was (a save of the running copy in progress included).
# The first copy plays on: an option changed after that is saved at its
# close. Then a game is killed outright (kill -9) at its menu, and the next
# start must run to its menu all the same.
#
#   tools/varnholt_run/single_copy.sh [BIN_DIR] [OUT_DIR]
#
# Saves single_copy_box.png, the second copy's error box, in OUT_DIR when the
# display can show the box.
# Needs xvfb, xauth, xdotool and ImageMagick (scripts/packages.d/); without
# them it ends with status 77 (skipped).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/game_under_xvfb.sh"
varnholt_run_setup "${1:-}" "${2:-$(cd "$here/../.." && pwd)/build/single_copy}"
folder=$XDG_DATA_HOME/varnholt
write_one_user "$folder"
printf '%s' '<root version="1"><options><sound value="true" /><language value="en" /></options><statistics /></root>' \
  > "$folder/UserSettings0.xml"

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
source "$1/game_under_xvfb.sh"
bin=$2; out=$3; work=$4; folder=$5
fail() { echo "$1" >&2; [ -z "${2:-}" ] || cat "$2" >&2; exit 1; }
# Every name in the folder with its size, time and mode, and every file's bytes.
folder_state() {
  (cd "$folder" && find . -printf '%p %s %T@ %m\n' | sort && find . -type f -exec sha256sum {} + | sort)
}
game_windows() { xdotool search --name '^Varnholt - Orrindale$' 2> /dev/null | wc -l; }

varnholt_start_game
windows=$(game_windows)
# A save of the running copy's, under way (its temporary file, old enough
# for a start's sweep of a crash's leftovers).
printf 'half a users list' > "$folder/.users.txt.saving-Ab12Cd"
touch -d '2 hours ago' "$folder/.users.txt.saving-Ab12Cd"
before=$(folder_state)

second_log=$work/second.log
"$bin/varnholt" --no-splash-hold > "$second_log" 2>&1 &
second=$!
# Its error box, where the display can show one (SDL's box needs the X
# server's core fonts; without them the message goes to stderr alone), is
# shot once and answered as a player would.
shot_box=
for _ in $(seq 600); do
  process_running "$second" || break
  [ "$(game_windows)" -le "$windows" ] || fail "the second copy opened a game window:" "$second_log"
  box=$(error_box)
  if [ -n "$box" ]; then
    if [ -z "$shot_box" ]; then
      sleep 0.5 # the box draws its text once it is mapped
      import -window "$box" "$out/single_copy_box.png"
      shot_box=$out/single_copy_box.png
    fi
    answer_error_box
  fi
  sleep 0.1
done
process_running "$second" && fail "the second copy still runs a minute after its start:" "$second_log"
status=0
wait "$second" || status=$?
[ "$status" = 3 ] || fail "the second copy ended with status $status, not 3:" "$second_log"
said="Orrindale: The game is already running with the player folder:
$folder
Close it first."
[ "$(grep -v ALSA "$second_log")" = "$said" ] || fail "the second copy's stderr does not say '$said':" "$second_log"
after=$(folder_state)
[ "$after" = "$before" ] || fail "the second copy changed the folder: $(diff <(echo "$before") <(echo "$after"))"
echo "second copy: status 3, the folder named on stderr, the folder untouched${shot_box:+, its box in $shot_box}"

# The first copy plays on: the sound switched off in its options is saved at
# its close.
tap 1 7
read -r box_x box_y < <(awk '$1 == 16 && $2 == 2 { print $6 + 10, int(($7 + $9) / 2) }' "$varnholt_layout")
click "$box_x" "$box_y"
varnholt_stop_game
grep -q 'sound value="false"' "$folder/UserSettings0.xml" ||
  fail "the first copy's option was not saved: $(cat "$folder/UserSettings0.xml")" "$game_log"
echo "first copy: played on and saved its options at its close"

# A game killed outright leaves no lock behind.
varnholt_start_game
kill -KILL "$game"
{ wait "$game"; } 2> /dev/null || true
varnholt_launch_game after_kill.log
wait_menu
varnholt_stop_game
echo "after a kill -9 the next start ran to its menu"
INSIDE

xvfb_run "$work/inside.sh" "$here" "$bin" "$out" "$work" "$folder" || { echo "the single copy run failed" >&2; exit 1; }
