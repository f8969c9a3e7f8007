# Sourced by the scripts in which another program (a backup restore, a sync
# tool, a clean-up, a second copy of the game) changes the player folder while
# the real game runs under Xvfb: restored_over.sh and list_lost_mid_game.sh.
# Outside the display it builds the fixture; inside it starts, closes and
# checks the game's copies. What a check asks of the game does not hang on
# how the game words it: every byte another program put in the folder is
# still there, in its own file or in a copy whose name the game's stderr
# says; the game writes a user's options into that user's file and no
# other's; it ends with status 0.
#
# Outside (a fixture): changed_folder_fixture [de] builds, in $run, the
# player folder $folder with Ann (id 0, active) and Bob (id 1), each with
# settings of their own and Bob with a data file, and beside it $run/backup,
# the same folder as a backup taken while Bob was active holds it (older
# settings of both, Bob active). With "de" Ann plays in German.
# two_bobs LANGUAGE, two_anns ACTIVE LANGUAGE and ann_and_two_bobs LANGUAGE
# write, in the folder made by new_data_home, users of one name, each with
# settings and data of their own in that language: Bob (id 1, music 11) and
# Bob (2, active, music 52); Ann (0, music 11), Bob (1, music 55) and Ann (2,
# music 33, her sound off); Ann (0, active, music 11), Bob (1, music 55) and
# Bob (2, music 52).
# Inside (after sourcing game_under_xvfb.sh):
#   start_copy NAME ID starts a copy of the game (stderr in $work/NAME.err),
#   waits for its own window and menu and keeps the files it read for the
#   user with id ID (users.txt, UserSettings<ID>.xml when there) as its own;
#   snapshot NAME keeps what the folder holds now as what stood there before
#   that copy's close; close_copy NAME closes it, answering any error box;
#   check_close NAME then checks its end against that snapshot (a users
#   list written again keeps the old one's active user, or makes the user
#   the close added back active, unless active_at_close[NAME] names the one
#   the close is to leave, "ID NAME").
#   options_in FILE SOUND MUSIC: whether a settings file holds those options.
#   play_to_game_over plays a new easy game to its end with a score, and
#   says so when it ended with none;
#   check_played_row NAME [TABLE] then checks its row in the hiscore table.
#   With $was the folder as the fixture made it: kept, gone, own_or_session,
#   list_is and no_copies_aside check a user's files and the list after a
#   close (after names it), said words what a file holds; options_seen,
#   users_screen, choose_row, delete_chosen, back_to_menu and sound_is are
#   a player's steps; replace_list puts a list in users.txt's place as
#   another program does, to_notice answers what an action on the users
#   screen brings until a notice comes, gone_words gives the words of the
#   notice that a user is gone; row_words and listed word a row and
#   a list for a message.
#   Each check that fails says why through problem; problems counts them.

# The users list as the game writes it: Ann (id 0) and Bob (id 1), the
# active one's id given.
changed_folder_users() { users_list 2 "$1" Ann 0 Bob 1; }
# A user's settings file as the game writes it: the music volume (the game's
# "sound_wav"), the language and the easy games started tell one file from
# another; a fourth argument "false" has the sound off, a fifth gives the
# effects volume (the game's "sound_music"; 30 unless given).
changed_folder_settings() {
  printf '<root version="1"><options><sound value="%s" /><sound_wav value="%s" /><sound_music value="%s" />' "${4:-true}" "$1" "${5:-30}"
  printf '<quick_game_type value="0" /><language value="%s" /><group_name value="" /></options><statistics>' "$2"
  printf '<statistic difficulty="0" average_level="3" games_started="%s" finished_games="1" />' "$3"
  printf '</statistics></root>'
}

