#!/usr/bin/env bash
# Hostile player files as large as a hand makes them, met by the real game
# under Xvfb where the player meets them. Each took seconds before (a users
# list of 250 MB read five times, 200,000 statistics rows merged one by one,
# a hiscore record of 200,000 towers drawn on its map, a replay of 16 MB
# played in one go); now none may cost the start, the users screen, the
# hiscore table, the map, the replay or the close more than
# cpu_within_ordinary allows beside what ordinary files cost:
#
#   ordinary   a later start with one user, a short easy hiscore table and its
#              replay: the figures the others are held to;
#   users      a users list of 41,183 users (under its cap) who all have the
#              id 2147483646, met by the start and the users screen;
#   statistics 200,000 statistics rows, a users list of 250 MB, a hiscore
#              table of 200,000 towers (all three over their caps);
#   towers     a record of 18,000 towers (the file under its cap; more towers
#              than a board has cells, it is passed over), a record whose
#              replay is a flood of 16 MB (more commands than a game records:
#              refused with a notice), and one whose replay is a flood within
#              that bound, which must play;
#   names      a users list whose one user's name is 250,000 different
#              characters (a hand-made name; the file under its cap), most of
#              them in no face the game has, and a hiscore table whose record
#              has a name of 50,000 (the name boxes measured a whole name,
#              one font look-up per character, before they cut it: 34 s of
#              CPU time at the start, and 6 to 9 s on the Hiscores screen
#              for the hiscore name after an ordinary start, 1.9 s after
#              this one), met by the start, the users screen, the name
#              editor opened on it by Rename, the hiscore table, its map and
#              replay;
#   copies     a damaged users list whose four copy names are all taken, one
#              of them by a folder of the player's: the folder is passed over
#              and stays, the start reaches the menu and ends well, and the
#              copies go round the other names (not timed).
#   pictures   a 32767 x 2047 picture (268 MB, sparse) in each of the 21
#              places of the skin's cached strips: read whole before their
#              size was looked at, they took about a minute and 545 MB; now
#              each is named on stderr and drawn again, and the game's peak
#              resident memory stays within 64 MiB of the ordinary start's.
#
# What is measured is the CPU time the game itself spends (all its threads,
# user and system), not the time on the clock: a machine busy with other
# work slows the game and the screenshots that watch it, but a file that
# holds the game still costs it its seconds of work. Start: from the process
# start to the menu at rest. Users, hiscores and map: from the click to the
# new screen at rest. Replay: from the click to the first change (the replay
# playing, or the notice that it cannot be read), each the same way; Rename:
# from the click to the name editor at rest. Close:
# from the termination request to the end of the process.
#
#   tools/varnholt_run/huge_files.sh [BIN_DIR] [OUT_DIR]
#
# Saves huge_<case>_<moment>.png in OUT_DIR. Needs xvfb, xauth, xdotool and
# ImageMagick (scripts/packages.d/); without them it ends with status 77.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/game_under_xvfb.sh"
varnholt_run_setup "$@"
top=$(cd "$here/../.." && pwd)

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
source "$1/game_under_xvfb.sh"
bin=$2; out=$3; name=$4
# waited_ms FILE: the CPU time of the children the shell had waited for when
# `times` wrote FILE, in ms.
waited_ms() {
  awk 'NR == 2 { gsub(",", "."); n = 0; for (i = 1; i <= 2; ++i) { split($i, t, /[ms]/); n += t[1] * 60000 + t[2] * 1000 }
    printf "%d\n", n }' "$1"
}
# timed MOMENT COMMAND...: runs it and writes the game's CPU time meanwhile
# to times.txt. The clicks' pause past the double-click time comes first.
timed() {
  local moment=$1 before
  shift
  past_double_click
  before=$(cpu_ms)
  "$@"
  echo "$moment $(($(cpu_ms) - before))" >> "$work/times_$name.txt"
  cp "$work/now.png" "$out/huge_${name}_$moment.png"
}
# The button shows its release before the editor opens: the wait is for the
# editor.
open_rename() {
  tap 11 2
  wait_name_dialog
}
second_row() {
  local xy
  xy=$(item_xy 18 8)
  click ${xy% *} $((${xy#* } + 28)) "${1:-}"
}
: > "$work/times_$name.txt"
varnholt_launch_game "game_$name.log"
wait_menu
if [ "$name" = copies ]; then
  cp "$work/now.png" "$out/huge_${name}_menu.png"
  varnholt_stop_game
  exit 0
fi
echo "start $(cpu_ms)" >> "$work/times_$name.txt"
peak_kib > "$work/peak_$name.txt"
if [ "$name" = ordinary ] || [ "$name" = users ] || [ "$name" = names ]; then
  timed users tap 1 3
  # The name editor opened on the active user's row (the list's only one,
  # selected), and cancelled.
  if [ "$name" != users ]; then
    timed rename open_rename
    tap 20 3
    tap 11 8
  fi
fi
[ "$name" = users ] || timed hiscores tap 1 6
case $name in
  ordinary | names)
    timed map tap 18 8
    timed replay tap 10 4 moving
    timed back tap 10 1
    ;;
  towers)
    timed map tap 18 8
    # The 16 MB flood is more than a game can record: refused with a notice.
    timed replay tap 10 4 moving
    wait_notice
    cp "$work/now.png" "$out/huge_${name}_replay.png"
    tap_notice_ok
    tap 10 1
    # The second record's flood, within what a game can record, plays; the
    # window answers while it does.
    second_row
    timed replay_bound tap 10 4 moving
    timed back tap 10 1
    ;;
esac
# The close, to the end of the process. Once the game has ended, the shell
# counts its whole CPU time among its waited-for children (`times`, run here
# and not in a subshell, whose count starts afresh; the wait's short sleeps
# add a millisecond or so each); the close is that less what the game had
# spent before the request.
close_start=$(cpu_ms)
times > "$work/waited_before"
varnholt_stop_game
times > "$work/waited_after"
echo "close $(($(waited_ms "$work/waited_after") - $(waited_ms "$work/waited_before") - close_start))" \
  >> "$work/times_$name.txt"
INSIDE

# write_towers COUNT: tower elements spread over the board's cells.
write_towers() {
  awk -v n="$1" 'BEGIN { for (i = 0; i < n; ++i)
    printf "<tower row=\"%d\" col=\"%d\" type=\"%d\" upgrade=\"0\" />", 3 + i % 20, 3 + int(i / 20) % 16, i % 7 }'
}
# write_flood BYTES: a seed, then "call the next wave" again and again.
write_flood() { awk -v n="$1" 'BEGIN { printf "5\n7,5\n"; for (s = 6; s + 2 <= n; s += 2) printf "2\n" }'; }
options='<options><sound value="true" /><sound_wav value="30" /><sound_music value="30" /><quick_game_type value="0" /><language value="en" /><group_name value="" /></options>'

