# Sourced by the scripts that play the real game under Xvfb with xdotool, on
# top of the generic tools/xvfb_session.sh (sourced here; its header has the
# rules a script follows).
# Outside the X server: varnholt_run_setup BIN_DIR OUT_DIR [TOOL...] checks
# the tools (those every script needs and the TOOLs; status 77 when one is
# missing), sets bin, out and a scratch folder work
# (removed at exit); xvfb_run FIXTURE SCRIPT ARG... runs the inside script on
# a fresh display, once FIXTURE has built what it starts from in the
# attempt's fresh folder $run. A fixture starts with new_data_home [first]
# (a fresh XDG_DATA_HOME in $run, for a later start unless "first") or
# copy_data_home RUN (the one an earlier run left); start_test_server goes
# in a fixture too.
# Inside it ($work is the attempt's folder there):
#   varnholt_launch_game [LOG [OPTION...]] starts the game (its output in
#   work/game.log or the name given; the options go to the game) and waits
#   for its window (wid); varnholt_start_game
#   [menu|language_dialog] also waits for the menu (or the first start's
#   language dialog) and reads the window's position (X and Y);
#   varnholt_stop_game closes the game and fails when it did not exit well;
#   varnholt_close_game [EACH...] closes it by a termination request (which
#   shows no error box) and leaves its status; varnholt_quit_game [EACH...]
#   closes it as a player does, by the menu's Quit;
#   error_box finds the game's error box, answer_error_box answers it;
#   shoot_error_box FILE shoots it and clicks its OK, and fails when it
#   shows no text or does not fit the screen; game_children PID lists the
#   processes that program started (SDL's box is one).
#   Every wait below fails at once, with the game's output, when the game has
#   ended (and asks for another display when it lost its own).
#   item_xy FORM ITEM prints the middle of a layout item; every click goes
#   there through the layout, never through coordinates of its own;
#   overlap_xy FORM ITEM FORM ITEM the middle of two items' overlap.
#   click X Y [REST] clicks a window point and waits until the picture has
#   changed and come to rest (REST: "moving" takes any change, a crop
#   geometry asks only that part to rest); tap FORM ITEM clicks an item so;
#   key KEY [REST] presses a key so; keys_at_once KEY... presses keys that
#   the game takes in one go; click_only X Y clicks without waiting
#   (each of these clicks comes past the double-click time of the last);
#   key_held KEY and click_held X Y press a button, wait for it drawn
#   pressed, let go and wait for what the release brings;
#   tap_notice_ok clicks the OK of a notice (a question without Cancel);
#   switch_sound opens Options from the menu and clicks its sound box
#   (sound_box_xy: where), sound_ticked reads that box off a shot;
#   row_xy ROW is where a row of the users screen's list is clicked,
#   row_selected and row_named read a row off a picture, selected_row finds
#   the one shown selected, rows_part crops rows;
#   wait_notice, wait_language_dialog and wait_name_dialog wait for a box,
#   box_shown FORM looks for one in the last picture.
#   shot NAME grabs the window into $shots/NAME.png ($work unless the script
#   sets shots); mean NAME W H X Y FX measures a region of it; above and below
#   compare; wait_until NAME SECONDS TEST [BEFORE] shoots until TEST holds;
#   wait_for SECONDS WHAT TEST waits for TEST to hold, without shots;
#   shoot_for SECONDS WHAT NAME TEST shoots NAME until TEST holds, by the
#   clock, and says WHAT did not come.
#   The probes is_menu, is_users, is_options, is_new_game, is_game,
#   has_tower (the sniper tower built at 250, 300), is_over, has_go_on and
#   is_open (the game over band opened) read the last shot (or the one
#   named); is_hint NAME FORM finds a tutorial hint; player_part is where
#   the menu names the player.
#   score_and_call_every_wave builds towers, calls the first wave until a
#   kill (call_first_wave_until_a_kill) and then every wave;
#   lose_with_a_score plays a new easy game to its end with a score;
#   wait_over_open waits for the game over band open, shows_no_points reads
#   its points (no_points says what a game without them comes to).
#   grab FILE saves the window; wait_rest waits for two grabs alike
#   (work/now.png); wait_pixel X Y COLOUR WHAT waits for a colour.
#   cpu_ms prints the CPU time the game has spent so far (all its threads,
#   user and system) in ms, peak_kib its peak resident memory in KiB;
#   cpu_within_ordinary MS ORDINARY_MS judges a step's CPU time by the same
#   step's on ordinary files in the same run.
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/xvfb_session.sh"

varnholt_run_setup() {
  xvfb_begin "${1:-}" xdotool import convert "${@:3}"
  out=$(mkdir -p "${2:-$top/docs/screens}" && cd "${2:-$top/docs/screens}" && pwd)
  # Never the player's own: each fixture sets its own in $run.
  export XDG_DATA_HOME=$work/data
}