two_bobs() {
  users_list 3 2 Bob 1 Bob 2 > "$folder/users.txt"
  changed_folder_settings 11 "$1" 3 > "$folder/UserSettings1.xml"
  changed_folder_settings 52 "$1" 7 > "$folder/UserSettings2.xml"
  printf "the first Bob's own data" > "$folder/UserData1.txt"
  printf "the second Bob's own data" > "$folder/UserData2.txt"
}
two_anns() {
  users_list 3 "$1" Ann 0 Bob 1 Ann 2 > "$folder/users.txt"
  changed_folder_settings 11 "$2" 3 > "$folder/UserSettings0.xml"
  changed_folder_settings 55 "$2" 4 > "$folder/UserSettings1.xml"
  changed_folder_settings 33 "$2" 5 false > "$folder/UserSettings2.xml"
  printf "the first Ann's own data" > "$folder/UserData0.txt"
  printf "Bob's own data" > "$folder/UserData1.txt"
  printf "the second Ann's own data" > "$folder/UserData2.txt"
}
ann_and_two_bobs() {
  users_list 3 0 Ann 0 Bob 1 Bob 2 > "$folder/users.txt"
  changed_folder_settings 11 "$1" 3 > "$folder/UserSettings0.xml"
  changed_folder_settings 55 "$1" 4 > "$folder/UserSettings1.xml"
  changed_folder_settings 52 "$1" 7 > "$folder/UserSettings2.xml"
  printf "Ann's own data" > "$folder/UserData0.txt"
  printf "the first Bob's own data" > "$folder/UserData1.txt"
  printf "the second Bob's own data" > "$folder/UserData2.txt"
}

changed_folder_fixture() {
  new_data_home
  changed_folder_users 0 > "$folder/users.txt"
  changed_folder_settings 11 "${1:-en}" 3 > "$folder/UserSettings0.xml"
  changed_folder_settings 55 en 7 > "$folder/UserSettings1.xml"
  printf "Bob's own data" > "$folder/UserData1.txt"
  # The backup: taken earlier, while Bob played.
  cp -a "$folder" "$run/backup"
  changed_folder_users 1 > "$run/backup/users.txt"
  changed_folder_settings 21 "${1:-en}" 2 > "$run/backup/UserSettings0.xml"
  changed_folder_settings 57 en 6 > "$run/backup/UserSettings1.xml"
}

# Inside.
folder=$XDG_DATA_HOME/varnholt
problems=0
declare -gA active_at_close=()
problem() {
  echo "$case: $*" >&2
  problems=$((problems + 1))
}

# start_copy NAME ID: a copy of the game on the folder, its own window (found
# by its pid: another copy's has the same title) at its menu; game, wid,
# game_log, X and Y are then its own.
start_copy() {
  local _
  game_log=$work/$1.err
  "$bin/varnholt" --no-splash-hold > "$work/$1.out" 2> "$game_log" &
  game=$!
  note_program "$game"
  wid=
  for _ in $(seq 1200); do
    game_runs || return 1
    wid=$(xdotool search --all --pid "$game" --name '^Varnholt' 2> /dev/null | head -n1 || true)
    [ -z "$wid" ] || break
    sleep 0.1
  done
  [ -n "$wid" ] || { echo "$case: the copy $1 opened no window" >&2; return 1; }
  wait_menu
  eval "copy_$1=(\"\$game\" \"\$wid\" \"\$game_log\" \"\$X\" \"\$Y\")"
  mkdir -p "$work/own/$1"
  cp "$folder/users.txt" "$work/own/$1/"
  # A user the start found no settings file for has none of its own yet.
  [ ! -e "$folder/UserSettings$2.xml" ] || cp "$folder/UserSettings$2.xml" "$work/own/$1/"
}
# use_copy NAME: makes that copy the one the clicks and waits go to.
use_copy() {
  local -n copy=copy_$1
  game=${copy[0]} wid=${copy[1]} game_log=${copy[2]} X=${copy[3]} Y=${copy[4]}
}

# Every file of the folder with bytes, and the names of all.
snapshot() {
  rm -rf "$work/snap/$1"
  mkdir -p "$work/snap/$1"
  find "$folder/" -maxdepth 1 -type f -size +0 -exec cp {} "$work/snap/$1/" \;
  find "$folder/" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort > "$work/snap/$1.names"
}