# case_files NAME: for a fixture, the files of that case, in the folder the
# first ordinary run left ($base: its resource cache and the skin's strips),
# or in a fresh one for that first run.
case_files() {
  local name=$1 file
  if [ -n "${base:-}" ]; then copy_data_home "$base"; else new_data_home; fi
  rm -rf "$folder"/users.txt* "$folder"/UserSettings* "$folder"/hiscore_* "$folder"/replay_*
  case $name in
    ordinary)
      write_one_user "$folder"
      printf '<root version="1">%s<statistics /></root>' "$options" > "$folder/UserSettings0.xml"
      printf '6112 Ada\n' | "$bin/hiscore_seed" "$folder/hiscore_0.xml"
      cp "$top/bench/replay/easy_win_replay.txt" "$folder/replay_0_0.txt"
      ;;
    statistics)
      truncate -s 250000000 "$folder/users.txt"
      { printf '<root version="1">%s<statistics>' "$options"
        awk 'BEGIN { for (i = 0; i < 200000; ++i)
          printf "<statistic difficulty=\"%d\" average_level=\"1\" games_started=\"2\" finished_games=\"1\" />", i }'
        printf '</statistics></root>'; } > "$folder/UserSettings0.xml"
      { printf '<root><record name="Ada" score="90" file_index="0">'; write_towers 200000; printf '</record></root>'; } \
        > "$folder/hiscore_0.xml"
      ;;
    towers)
      write_one_user "$folder"
      printf '<root version="1">%s<statistics /></root>' "$options" > "$folder/UserSettings0.xml"
      { printf '<root><record name="Ada" score="90" file_index="0">'; write_towers 18000
        printf '</record><record name="Bo" score="10" file_index="1">'; write_towers 5
        printf '</record><record name="Cy" score="5" file_index="2">'; write_towers 5; printf '</record></root>'; } \
        > "$folder/hiscore_0.xml"
      write_flood 16000000 > "$folder/replay_0_1.txt"
      write_flood 262144 > "$folder/replay_0_2.txt"
      ;;
    names)
      # The CJK ideographs of the first block (a fallback face of the
      # system's may have them), then characters past the first plane, less
      # the noncharacters that the encoder would turn into one and the same.
      perl -e 'use Encode; my @c = 0x4E00 .. 0x9FFF;
        for (my $c = 0x20000; @c < 250000; ++$c) { push @c, $c if ($c & 0xFFFE) != 0xFFFE }
        my $units = encode("UTF-16LE", join "", map { chr } @c); printf "1\n0\n%d\n%s\n0", length($units) / 2, $units' \
        > "$folder/users.txt"
      printf '<root version="1">%s<statistics /></root>' "$options" > "$folder/UserSettings0.xml"
      # The Hangul syllables, then characters past the first plane again.
      perl -CO -e 'print "6112 ", (map { chr } 0xAC00 .. 0xD7A3, 0x30000 .. 0x30000 + 50000 - 11173), "\n"' |
        "$bin/hiscore_seed" "$folder/hiscore_0.xml"
      cp "$top/bench/replay/easy_win_replay.txt" "$folder/replay_0_0.txt"
      ;;
    users)
      perl -e 'print "2147483647\n2147483646";
        for my $n (1 .. 41183) { printf "\n%d\n%s\n2147483646", length $n, join "", map { "$_\0" } split //, $n }' \
        > "$folder/users.txt"
      ;;
    copies)
      printf 'x\ny\nz' > "$folder/users.txt"
      printf 'first' > "$folder/users.txt.bad"
      mkdir "$folder/users.txt.bad.1"
      printf 'notes' > "$folder/users.txt.bad.1/notes.txt"
      printf 'second' > "$folder/users.txt.bad.2"
      printf 'third' > "$folder/users.txt.bad.3"
      ;;
    pictures)
      write_one_user "$folder"
      printf '<root version="1">%s<statistics /></root>' "$options" > "$folder/UserSettings0.xml"
      for file in $caches; do write_huge_picture "$folder/$file"; done
      ;;
  esac
}