# new_data_home [first|later [PATH]]: for a fixture, a fresh XDG_DATA_HOME
# in the attempt's folder ($run/data, or $run/PATH; exported) with the
# game's folder in it ($folder). Straight to the menu, without the first
# start's questions, unless "first": a resource cache (empty, so rewritten
# at once) makes the start a later one.
new_data_home() {
  export XDG_DATA_HOME=$run/${2:-data}
  folder=$XDG_DATA_HOME/varnholt
  mkdir -p "$folder"
  [ "${1:-}" = first ] || : > "$folder/cached_resources.dat"
}
# copy_data_home RUN: for a fixture, the XDG_DATA_HOME that the run in the
# folder RUN left, copied to this attempt's folder (sparse files stay so).
copy_data_home() {
  export XDG_DATA_HOME=$run/data
  folder=$XDG_DATA_HOME/varnholt
  cp -a "$1/data" "$XDG_DATA_HOME"
}

# in_german_from RUN: for a fixture, the XDG_DATA_HOME that the run in the
# folder RUN left, with its player in German (the language is one of the
# user's settings).
in_german_from() {
  copy_data_home "$1"
  local settings
  settings=$(ls "$folder"/UserSettings*.xml | head -n1)
  sed -i 's/name="language" value="en"/name="language" value="de"/; s/<language value="en"/<language value="de"/' "$settings"
  grep -q '"de"' "$settings" || { echo "no language setting to change in $settings" >&2; exit 1; }
}