close_copy() {
  use_copy "$1"
  box_seen=
  varnholt_close_game note_error_box
  echo "$game_status" > "$work/$1.status"
  [ -z "$box_seen" ] || grep -v ALSA "$game_log" > "$work/$1.box" || true
}
# An error box is answered as a player would; that one came is noted. The
# close's own box never comes here: a close the termination request asked
# for writes the box's text to stderr alone, which check_close shows.
note_error_box() {
  [ -n "$(error_box)" ] || return 0
  box_seen=1
  answer_error_box
}

# holder BYTES: the name of a file of the folder that holds exactly these
# bytes, the one of the same name first.
holder() {
  local f
  if [ -f "$folder/${1##*/}" ] && cmp -s "$1" "$folder/${1##*/}"; then
    echo "${1##*/}"
    return 0
  fi
  for f in "$folder"/* "$folder"/.[!.]*; do
    [ -f "$f" ] && cmp -s "$f" "$1" && { echo "${f##*/}"; return 0; }
  done
  return 1
}
shown() { head -c 160 "$1" | tr '\000\n' '.|'; }
# listed FILE: what a users list holds, on one line.
listed() { users_in "$1" 2> /dev/null | tr '\n' '|' || echo "no whole list: $(shown "$1")"; }
ordinals=(first second third fourth fifth sixth seventh eighth)
# row_words ROW: "the third row" for row 2, "no row" for none.
row_words() { if [ -n "$1" ]; then echo "the ${ordinals[$1]} row"; else echo "no row"; fi; }
# list_keeps_users BEFORE AFTER [ACTIVE]: both are whole users lists; AFTER
# lists every user of BEFORE under the same id, gives no id below BEFORE's
# next one (an id once given out stays its user's), and has BEFORE's active
# user active, the same id with the same name; or the user it lists beside
# BEFORE's, under an id of their own: the player, added back by the close,
# who played last; or, where the script says the close is to choose another,
# the user ACTIVE ("ID NAME"). Otherwise list_wants says what AFTER lacks.
list_keeps_users() {
  local before after active lost added
  list_wants=
  before=$(users_in "$1" 2> /dev/null) || { list_wants="the old one is no whole list"; return 1; }
  after=$(users_in "$2" 2> /dev/null) || { list_wants="the new one is no whole list"; return 1; }
  lost=$(comm -23 <(grep '^user ' <<< "$before" | sort) <(grep '^user ' <<< "$after" | sort) | sed 's/^user //' | paste -sd ',')
  [ -z "$lost" ] || list_wants="it lacks the users (id name) $lost"
  [ "$(list_next "$after")" -ge "$(list_next "$before")" ] ||
    list_wants="${list_wants:+$list_wants; }its next id is $(list_next "$after"), below the old $(list_next "$before")"
  added=$(awk 'NR == FNR { if ($1 == "user") given[$2] = 1; next } $1 == "user" && !($2 in given) { sub(/^user /, ""); print }' \
    <(echo "$before") <(echo "$after"))
  [ "$(wc -l <<< "$added")" -eq 1 ] && [ -n "$added" ] || added=
  active=${3:-${added:-$(list_active "$before")}}
  [ "$(list_active "$after")" = "$active" ] ||
    list_wants="${list_wants:+$list_wants; }its active user is $(list_active "$after"), not $active"
  [ -z "$list_wants" ]
}
# list_next USERS, list_active USERS: of what users_in printed, the next id;
# the active user as "ID NAME" (the name empty when no user has that id).
list_next() { awk '$1 == "next" { print $2 }' <<< "$1"; }
list_active() {
  local id
  id=$(awk '$1 == "active" { print $2 }' <<< "$1")
  echo "$id $(awk -v id="$id" '$1 == "user" && $2 == id { sub(/^user [^ ]+ /, ""); print; exit }' <<< "$1")"
}