# run_case NAME: the files of that case, the game on them, what it said; the
# times it measured kept as $work/times_NAME.txt (and peak_NAME.txt).
run_case() {
  local name=$1 file kept named
  xvfb_run "case_files $name" "$work/inside.sh" "$here" "$bin" "$out" "$name" || { echo "the $name run failed" >&2; exit 1; }
  cp "$run/times_$name.txt" "$work/"
  [ ! -e "$run/peak_$name.txt" ] || cp "$run/peak_$name.txt" "$work/"
  # Each refusal names its file on stderr.
  case $name in
    statistics) named="users.txt UserSettings0.xml hiscore_0.xml" ;;
    towers) named="hiscore_0.xml replay_0_1.txt" ;;
    pictures) named=$caches ;;
    *) named="" ;;
  esac
  for file in $named; do
    grep -q "$file" "$run/game_$name.log" || { echo "nothing on stderr named $file:" >&2; cat "$run/game_$name.log" >&2; exit 1; }
  done
  if [ "$name" = copies ]; then
    # The folder named and left; the oldest copy gone, the damaged list the
    # last, and the list the game wrote in its place is one it reads.
    grep -q "users.txt.bad.1: it is a folder" "$run/game_$name.log" ||
      { echo "nothing on stderr named the folder users.txt.bad.1:" >&2; cat "$run/game_$name.log" >&2; exit 1; }
    write_one_user "$work"
    [ "$(cat "$folder/users.txt.bad.1/notes.txt")" = notes ] && [ "$(cat "$folder/users.txt.bad")" = first ] &&
      [ "$(cat "$folder/users.txt.bad.2")" = third ] && [ "$(cat "$folder/users.txt.bad.3")" = "$(printf 'x\ny\nz')" ] &&
      cmp -s "$folder/users.txt" "$work/users.txt" ||
      { echo "the copies did not go round the folder:" >&2; ls -la "$folder" >&2; exit 1; }
  fi
  if [ "$name" = pictures ]; then
    for file in $caches; do
      grep -qF "$folder/$file: it is 32767 x 2047 pixels, more than the board draws now; it is drawn again" \
        "$run/game_$name.log" || { echo "stderr does not say why $file was left out:" >&2; cat "$run/game_$name.log" >&2; exit 1; }
      [ "$(stat -c %s "$folder/$file")" -lt 10000000 ] || { echo "$file was not drawn again" >&2; exit 1; }
    done
  fi
  if [ "$name" = statistics ]; then
    # The list is written over at the close, but only once it was kept
    # aside. The settings file is the lost list's player's, whom no user
    # owns now: "Player 1" takes an id whose files are free, and that file
    # stays as it was.
    [ -e "$folder/users.txt.bad" ] || { echo "the refused list was not kept as users.txt.bad" >&2; ls -l "$folder" >&2; exit 1; }
    [ "$(stat -c %s "$folder/UserSettings0.xml")" -gt 1000000 ] && [ ! -e "$folder/UserSettings0.xml.bad" ] ||
      { echo "the lost player's UserSettings0.xml was written over" >&2; ls -l "$folder" >&2; exit 1; }
  fi
}

