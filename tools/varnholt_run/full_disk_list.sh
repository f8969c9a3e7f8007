#!/usr/bin/env bash
# A later start of the real game under Xvfb with users.txt missing (a sync
# conflict, a clean-up) on a full disk: the player folder holds the game's
# own caches alone, on a small tmpfs filled to its last byte. The start goes
# on to the menu with "Player 1" (its name drawn as a start with that user in
# the list draws it), and its stderr names users.txt, which it could not
# write; a game is played (an easy game, a tower built); then the disk gets
# room again and the close ends with status 0, having written users.txt with
# "Player 1", the one and active user.
#
#   tools/varnholt_run/full_disk_list.sh [BIN_DIR] [OUT_DIR]
#
# The tmpfs is mounted in a mount namespace of the script's own (unshare), so
# it goes when the script ends whatever ends it; where this machine allows
# neither, the script ends with status 77 (skipped). Saves full_disk_menu.png
# and full_disk_game.png in OUT_DIR. Needs xvfb, xauth, xdotool and
# ImageMagick (scripts/packages.d/), else the same.
if [ -z "${VARNHOLT_OWN_MOUNTS:-}" ]; then
  for user in "" -r; do
    ! unshare $user -m --propagation private true 2> /dev/null ||
      VARNHOLT_OWN_MOUNTS=1 exec unshare $user -m --propagation private bash "$0" "$@"
  done
  echo "skipped: this machine gives the script no mount namespace of its own (unshare -m)" >&2
  exit 77
fi
here=$(cd "$(dirname "$0")" && pwd)
source "$here/game_under_xvfb.sh"
varnholt_run_setup "${1:-}" "${2:-$(cd "$here/../.." && pwd)/build/full_disk_list}"
disk=$work/disk
mkdir -p "$disk"
if ! mount -t tmpfs -o size=8m tmpfs "$disk" 2> "$work/mount.err"; then
  echo "skipped: a tmpfs cannot be mounted here: $(cat "$work/mount.err")" >&2
  exit 77
fi
trap 'umount "$disk" 2> /dev/null; rm -rf "$work"' EXIT

# The start with "Player 1" in the list, whose caches and menu the full disk
# run starts from and is compared with.
prep_fixture() {
  new_data_home
  write_one_user "$folder"
}
# The folder of that start on the tmpfs, its caches alone, and the tmpfs
# filled.
full_fixture() {
  find "$disk" -mindepth 1 -delete
  export XDG_DATA_HOME=$disk/data
  folder=$XDG_DATA_HOME/varnholt
  mkdir -p "$folder"
  cp -a "$prep/data/varnholt/." "$folder/"
  rm -f "$folder/users.txt" "$folder"/UserSettings*.xml "$folder/varnholt.lock"
  cp "$prep/menu.png" "$run/prep_menu.png"
  dd if=/dev/zero of="$disk/filler" bs=4k 2> /dev/null || true
}

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
source "$1/game_under_xvfb.sh"
bin=$2; out=$3; part=$4; disk=$5
fail() { echo "$*" >&2; exit 1; }
if [ "$part" = prep ]; then
  varnholt_start_game
  shot menu
  varnholt_stop_game
  exit 0
fi

# The start, to its menu; an error box is answered as a player would.
varnholt_launch_game
box=
for _ in $(seq 600); do
  process_running "$game" || break
  if [ -n "$(error_box)" ]; then
    box=1
    answer_error_box
  fi
  ! { shot menu 2> /dev/null && is_menu menu; } || break
  sleep 0.2
done
if ! process_running "$game"; then
  program_exit "$game" "$work/game.log"
  fail "the start on the full disk ended with status $program_status${box:+ after an error box}; its stderr: $(grep -v ALSA "$work/game.log" | tr '\n' '|')"
fi
is_menu menu || fail "the start on the full disk reached no menu within two minutes"
wait_menu
cp "$work/now.png" "$out/full_disk_menu.png"
same_region "$work/prep_menu.png" "$work/now.png" 220x30+130+44 ||
  fail "the menu does not name Player 1 as a start with that user in the list does: $out/full_disk_menu.png"
grep -q 'users\.txt' "$work/game.log" ||
  fail "stderr does not say that users.txt could not be written: $(grep -v ALSA "$work/game.log" | tr '\n' '|')"

# The game plays.
easy_game_with_a_tower
cp "$work/game.png" "$out/full_disk_game.png"
tap 2 1
wait_until menu 30 is_menu

# Room again, then the close.
rm -f "$disk/filler"
varnholt_close_game
[ "$game_status" -eq 0 ] ||
  fail "the close ended with status $game_status; stderr: $(grep -v ALSA "$work/game.log" | tr '\n' '|')"
INSIDE

xvfb_run prep_fixture "$work/inside.sh" "$here" "$bin" "$out" prep "$disk" || { echo "the start with Player 1 listed failed" >&2; exit 1; }
prep=$run
xvfb_run full_fixture "$work/inside.sh" "$here" "$bin" "$out" full "$disk" || { echo "failed: the start on a full disk (shots in $out)" >&2; exit 1; }
# The list the close wrote.
users_in "$folder/users.txt" > "$work/users" 2> /dev/null ||
  { echo "after the close, users.txt is no whole list: $(head -c 160 "$folder/users.txt" 2> /dev/null | tr '\000\n' '.|')" >&2; exit 1; }
id=$(awk '$1 == "user" && $3 == "Player" && $4 == "1" && NF == 4 { print $2 }' "$work/users")
if [ "$(grep -c '^user ' "$work/users")" != 1 ] || [ -z "$id" ] || ! grep -qx "active $id" "$work/users"; then
  echo "after the close, users.txt does not hold Player 1 alone, active: $(tr '\n' '|' < "$work/users")" >&2
  exit 1
fi
echo "a start on a full disk with no users list played, and its close wrote the list; shots in $out"