# check_close NAME [STATUS SAYS]: the copy NAME ended with status 0 (or
# STATUS, with SAYS on its stderr); every file with bytes in the folder
# before its close, other than its own files as it read them (what another
# program or copy put there), is still there by content, in its file or in a
# copy its stderr names (a users list written again may stand for the old
# one: list_keeps_users); every new name in the folder but the game's own
# files is named on its stderr, and every copy stderr names is there.
check_close() {
  local status f name at new
  status=$(cat "$work/$1.status")
  if [ "$status" != "${2:-0}" ]; then
    problem "the copy $1 ended with status $status, not ${2:-0}$([ ! -e "$work/$1.box" ] || echo ", after an error box"); its stderr: $(grep -v ALSA "$work/$1.err" | tr '\n' '|')"
  elif [ -n "${3:-}" ] && ! grep -qF "$3" "$work/$1.err"; then
    problem "the stderr of $1 does not say \"$3\": $(grep -v ALSA "$work/$1.err" | tr '\n' '|')"
  fi
  for f in "$work/snap/$1"/* "$work/snap/$1"/.[!.]*; do
    [ -f "$f" ] || continue
    name=${f##*/}
    case $name in cached_resources.dat | varnholt.lock) continue ;; esac
    [ -f "$work/own/$1/$name" ] && cmp -s "$f" "$work/own/$1/$name" && continue
    # A list the close wrote again with a user added back to it keeps what
    # the one that stood there held: each of its users under the same id,
    # its active user and every id it gave out.
    list_wants=
    [ "$name" = users.txt ] && list_keeps_users "$f" "$folder/users.txt" "${active_at_close[$1]:-}" && continue
    if ! at=$(holder "$f"); then
      problem "lost at the close of $1: the bytes that stood in $name ($(shown "$f")) are in no file of the folder; $name now holds: $( [ -f "$folder/$name" ] && shown "$folder/$name" || echo nothing)${list_wants:+ (as that list written again: $list_wants)}"
    elif [ "$at" != "$name" ] && ! grep -qF "$at" "$work/$1.err"; then
      problem "the bytes of $name are kept in $at, and the stderr of $1 does not name it"
    fi
  done
  while read -r new; do
    # The game's own files, the skin's cached pictures and the online
    # services' file among them.
    [[ "$new" =~ ^(users\.txt|UserSettings[0-9]+\.xml|UserData[0-9]+\.txt|hiscore_[0-9]+\.xml|replay_[0-9]+_[0-9]+\.txt|cached_resources\.dat|remote\.dat|varnholt\.lock|[a-z_]+[0-9]?\.bmp)$ ]] &&
      continue
    grep -qF "$new" "$work/$1.err" || problem "the close of $1 left $new in the folder, and its stderr does not name it"
  done < <(comm -13 "$work/snap/$1.names" <(find "$folder/" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort))
  # A copy of a player file that stderr names (its name and more, such as
  # users.txt.bad) is there: in the folder, or in the one another took the
  # place of.
  while read -r new; do
    [ -e "$folder/$new" ] || [ -e "${old:-$folder}/$new" ] ||
      problem "the stderr of $1 names $new, and no such copy is in the folder"
  done < <(grep -aoE "(^|[ /'\"])(users\.txt|UserSettings[0-9]+\.xml|UserData[0-9]+\.txt|hiscore_[0-9]+\.xml|replay_[0-9]+_[0-9]+\.txt)[.~_-][A-Za-z0-9._~-]*[A-Za-z0-9~]" \
    "$work/$1.err" | sed -E "s|^[ /'\"]||" | sort -u)
}

# close_and_check NAME [STATUS SAYS]: notes the folder as it stands, closes
# the copy NAME and checks its close (check_close).
close_and_check() {
  snapshot "$1"
  close_copy "$1"
  check_close "$@"
}

# options_in FILE SOUND MUSIC: FILE holds those options (sound on or off,
# music volume).
options_in() {
  [ -f "$1" ] && grep -qF "<sound value=\"$2\"" "$1" && grep -qF "<sound_wav value=\"$3\"" "$1"
}