# held: each moment of a hostile run against the same moment of the ordinary
# one; fails when one cost the game more than cpu_within_ordinary allows.
held() {
  local name moment ms base failed=0
  for name in statistics towers pictures users names; do
    while read -r moment ms; do
      base=$(awk -v m="$moment" '$1 == m { print $2 }' "$work/times_ordinary.txt")
      base=${base:-$(awk -v m="${moment%_bound}" '$1 == m { print $2 }' "$work/times_ordinary.txt")}
      [ -n "$base" ] || base=0
      echo "$name $moment: $ms ms of CPU time (ordinary files: $base ms)"
      if ! cpu_within_ordinary "$ms" "$base"; then
        echo "the $name files cost the game's $moment $ms ms of CPU time, ordinary files $base ms" >&2
        failed=1
      fi
    done < "$work/times_$name.txt"
  done
  echo "peak resident memory at the menu: $(cat "$work/peak_pictures.txt") KiB with the huge pictures," \
    "$(cat "$work/peak_ordinary.txt") KiB with ordinary files"
  if [ $(($(cat "$work/peak_pictures.txt") - $(cat "$work/peak_ordinary.txt"))) -ge $((64 * 1024)) ]; then
    echo "the huge pictures cost the game's start more than 64 MiB of memory" >&2
    failed=1
  fi
  return "$failed"
}

# A file that holds the game costs it seconds each time. The CPU time of a
# step still wavers a little with what else runs (caches, other work on the
# same core): a round that fails is measured once more, and only a file that
# holds the game in both rounds fails.
# The first start rebuilds the resource cache (it starts empty): an ordinary
# run before the rounds makes it, so that every start measured reads it.
run_case ordinary
base=$run
# The skin's cached strips, as that start wrote them.
caches=$(cd "$folder" && ls -- *.bmp)
[ "$(echo "$caches" | wc -l)" -eq 21 ] || { echo "not the 21 cached strips:" $caches >&2; exit 1; }
for round in 1 2; do
  for name in ordinary statistics towers pictures users names; do
    run_case "$name"
  done
  held && break
  [ "$round" -lt 2 ] || exit 1
  echo "round $round: measured again" >&2
done
run_case copies
echo "screenshots: $out/huge_*.png"