# users_list NEXT ACTIVE [NAME ID]...: prints a users list as the game writes
# users.txt: the next id, the active id, then each user's name (given in
# UTF-8, written as UTF-16LE with its length in units) and id, with no line
# break after the last id.
users_list() {
  local name
  printf '%s\n%s' "$1" "$2"
  shift 2
  while [ "$#" -ge 2 ]; do
    name=$(printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE | wc -c)
    printf '\n%s\n' $((name / 2))
    printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE
    printf '\n%s' "$2"
    shift 2
  done
}
# write_one_user FOLDER: a users list of one user, "Player 1" with id 0.
write_one_user() { users_list 1 0 "Player 1" 0 > "$1/users.txt"; }
# write_one_player FOLDER: that list, and the options of that user: the sound
# on, in English.
write_one_player() {
  write_one_user "$1"
  printf '%s' '<root version="1"><options><sound value="true" /><language value="en" /></options><statistics /></root>' \
    > "$1/UserSettings0.xml"
}
# users_in FILE: what a users list holds, one line each: "next ID",
# "active ID", then "user ID NAME" (the name in UTF-8) for each user; fails
# when the file is no whole list.
users_in() {
  perl -e '
    use Encode;
    local $/;
    my $bytes = <STDIN> // "";
    $bytes =~ /\G(-?\d+)\n(-?\d+)/gc or exit 1;
    print "next $1\nactive $2\n";
    while ($bytes =~ /\G\n(\d+)\n/gc) {
      my $name = substr($bytes, pos($bytes), 2 * $1);
      pos($bytes) += 2 * $1;
      $bytes =~ /\G\n(-?\d+)/gc or exit 1;
      print "user $1 ", encode("UTF-8", decode("UTF-16LE", $name)), "\n";
    }
    exit((pos($bytes) // 0) == length $bytes ? 0 : 1);' < "$1"
}

# bmp_header WIDTH HEIGHT [BITS]: the 54-byte header of the game's pictures.
bmp_le32() { printf '\\%03o\\%03o\\%03o\\%03o' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
bmp_header() {
  printf "BM$(bmp_le32 $((54 + $1 * $2 * 4)))$(bmp_le32 0)$(bmp_le32 54)$(bmp_le32 40)$(bmp_le32 "$1")$(bmp_le32 "$2")"
  printf "\\001\\000$(printf '\\%03o' "${3:-32}")\\000$(bmp_le32 0)$(bmp_le32 $(($1 * $2 * 4)))"
  printf "$(bmp_le32 0)$(bmp_le32 0)$(bmp_le32 0)$(bmp_le32 0)"
}
# write_huge_picture FILE: a 32767 x 2047 picture, 268 MB, in a sparse file
# (its pixels take no room on disk).
write_huge_picture() {
  bmp_header 32767 2047 > "$1"
  truncate -s $((54 + 32767 * 2047 * 4)) "$1"
}

# start_test_server N ARG...: for a fixture, our own test server on
# 127.0.0.1 (tools/online_run), its requests logged in $run/requestsN and its
# port in $run/portN; it serves $run/version.txt (1.0 unless the fixture wrote
# one) and $run/logo.svg. The extra arguments go to it. It is stopped when the
# script ends.
server_pids=()
start_test_server() {
  local n=$1 _
  shift
  [ -e "$run/version.txt" ] || printf '1.0\n' > "$run/version.txt"
  [ -e "$run/logo.svg" ] || : > "$run/logo.svg"
  "$bin/varnholt_test_server" --version "$run/version.txt" --logo "$run/logo.svg" --log "$run/requests$n" \
    --port-file "$run/port$n" "$@" &
  server_pids+=($!)
  note_program $!
  trap 'for p in "${server_pids[@]}"; do signal_program TERM "$p"; done; rm -rf "$work"' EXIT
  for _ in $(seq 100); do [ -s "$run/port$n" ] && return 0; sleep 0.1; done
  echo "the test server did not start" >&2
  return 1
}

# switch_sound: from the menu, opens Options and clicks its sound box once,
# waiting for the change; sound_box_xy prints where that box is clicked.
sound_box_xy() { awk '$1 == 16 && $2 == 2 { print $6 + 10, int(($7 + $9) / 2) }' "$varnholt_layout"; }
switch_sound() {
  local box_x box_y
  tap 1 7
  read -r box_x box_y < <(sound_box_xy)
  click "$box_x" "$box_y"
}
# sound_ticked [NAME]: whether the Options screen in the shot named (else the
# last one) shows its sound box ticked: the dark mark inside the box's square,
# which stands at the box's left end, as high as the box.
sound_ticked() {
  local left top bottom
  read -r left top bottom < <(awk '$1 == 16 && $2 == 2 { print $6, $7, $9 }' "$varnholt_layout")
  above "$(mean "${1:-$last_shot}" 14 14 $((left + 8)) $((top + (bottom - top) / 2 - 7)) "r<0.4")" 0.1
}

# The users screen's list (form 11 item 5): its rows, 25 px high, stand one
# under the other from its top (gui/controls/list_logic.hpp). row_xy ROW
# prints the middle of a row (0 the first), where a click selects it;
# row_selected ROW PICTURE says whether that row wears the selection's darker
# band (at its right end, where no name reaches), row_named ROW PICTURE
# whether it holds a name (dark letters at its left); rows_part FIRST COUNT
# prints the crop geometry of COUNT rows from FIRST, the scroll bar aside.
row_xy() { awk -v r="$1" '$1 == 11 && $2 == 5 { print int(($6 + $8) / 2), $7 + 12 + 25 * r }' "$varnholt_layout"; }
row_selected() {
  local left right x y
  read -r left right < <(awk '$1 == 11 && $2 == 5 { print $6, $8 }' "$varnholt_layout")
  read -r x y < <(row_xy "$1")
  above "$(region_mean 8 8 $((right - 34)) $((y - 4)) "g<0.8" "$2")" 0.9
}
row_named() {
  local left right x y
  read -r left right < <(awk '$1 == 11 && $2 == 5 { print $6, $8 }' "$varnholt_layout")
  read -r x y < <(row_xy "$1")
  above "$(region_mean 200 14 $((left + 4)) $((y - 7)) "r<0.4" "$2")" 0.005
}
# selected_row PICTURE: the row of those the list shows (0 the top one) that
# wears the selection's band; nothing when none does (the selected user,
# if any, is out of sight).
selected_row() {
  local row rows
  rows=$(awk '$1 == 11 && $2 == 5 { print int(($9 - $7) / 25) }' "$varnholt_layout")
  for ((row = 0; row < rows; row++)); do
    row_selected "$row" "$1" && { echo "$row"; return 0; }
  done
  return 0
}
rows_part() {
  awk -v f="$1" -v n="$2" '$1 == 11 && $2 == 5 {
    # Inside the list'"'"'s frame, which the focus colours.
    top = $7 + 25 * f + 2; height = 25 * n - 3
    if (top + height > $9 - 2) height = $9 - 2 - top
    print $8 - $6 - 26 "x" height "+" $6 + 2 "+" top
  }' "$varnholt_layout"
}

varnholt_launch_game() {
  game_log=$work/${1:-game.log}
  "$bin/varnholt" --no-splash-hold "${@:2}" > "$game_log" 2>&1 &
  game=$!
  note_program "$game"
  wid=$(wait_for_window "Varnholt" "$game" "$game_log")
}

# cpu_within_ordinary MS ORDINARY_MS: whether a step that cost MS ms of CPU
# time stayed within what the same step on ordinary files (ORDINARY_MS)
# allows. A step's CPU time grows about threefold on a machine busy with other
# work, and the two runs may meet different load: so up to three times the
# ordinary figure, and a second more, which a file that holds the game still
# far exceeds.
cpu_within_ordinary() { [ "$1" -lt $((3 * $2 + 1000)) ]; }

cpu_ms() {
  local line
  read -r line < "/proc/$game/stat"
  # After the command's name: the state is the first field, the user and
  # system times the 12th and 13th.
  set -- ${line##*) }
  echo $(((${12} + ${13}) * 1000 / $(getconf CLK_TCK)))
}
peak_kib() { awk '$1 == "VmHWM:" { print $2 }' "/proc/$game/status"; }

# game_runs: fails, with the game's output, once the game has ended: a wait
# for a picture then ends at once instead of running out its time.
game_runs() { [ -z "${game:-}" ] || program_ended "$game" "$game_log"; }

varnholt_layout=$(cd "$(dirname "${BASH_SOURCE[0]}")/../resgen" && pwd)/layout.txt

grab() {
  game_runs || return 1
  # A picture grabbed as the one a wait starts from replaces the wait's own.
  [ "$1" != "$work/now.png" ] || rm -f "$work/now.miff"
  import_window "$wid" "$1"
}

# The pictures a wait compares are grabbed as MIFF, ImageMagick's own
# uncompressed format, 8 bits a channel as the window has them: one picture
# always gives the same bytes, so cmp tells a change where compare would
# start ImageMagick once more, and no PNG is encoded for a picture nobody
# keeps. A wait that ends keeps its last picture as $work/now.miff and, for
# the probes and the shots, $work/now.png. Most of a script's time went into
# those processes.
grab_raw() { game_runs && import_window "$wid" -depth 8 "$1"; }
grab_before() { grab_raw "$work/now.miff"; }
keep_now() {
  [ "$1" = "$work/now.miff" ] || mv "$1" "$work/now.miff"
  convert "$work/now.miff" "$work/now.png"
}

# Waits until two grabs in a row are alike (a screen may open with a short
# animation); the last one is left in $work/now.png.
wait_rest() {
  local _
  grab_raw "$work/now.miff" || return 1
  for _ in $(seq 300); do
    sleep 0.1
    game_runs || return 1
    grab_raw "$work/next.miff" || return 1
    cmp -s "$work/now.miff" "$work/next.miff" && { keep_now "$work/next.miff"; return 0; }
    mv "$work/next.miff" "$work/now.miff"
  done
  echo "the screen did not come to rest, at $(script_step)" >&2
  return 1
}

# wait_pixel X Y COLOUR WHAT: waits for the window, at its full size (it is
# small while the game loads), to show that colour at that point, and then
# to come to rest. Sets X and Y to the window's position.
wait_pixel() {
  local _ pixel
  for _ in $(seq 1200); do
    game_runs || return 1
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    pixel=$(import_window "$wid" -crop "1x1+$1+$2" -format '%[pixel:p{0,0}]' info: 2> /dev/null || true)
    if [ "$WIDTH" = 480 ] && [ "$pixel" = "$3" ]; then
      wait_rest
      return 0
    fi
    sleep 0.1
  done
  echo "$4 did not come, at $(script_step)" >&2
  return 1
}

# The menu is up once Play has the keyboard: its orange ring.
wait_menu() { wait_pixel 145 100 "srgb(255,155,0)" "the menu"; }
# A dialog box is up where its header band shows: box_header FORM prints that
# point of the form's box (its item 1); wait_box FORM WHAT waits for it;
# box_shown FORM says whether the last picture (work/now.png) shows it.
box_band="srgb(171,181,171)"
box_header() { awk -v f="$1" '$1 == f && $2 == 1 { print $6 + 200, $7 + 8 }' "$varnholt_layout"; }
wait_box() {
  local x y
  read -r x y < <(box_header "$1")
  wait_pixel "$x" "$y" "$box_band" "$2"
}
box_shown() {
  local x y
  read -r x y < <(box_header "$1")
  [ "$(convert "$work/now.png" -crop "1x1+$x+$y" -format '%[pixel:p{0,0}]' info:)" = "$box_band" ]
}
# The first start's language dialog and name editor; a notice (the question
# box without Cancel).
wait_language_dialog() { wait_box 23 "the language dialog"; }
wait_name_dialog() { wait_box 20 "the name dialog"; }
wait_notice() { wait_box 15 "the notice"; }

varnholt_start_game() {
  varnholt_launch_game
  "wait_${1:-menu}"
}

# The middle of an item of the layout: item_xy FORM ITEM.
item_xy() {
  local xy
  xy=$(awk -v f="$1" -v i="$2" '$1 == f && $2 == i { print int(($6 + $8) / 2), int(($7 + $9) / 2); exit }' "$varnholt_layout")
  [ -n "$xy" ] || { echo "the layout has no item $2 on form $1" >&2; return 1; }
  echo "$xy"
}

# The middle of where two items of the layout overlap, on two screens:
# overlap_xy FORM ITEM FORM ITEM (a click there lands on either screen's item).
overlap_xy() {
  local xy
  xy=$(awk -v f="$1" -v i="$2" -v g="$3" -v j="$4" '
    $1 == f && $2 == i { a = 1; l1 = $6; t1 = $7; r1 = $8; b1 = $9 }
    $1 == g && $2 == j { b = 1; l2 = $6; t2 = $7; r2 = $8; b2 = $9 }
    END {
      if (!a || !b) exit
      l = l1 > l2 ? l1 : l2; t = t1 > t2 ? t1 : t2; r = r1 < r2 ? r1 : r2; bo = b1 < b2 ? b1 : b2
      if (l < r && t < bo) print int((l + r) / 2), int((t + bo) / 2)
    }' "$varnholt_layout")
  [ -n "$xy" ] || { echo "items $2 of form $1 and $4 of form $3 do not overlap" >&2; return 1; }
  echo "$xy"
}

# wait_change [moving|GEOMETRY]: waits until the window shows something else
# than $work/now.png and has come to rest (two grabs alike), the new picture
# left in $work/now.png. With "moving" a changed picture is enough; with a
# crop geometry only that part must come to rest (the game's board never
# does once creatures walk).
wait_change() {
  local _ differ changed
  for _ in $(seq 300); do
    game_runs || return 1
    grab_raw "$work/next.miff" || return 1
    if [ -f "$work/now.miff" ]; then
      ! cmp -s "$work/now.miff" "$work/next.miff" && changed=true || changed=false
    else
      # The picture to differ from was grabbed as $work/now.png.
      differ=$(compare -metric AE "$work/now.png" "$work/next.miff" null: 2>&1 || true)
      [ "$differ" != 0 ] && changed=true || changed=false
    fi
    if $changed; then
      [ "${1:-}" = moving ] && { keep_now "$work/next.miff"; return 0; }
      grab_raw "$work/again.miff" || return 1
      if [ -n "${1:-}" ]; then
        convert "$work/next.miff" -crop "$1" +repage "$work/next_part.png"
        convert "$work/again.miff" -crop "$1" +repage "$work/again_part.png"
        differ=$(compare -metric AE "$work/next_part.png" "$work/again_part.png" null: 2>&1 || true)
        [ "$differ" = 0 ] && { keep_now "$work/again.miff"; return 0; }
      else
        cmp -s "$work/next.miff" "$work/again.miff" && { keep_now "$work/again.miff"; return 0; }
      fi
    fi
    sleep 0.1
  done
  echo "the screen did not change, at $(script_step)" >&2
  return 1
}

# act COMMAND...: runs it and waits for what it changes on the screen.
act() { grab_before; "$@"; wait_change; }
# A click of a script is a single click: SDL counts a press within half a
# second of the last one, near it, as the second of a double click, which the
# game drops when the first one changed the screen. So past_double_click
# waits until 600 ms have passed since the script's last click, and every
# click notes its time in last_click_ms. SDL times a press when the game
# takes it, which on a busy machine can be well after it was sent: a click
# whose change was seen counts from that moment, when the game surely had it.
past_double_click() {
  local since
  [ -n "${last_click_ms:-}" ] || return 0
  since=$(($(date +%s%3N) - last_click_ms))
  [ "$since" -ge 600 ] || sleep "0.$(printf '%03d' $((600 - since)))"
}
click_only() {
  past_double_click
  xdotool mousemove $((X + $1)) $((Y + $2)) click 1
  last_click_ms=$(date +%s%3N)
}
click() {
  grab_before
  click_only "$1" "$2"
  wait_change "${3:-}" || return
  last_click_ms=$(date +%s%3N)
}
tap() {
  local xy
  xy=$(item_xy "$1" "$2")
  click ${xy% *} ${xy#* } "${3:-}"
}
# tap_notice_ok: clicks OK of a notice (the question box without Cancel),
# where OK stands alone in the middle of the box.
tap_notice_ok() {
  local box ok
  box=$(item_xy 15 1)
  ok=$(item_xy 15 2)
  click ${box% *} ${ok#* } "${1:-}"
}
tap_only() {
  local xy
  xy=$(item_xy "$1" "$2")
  click_only ${xy% *} ${xy#* }
}
key() {
  grab_before
  xdotool key "$1"
  wait_change "${2:-}"
}
# key_held KEY, click_held X Y: press a button by a key or the mouse, wait
# until it is drawn pressed, let go and wait for what that brings. A button
# acts on the release, and one that acts on nothing (no row chosen) is only
# drawn released again: a plain press and release, taken in one frame, would
# then change no pixel, and a wait for it could only run out its time. Held
# so, each half changes the picture whatever the button does, and the
# picture after it shows what that was (a dialog over the screen, or the
# screen as it was). A key held down may repeat; a button takes one press.
key_held() {
  grab_before
  xdotool keydown "$1"
  wait_change || { xdotool keyup "$1"; return 1; }
  xdotool keyup "$1"
  wait_change
}
click_held() {
  grab_before
  past_double_click
  xdotool mousemove $((X + $1)) $((Y + $2)) mousedown 1
  last_click_ms=$(date +%s%3N)
  wait_change || { xdotool mouseup 1; return 1; }
  xdotool mouseup 1
  wait_change || return
  last_click_ms=$(date +%s%3N)
}
# keys_at_once KEY...: presses the keys while the game is held still (stopped
# for the moment), so that it takes them all in one go, as a busy machine
# hands a quick player's keys to it. Half a second lets the server pass them
# on; were it too short the game would take them one by one, as it does
# every day, and a fault would only go unseen.
keys_at_once() {
  signal_program STOP "$game"
  xdotool key "$@"
  sleep 0.5
  signal_program CONT "$game"
}

# Shots for the probes: shot NAME grabs the window into $shots/NAME.png and
# makes it the one the probes read when they are given no name.
shot() {
  last_shot=$1
  grab "${shots:-$work}/$1.png"
}
# mean NAME W H X Y FX: the mean of an fx expression over a region of a shot.
mean() { convert "${shots:-$work}/$1.png" -crop "$2x$3+$4+$5" +repage -fx "$6" -format "%[fx:mean]" info:; }
# differ A B W H X Y: how many pixels differ in that region of two shots.
differ() { region_differ "${shots:-$work}/$1.png" "${shots:-$work}/$2.png" "$3x$4+$5+$6"; }
above() { awk -v m="$1" -v t="$2" 'BEGIN { exit !(m > t) }'; }
below() { awk -v m="$1" -v t="$2" 'BEGIN { exit !(m < t) }'; }

# wait_until NAME SECONDS TEST [BEFORE]: shoots NAME until `eval TEST`
# succeeds, for up to SECONDS; BEFORE, when given, is run before every shot
# (a key that makes the picture).
wait_until() {
  local name=$1 limit=$2 test=$3 before=${4:-} _
  for _ in $(seq $((limit * 4))); do
    game_runs || return 1
    [ -z "$before" ] || eval "$before"
    shot "$name"
    eval "$test" && return 0
    sleep 0.25
  done
  echo "the screen for '$name' did not come up, at $(script_step)" >&2
  return 1
}

# wait_for SECONDS WHAT TEST: waits until `eval TEST` succeeds (a request
# the server logged, a file the game wrote), for up to SECONDS; fails saying
# WHAT did not come.
wait_for() {
  local limit=$1 what=$2 test=$3 _
  for _ in $(seq $((limit * 10))); do
    eval "$test" && return 0
    game_runs || return 1
    sleep 0.1
  done
  echo "$what did not come within $limit s, at $(script_step)" >&2
  return 1
}

# The probes, on the shot named or else the last one.
orange="r>0.9 && g>0.45 && g<0.75 && b<0.25"
beige="r>0.78 && g>0.72 && b>0.6"
# The menu: its Play and New game buttons are light green between darker
# rims, looked at near their ends, where no word reaches (German's Continue
# is long); a selected row of the users list has Play's colour.
is_menu() {
  local item left top right bottom
  for item in 4 5; do
    read -r left top right bottom < <(awk -v i="$item" '$1 == 1 && $2 == i { print $6, $7, $8, $9 }' "$varnholt_layout")
    above "$(mean "${1:-$last_shot}" 16 6 $((left + 10)) $(((top + bottom) / 2 - 3)) "g>0.7 && r<0.75 && g>r")" 0.9 &&
      above "$(mean "${1:-$last_shot}" 16 6 $((right - 26)) $(((top + bottom) / 2 - 3)) "g>0.7 && r<0.75 && g>r")" 0.9 ||
      return 1
  done
}
# The users screen: its list, a light panel where the menu has its band.
is_users() { above "$(mean "${1:-$last_shot}" 60 20 250 220 "g>0.85 && b>0.82")" 0.9; }
# The Options screen: the light panel of its sound box, at the right end
# where no word reaches, which stands beside the menu's Play.
is_options() {
  local right top bottom
  read -r right top bottom < <(awk '$1 == 16 && $2 == 2 { print $8, $7, $9 }' "$varnholt_layout")
  above "$(mean "${1:-$last_shot}" 24 12 $((right - 30)) $(((top + bottom) / 2 - 6)) "g>0.8 && b>0.75")" 0.9
}
# The new game screen: its back button, low on the band, holds the focus and
# wears the orange ring.
is_new_game() { above "$(mean "${1:-$last_shot}" 200 36 140 389 "$orange")" 0.05; }
# The game screen: the board's light beige wash.
is_game() { above "$(mean "${1:-$last_shot}" 40 40 300 320 "$beige")" 0.5; }
# A hint of the tutorial (is_hint NAME FORM, the hints' forms are 30 on): the
# pale body of its box, above its lower edge where the layout puts it.
is_hint() {
  local left top right bottom
  read -r left top right bottom < <(awk -v f="$2" '$1 == f && $2 == 1 { print $6, $7, $8, $9 }' "$varnholt_layout")
  above "$(mean "$1" 20 6 $(((left + right) / 2 - 10)) $((bottom - 14)) "r>0.8 && r<0.9 && g>0.9 && b>0.87 && b<0.95")" 0.9
}
# The sniper tower that scripts build on the game screen at (250, 300)
# stands: its cells are no longer the board's beige.
has_tower() { below "$(mean "${1:-$last_shot}" 8 8 246 296 "$beige")" 0.5; }
# easy_game_with_a_tower: from the menu, a new easy game with the sniper
# tower has_tower looks for: the game in progress that scripts leave and
# come back to.
easy_game_with_a_tower() {
  tap 1 5
  tap 3 1 160x480+0+0
  wait_until game 60 is_game
  xdotool key 1
  click_only 250 300
  wait_until game 60 has_tower
}
# The game over screen: its band covers the middle of the board.
is_over() { below "$(mean "${1:-$last_shot}" 40 40 300 320 "$beige")" 0.2; }
# The game over screen's go-on button holds the focus once the band is open.
has_go_on() { above "$(mean "${1:-$last_shot}" 150 34 80 390 "$orange")" 0.05; }
# The band opens from the middle: once open, its grey lies over the dark sky
# near its left edge too.
is_open() { above "$(mean "${1:-$last_shot}" 60 30 50 60 "g>0.4")" 0.8; }

# player_part: where the menu names the player (its boxed name, item 1/2), as
# a crop geometry: two menus whose parts are alike name one player.
player_part() { awk '$1 == 1 && $2 == 2 { print $8 - $6 "x" $9 - $7 "+" $6 "+" $7 }' "$varnholt_layout"; }

# hud_part ITEM: where a counter over the board (item 2/ITEM: 11 the money
# beside the coin, 12 the score beside the star) stands, as "W H X Y" for
# differ.
hud_part() { awk -v i="$1" '$1 == 2 && $2 == i { print $8 - $6, $9 - $7, $6, $7 }' "$varnholt_layout"; }

# call_first_wave_until_a_kill [SHOT]: on the game screen of a new game with
# towers ordered, calls the first wave and waits until a creature is killed:
# only a game with points from kills enters a hiscore table, whatever its
# bonus. The score beside the star is no proof of a kill, as it counts the
# bonus for calling a wave early and so moves at the call itself; the money
# beside the coin rises by a kill's reward alone (paid in coins and as many
# points), and changes otherwise only with towers bought. So the score's
# move marks the call (the game takes input in order: the towers' clicks
# were taken before it and their price is paid), and the money shown then is
# what a kill must raise. The last shot, named SHOT (probe by default),
# shows the kill; a game over before it fails, saying so (the game over
# screen has no money to rise).
call_first_wave_until_a_kill() {
  local name=${1:-probe} score money
  score=$(hud_part 12)
  money=$(hud_part 11)
  shot uncalled
  xdotool key n
  shoot_for 60 "the first wave's call (the score beside the star moving)" called \
    "above \$(differ uncalled called $score) 0"
  shoot_for 120 "a kill (the money beside the coin rising)" "$name" \
    "is_over $name || above \$(differ called $name $money) 0"
  ! is_over "$name" || { echo "$no_points (it was over before a kill), at $(script_step)" >&2; return 1; }
}
# shoot_for SECONDS WHAT NAME TEST: shoots NAME until `eval TEST` succeeds,
# for up to SECONDS by the clock (a shot on a busy machine takes long enough
# that a count of shots would wait far longer than it says); fails saying
# WHAT did not come.
shoot_for() {
  local deadline=$((SECONDS + $1))
  until shot "$3" && eval "$4"; do
    game_runs || return 1
    [ "$SECONDS" -lt "$deadline" ] || { echo "$2 did not come within $1 s, at $(script_step)" >&2; return 1; }
    sleep 0.25
  done
}

# score_and_call_every_wave [SHOT]: on the game screen of a new easy game,
# builds sniper towers along the creatures' way, calls the first wave until
# a creature is killed (call_first_wave_until_a_kill, SHOT shows it), then
# calls every wave.
score_and_call_every_wave() {
  local cell
  key 1 160x480+0+0
  for cell in "250 170" "300 230" "350 170" "400 230" "220 230"; do click_only $cell; done
  call_first_wave_until_a_kill "${1:-probe}"
  xdotool key --delay 40 --repeat 45 n
}

# What a script says of a game that ended with no points, instead of waiting
# for a table that never shows it.
no_points="the game ended with no points: it enters no table"
# wait_over_open: on the game over screen, waits until its band is open and
# at rest (the picture left in $work/now.png).
wait_over_open() {
  wait_until over_open 30 "is_open over_open"
  wait_rest
}
# shows_no_points: whether the game over screen in $work/now.png reads
# points 0. Its figures are right-aligned digits, alike in every language;
# in a lost game (every game the scripts play to its end) the life bonus is
# 0, so points that read as the life bonus does are none. Each figure is
# compared in grey stretched to its own range: the band lets the sky behind
# show through, darker above.
shows_no_points() {
  local figure part
  # The right end of each figure's label, where the digits stand.
  for figure in 10 11; do
    part=$(awk -v i="$figure" '$1 == 17 && $2 == i { print "80x" $9 - $7 "+" $8 - 80 "+" $7 }' "$varnholt_layout")
    convert "$work/now.png" -crop "$part" +repage -colorspace gray -auto-level "$work/figure_$figure.png"
  done
  [ "$(compare -metric AE -fuzz 15% "$work/figure_10.png" "$work/figure_11.png" null: 2>&1 || true)" -lt 5 ]
}

# lose_with_a_score: score_and_call_every_wave, then waits for the game over
# screen with Go on focused and its band open, the last shot (named probe);
# fails, saying so, when the game ended with no points.
lose_with_a_score() {
  score_and_call_every_wave
  wait_until probe 90 is_over
  wait_until probe 10 has_go_on
  wait_over_open
  cp "$work/now.png" "${shots:-$work}/probe.png"
  last_shot=probe
  ! shows_no_points || { echo "$no_points, at $(script_step)" >&2; return 1; }
}

# varnholt_close_game [EACH...]: asks the game to close (a termination
# request reaches it as a close of its window, and a close the system asked
# for shows no error box: its text goes to stderr alone) and waits up to a
# minute for its end, running EACH between looks (what a player answers
# meanwhile); game_status is then its exit status. Fails, with its output,
# when the game outlives the minute; an end for want of a display goes to the
# retry. varnholt_quit_game [EACH...] closes it as a player does, by the
# menu's Quit (the menu must show), and waits the same: a close that shows
# its error box.
varnholt_close_game() {
  signal_program TERM "$game"
  await_game_end "$@"
}
varnholt_quit_game() {
  tap_only 1 10
  await_game_end "$@"
}
await_game_end() {
  local deadline=$((SECONDS + 60))
  while process_running "$game" && [ "$SECONDS" -lt "$deadline" ]; do
    [ "$#" -eq 0 ] || "$@"
    sleep 0.1
  done
  if process_running "$game"; then
    echo "the game did not end within a minute of its close" >&2
    grep -v ALSA "$game_log" >&2 || true
    signal_program KILL "$game"
    exit 1
  fi
  program_exit "$game" "$game_log"
  game_status=$program_status
}

# game_children PID: the processes that the program PID's threads started
# and that still run (SDL shows its error box from one), one a line.
game_children() { cat /proc/"$1"/task/*/children 2> /dev/null | tr ' ' '\n' | grep . || true; }

# error_box prints the id of the game's error box (the platform's message
# box, titled with the caption alone) when one is up; answer_error_box
# answers it as a player would (Return on its OK). The box names itself in
# UTF-8 alone, which xdotool's search does not read: xwininfo finds it.
error_box() {
  local id state
  id=$({ xwininfo -root -tree 2> /dev/null || true; } | awk '$2 == "\"Orrindale\":" { print $1; exit }')
  [ -n "$id" ] || return 0
  state=$(xwininfo -id "$id" 2> /dev/null || true)
  case $state in *"Map State: IsViewable"*) echo "$id" ;; esac
}
answer_error_box() {
  local box
  box=$(error_box)
  [ -z "$box" ] || xdotool windowfocus --sync "$box" key Return 2> /dev/null || true
}

# shoot_error_box FILE: the game's error box, up now, is shot into FILE once
# its text is drawn and answered by a click on its OK, as a player answers
# it; fails, saying why, when no box is up, when within a minute it shows no
# text or no button with a word on it, or when the click leaves it up. SDL
# draws the box on X with the X server's core fonts (xfonts-base,
# scripts/packages.d/): light text on a dark ground, the button a mid grey.
shoot_error_box() {
  local file=$1 box deadline=$((SECONDS + 60)) width height button="" text="" label="" bw bh bx by left top
  box=$(error_box)
  [ -n "$box" ] || { echo "no error box is up, at $(script_step)" >&2; return 1; }
  # A box past the screen's edges shows no OK to wait for: said at once, the
  # part on the screen shot.
  box_on_screen "$box" "$file" || { import_window "$box" "$file" 2> /dev/null || true; return 1; }
  while [ "$SECONDS" -lt "$deadline" ]; do
    [ -n "$(error_box)" ] || { echo "the error box went before it was answered, at $(script_step)" >&2; return 1; }
    if import_window "$box" "$file" 2> /dev/null && read -r width height < <(identify -format '%w %h\n' "$file"); then
      # The button: where the mid grey lies (WxH+X+Y; 0x0 where none does).
      button=$(convert "$file" -fx "r>0.35 && r<0.6" -format '%@' info: 2> /dev/null || true)
      if [[ "$button" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]; then
        bw=${BASH_REMATCH[1]} bh=${BASH_REMATCH[2]} bx=${BASH_REMATCH[3]} by=${BASH_REMATCH[4]}
        if [ "$bw" -ge 20 ] && [ "$bh" -ge 10 ]; then
          # The message above the button, and the button's word.
          text=$(region_mean "$width" "$by" 0 0 "r>0.7" "$file")
          label=$(region_mean "$bw" "$bh" "$bx" "$by" "r>0.7" "$file")
          above "$text" 0.002 && above "$label" 0.005 && break
        fi
      fi
    fi
    sleep 0.2
  done
  if ! { above "${text:-0}" 0.002 && above "${label:-0}" 0.005; }; then
    echo "the error box showed no text or no OK within a minute (its button: ${button:-none}; text over" \
      "${text:-0} of the message's part, ${label:-0} of the button's), at $(script_step): $file" >&2
    return 1
  fi
  box_text_clear "$file" "$by" || return 1
  # The shot holds the part of the box on the screen: a box wider than the
  # screen (a long line) starts left of it, and the shot at the screen's edge.
  read -r left top < <(xwininfo -id "$box" |
    awk '/Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF } END { print (x < 0 ? 0 : x), (y < 0 ? 0 : y) }')
  xdotool mousemove $((left + bx + bw / 2)) $((top + by + bh / 2)) click 1
  deadline=$((SECONDS + 60))
  while [ -n "$(error_box)" ]; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "a click on its OK left the error box up, at $(script_step)" >&2; return 1; }
    sleep 0.1
  done
}

# box_on_screen BOX SHOT: whether the error box BOX lies within the screen,
# both ways; says why not (naming SHOT, the box's shot). SDL makes the box
# as wide as its longest line and as tall as all its lines: a line too long
# or too many lines put the box past the screen's edges.
box_on_screen() {
  local screen_w screen_h x y w h
  read -r screen_w screen_h < <(xwininfo -root | awk '/^  Width:/ { w = $NF } /^  Height:/ { h = $NF } END { print w, h }')
  read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
    /^  Width:/ { w = $NF } /^  Height:/ { h = $NF } END { print x, y, w, h }')
  if [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + w)) -gt "$screen_w" ] || [ $((y + h)) -gt "$screen_h" ]; then
    echo "the error box (${w}x$h at $x,$y) reaches past the ${screen_w}x$screen_h screen, at $(script_step): $2" >&2
    return 1
  fi
}

# box_text_clear SHOT TEXT_HEIGHT: whether the error box's text (in the top
# TEXT_HEIGHT rows of SHOT, the box's shot) keeps clear of the box's sides;
# says why not. The shot holds only the screen's part of the box: a box
# wider than the screen shows the text running into its edges.
box_text_clear() {
  local w text tw tx
  read -r w < <(identify -format '%w\n' "$1")
  text=$(convert "$1" -crop "${w}x$2+0+0" +repage -fx "r>0.7" -format '%@' info: 2> /dev/null || true)
  [[ "$text" =~ ^([0-9]+)x[0-9]+\+([0-9]+)\+[0-9]+$ ]] || { echo "no text found in the error box: $1" >&2; return 1; }
  tw=${BASH_REMATCH[1]} tx=${BASH_REMATCH[2]}
  if [ "$tx" -lt 8 ] || [ $((w - tx - tw)) -lt 8 ]; then
    echo "the error box's text reaches its edge (${tw} px wide from $tx in a box $w px wide), at $(script_step): $1" >&2
    return 1
  fi
}

varnholt_stop_game() {
  varnholt_close_game
  [ "$game_status" -eq 0 ] ||
    { echo "the game exited with status $game_status" >&2; grep -v ALSA "$game_log" >&2 || true; exit 1; }
}