# Checks of the folder against the one the fixture made, which the script
# keeps in $was, and the steps on the users screen that lead to them.
# said FILE: what a file holds, for a message: a settings file's options and
# easy games started, else its first bytes; "nothing" when it is gone.
said() {
  local sound music started
  [ -f "$1" ] || { echo nothing; return 0; }
  sound=$(grep -o '<sound value="[a-z]*"' "$1" | grep -o '"[a-z]*"' | tr -d '"' || true)
  music=$(grep -o '<sound_wav value="[0-9]*"' "$1" | grep -o '[0-9]*' || true)
  started=$(grep -o 'difficulty="0"[^>]*games_started="[0-9]*"' "$1" | grep -o 'games_started="[0-9]*"' | grep -o '[0-9]*' || true)
  if [ -n "$sound" ] && [ -n "$music" ]; then
    echo "[sound $([ "$sound" = true ] && echo on || echo off), music $music, ${started:-no} easy games started]"
  else
    echo "[$(shown "$1")]"
  fi
}
# The file checks below say which close they follow: after is set before
# each close.
after=
file_problem() { problem "after the $after close: $*"; }
# kept FILE WHO: FILE holds the bytes the fixture gave it.
kept() {
  cmp -s "$was/$1" "$folder/$1" 2> /dev/null && return 0
  local at
  at=$(holder "$was/$1") || at=
  file_problem "$2's $1 lost its own bytes $(said "$was/$1"): it $( [ -f "$folder/$1" ] && echo "holds $(said "$folder/$1")" || echo "is gone"), and they are ${at:+only in $at}$([ -n "$at" ] || echo in no file of the folder)"
}
# own_or_session FILE WHO SOUND MUSIC STARTED: FILE holds that user's
# options (the sound on or off, the music volume) with their own statistics
# (the easy games started): in the bytes the fixture gave it, when those hold
# these options, or as the game writes them.
own_or_session() {
  options_in "$was/$1" "$3" "$4" && cmp -s "$was/$1" "$folder/$1" 2> /dev/null && return 0
  options_in "$folder/$1" "$3" "$4" && grep -qF "games_started=\"$5\"" "$folder/$1" && return 0
  local what="$2's own options (the sound $([ "$3" = true ] && echo on || echo off), music $4, $5 games started)"
  file_problem "$1 does not hold $what: it $( [ -f "$folder/$1" ] && echo "holds $(said "$folder/$1")" || echo "is gone")"
}
# gone FILE WHO: the deleted user's FILE is no longer there.
gone() {
  [ ! -e "$folder/$1" ] || file_problem "$2 was deleted, and $1 is still there: $(said "$folder/$1")"
}
# no_copies_aside [FILE...]: the game kept no file aside but those FILEs,
# which another program wrote (none when nobody else touched the folder): the
# bytes of a file nobody else wrote are the game's own.
no_copies_aside() {
  local f base
  for f in "$folder"/*.bad*; do
    [ -e "$f" ] || continue
    base=${f##*/}
    base=${base%%.bad*}
    [[ " $* " != *" $base "* ]] || continue
    file_problem "the game kept ${f##*/} aside, though nobody else wrote $base; it holds $(said "$f")$(holder_of_copy "$f")"
  done
}
holder_of_copy() {
  local base=${1##*/}
  base=${base%%.bad*}
  [ -f "$folder/$base" ] && ! cmp -s "$1" "$folder/$base" && echo ", and $base now holds $(said "$folder/$base")"
  return 0
}
# list_is ACTIVE "ID NAME"...: users.txt lists those users in that order,
# and no others, ACTIVE the active id.
list_is() {
  local want have
  want=$(echo "active $1" && shift && printf 'user %s\n' "$@")
  have=$(users_in "$folder/users.txt" 2> /dev/null | grep -v '^next ') || have="no whole list"
  [ "$have" = "$want" ] || file_problem "users.txt lists $(tr '\n' '|' <<< "$have"), not $(tr '\n' '|' <<< "$want")"
}

# options_seen NAME: from the menu, opens Options, shoots it as NAME and goes
# back; sound is then on or off, as its box shows.
options_seen() {
  tap 1 7
  wait_until "$1" 30 is_options
  if sound_ticked; then sound=on; else sound=off; fi
  tap 16 3
}
# The users screen from the menu, shot as NAME once at rest.
users_screen() {
  tap 1 3
  wait_until "$1" 30 is_users
  wait_rest
  shot "$1"
}
# choose_row ROW: clicks a row of the users list and waits for its selection.
choose_row() {
  local x y
  read -r x y < <(row_xy "$1")
  click_only "$x" "$y"
  wait_for 30 "the selection of row $1" "grab \"\$work/now.png\" && row_selected $1 \"\$work/now.png\""
  wait_rest
}
# delete_chosen NAME LAST: Delete on the chosen row, OK to the question, and
# the list shot as NAME once the row left it: its last row, LAST, holds no
# name any more.
delete_chosen() {
  tap 11 3
  wait_notice
  shot "${1}_question"
  tap 15 2
  wait_until "$1" 30 "! row_named $2 \"\$shots/$1.png\""
  wait_rest
  shot "$1"
}
back_to_menu() {
  tap 11 8
  wait_until menu 30 is_menu
}
# sound_is WANT WHAT: Options showed the sound WANT (on or off); WHAT says
# what that sound is, for the message.
sound_is() {
  [ "$sound" = "$1" ] || problem "$2: Options shows the sound $sound, not $1 ($shots/$last_shot.png)"
}

# The parts of a notice compared: its caption in the header band, its text.
caption_part=396x16+42+152
text_part=368x72+56+190

# A question (the notice's box with Cancel beside OK): Cancel's word, dark
# on its button, where a notice shows only the box.
with_cancel() { above "$(region_mean 60 26 312 284 "r<0.6" "$work/now.png")" 0.02; }
# keep NAME: the picture the last step came to rest on.
keep() { cp "$work/now.png" "$shots/$1.png"; }

# to_notice ACTION: answers what the action brings as a player would (OK to
# a question, a name and OK to the name editor) until a notice is up, kept as
# ACTION_notice.png; fails, saying why, when the game ends or no notice comes
# within half a minute of the last answer.
to_notice() {
  local deadline=$((SECONDS + 30)) answered=""
  while [ "$SECONDS" -lt "$deadline" ]; do
    if ! process_running "$game"; then
      program_exit "$game" "$game_log"
      echo "$program_status" > "$work/first.status"
      problem "$1: the game ended with status $program_status${answered:+ after the $answered}; its stderr: $(grep -v ALSA "$game_log" | tr '\n' '|')"
      return 1
    fi
    if [ -n "$(error_box)" ]; then
      box_seen=1
      answer_error_box
      continue
    fi
    grab "$work/now.png" || continue
    if box_shown 15; then
      wait_rest || continue
      box_shown 15 || continue
      if ! with_cancel; then
        keep "$1_notice"
        return 0
      fi
      keep "$1_asked"
      answered=question
      tap 15 2
      deadline=$((SECONDS + 30))
    elif box_shown 20; then
      wait_rest || continue
      keep "$1_editor"
      act type_text Zed --delay 60
      answered="name editor"
      tap 20 2
      deadline=$((SECONDS + 30))
    fi
    sleep 0.2
  done
  grab "$work/now.png" && keep "$1_no_notice"
  problem "$1: no notice came${answered:+ after the $answered was answered}; the screen: $shots/$1_no_notice.png"
  return 1
}

# gone_words LANGUAGE: the words of the notice that the user chosen on the
# users screen is no longer in the list, for the messages.
gone_words() {
  case $1 in
    en) echo "This user is no longer in the list." ;;
    de) echo "Diesen Benutzer gibt es in der Liste nicht mehr." ;;
  esac
}

# replace_list WAY FILE: the other program puts FILE in users.txt's place.
replace_list() {
  case $1 in
    moved) cp "$2" "$folder/.users.txt.sync" && mv -f "$folder/.users.txt.sync" "$folder/users.txt" ;;
    in_place) cat "$2" > "$folder/users.txt" ;;
  esac
}

# play_to_game_over: from the menu, a new easy game with a few towers, the
# first wave called until a creature is killed, then every wave, until the
# game over screen with Go on focused. An end of the game instead (on an
# error, its box answered as a player would) is waited for and its status
# kept in $work/play.status: over says which ("screen" or "ended"; "unscored"
# for a game over screen with no points, a problem said in those words).
play_to_game_over() {
  tap 1 5
  wait_until newgame 60 is_new_game
  tap_only 3 1
  wait_until game 60 is_game
  [ "$#" -eq 0 ] || "$@"
  score_and_call_every_wave playing
  over=
  for _ in $(seq 480); do
    if ! process_running "$game"; then
      over=ended
    elif [ -n "$(error_box)" ]; then
      over=ended
      box_seen=1
      answer_error_box
    else
      # The game's window may go before the game does; import then waits
      # for a click that picks another, so the grab has a bound.
      last_shot=gameover
      timeout 20 import -window "$wid" "$shots/gameover.png" 2> /dev/null || continue
      if is_over && has_go_on; then
        over=screen
        wait_over_open
        ! shows_no_points || { over=unscored; problem "$no_points"; }
        return 0
      fi
      sleep 0.25
      continue
    fi
    program_exit "$game" "$game_log"
    echo "$program_status" > "$work/play.status"
    return 0
  done
  echo "$case: the game over screen did not come within two minutes" >&2
  return 1
}

# check_played_row NAME [TABLE]: the game played has one row in
# hiscore_0.xml, under NAME, and the replay that row names is there. TABLE,
# when given, is the table the fixture wrote: its rows (by their file index)
# are not the game's.
check_played_row() {
  local row index played=()
  while read -r row; do
    index=$(grep -o ' file_index="[0-9]*"' <<< "$row" || true)
    [ -n "${2:-}" ] && [ -n "$index" ] && grep -qF "$index" "$2" && continue
    played+=("$row")
  done < <(tr '\n' ' ' 2> /dev/null < "$folder/hiscore_0.xml" | grep -o '<record [^>]*>' || true)
  if [ "${#played[@]}" -ne 1 ]; then
    problem "the game played has ${#played[@]} rows in hiscore_0.xml, not one: $( [ -f "$folder/hiscore_0.xml" ] && shown "$folder/hiscore_0.xml" || echo 'no hiscore_0.xml')"
    return 0
  fi
  row=${played[0]}
  [[ "$row" == *" name=\"$1\""* ]] || problem "the game played is in hiscore_0.xml under another name than $1: $row"
  index=$(grep -o ' file_index="[0-9]*"' <<< "$row" | grep -o '[0-9]*' || true)
  [ -n "$index" ] && [ -s "$folder/replay_0_$index.txt" ] ||
    problem "the game played has no replay: its row ($row) names replay_0_${index:-?}.txt, which is not there"
}

# run_cases FIXTURE PASSED DONE: runs $work/inside.sh for each of the
# script's cases on a display of its own (xvfb_run FIXTURE), says PASSED
# after each case that passed and DONE once every one did; otherwise names
# those that failed and ends with status 1.
run_cases() {
  local case failed=()
  for case in "${cases[@]}"; do
    mkdir -p "$out/$case"
    if xvfb_run "$1" "$work/inside.sh" "$here" "$bin" "$case" "$out/$case"; then
      echo "$case: $2"
    else
      failed+=("$case")
    fi
  done
  [ "${#failed[@]}" -eq 0 ] || { echo "failed: ${failed[*]} (shots and stderr in $out)" >&2; exit 1; }
  echo "$3; shots in $out"
}
