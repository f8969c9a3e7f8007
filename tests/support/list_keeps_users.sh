#!/usr/bin/env bash
# list_keeps_users (tools/varnholt_run/changed_folder.sh) lets a users list
# that the game wrote again stand for the one another program put there:
# judged too kindly, it would pass off a list that lost a user, gave an id
# out a second time or made another user active as every byte kept. So its
# verdict and what list_wants says are checked here on lists made by hand,
# outside any display.
#
#   tests/support/list_keeps_users.sh [BIN_DIR]   (BIN_DIR is not used)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# changed_folder.sh names the game's folder under XDG_DATA_HOME when it is
# sourced; nothing is made there.
export XDG_DATA_HOME=$work/data
source "$top/tools/varnholt_run/game_under_xvfb.sh"
source "$top/tools/varnholt_run/changed_folder.sh"

# The list another program put there: Ann (id 0, active), Bob (1), Zoë (2,
# a name beyond ASCII), the next id 5 (ids 3 and 4 were given to users
# deleted since).
users_list 5 0 Ann 0 Bob 1 Zoë 2 > "$work/before"
# What the game may write again in its place, and what it must not.
users_list 5 0 Ann 0 Bob 1 Zoë 2 > "$work/same"
# A user the close adds back is the active one: the player, who plays next.
users_list 6 5 Ann 0 Bob 1 Zoë 2 "Player 1" 5 > "$work/one_added"
users_list 6 0 Ann 0 Bob 1 Zoë 2 "Player 1" 5 > "$work/one_added_not_active"
users_list 5 0 Zoë 2 Ann 0 Bob 1 > "$work/reordered"
users_list 9 0 Ann 0 Bob 1 Zoë 2 > "$work/counter_on"
users_list 5 0 Ann 0 Zoë 2 > "$work/bob_lost"
users_list 5 0 Ann 0 Bob 7 Zoë 2 > "$work/bob_renumbered"
users_list 3 0 Ann 0 Bob 1 Zoë 2 > "$work/counter_back"
users_list 5 1 Ann 0 Bob 1 Zoë 2 > "$work/bob_active"
users_list 5 2 Ann 0 Bob 1 Zoë 2 > "$work/zoe_active"
users_list 5 0 Anna 0 Bob 1 Zoë 2 > "$work/ann_renamed"
users_list 2 1 Ann 0 Bob 1 > "$work/all_wrong"
# A list cut in the middle of Bob's name.
head -c 20 "$work/before" > "$work/cut"

failed=0
passed=0
# case BEFORE AFTER ACTIVE STATUS WANTS: list_keeps_users BEFORE AFTER
# [ACTIVE] gives STATUS (0 kept, 1 not) and leaves list_wants as WANTS.
case_() {
  local status=0
  list_wants="left from the case before"
  if [ -n "$3" ]; then
    list_keeps_users "$work/$1" "$work/$2" "$3" || status=$?
  else
    list_keeps_users "$work/$1" "$work/$2" || status=$?
  fi
  if [ "$status" = "$4" ] && [ "$list_wants" = "$5" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $1 then $2${3:+ (active to be $3)}: status $status, not $4; list_wants:" >&2
    echo "  said:     \"$list_wants\"" >&2
    echo "  expected: \"$5\"" >&2
  fi
}

#     BEFORE  AFTER           ACTIVE     STATUS  WANTS
case_ before  same            ""         0 ""
case_ before  one_added       ""         0 ""
case_ before  one_added_not_active "" 1 "its active user is 0 Ann, not 5 Player 1"
case_ before  reordered       ""         0 ""
case_ before  counter_on      ""         0 ""
case_ before  bob_lost        ""         1 "it lacks the users (id name) 1 Bob"
case_ before  bob_renumbered  ""         1 "it lacks the users (id name) 1 Bob; its active user is 0 Ann, not 7 Bob"
# The counter may not go back: id 3 would be given again, to a new user who
# would then take the files a deleted one left.
case_ before  counter_back    ""         1 "its next id is 3, below the old 5"
case_ before  bob_active      ""         1 "its active user is 1 Bob, not 0 Ann"
# Where the close is to make another user active, that one and no other.
case_ before  bob_active      "1 Bob"    0 ""
case_ before  same            "1 Bob"    1 "its active user is 0 Ann, not 1 Bob"
case_ before  zoe_active      "1 Bob"    1 "its active user is 2 Zoë, not 1 Bob"
# The active id kept, its user renamed: the active user is another name.
case_ before  ann_renamed     ""         1 "it lacks the users (id name) 0 Ann; its active user is 0 Anna, not 0 Ann"
case_ before  all_wrong       ""         1 "it lacks the users (id name) 2 Zoë; its next id is 2, below the old 5; its active user is 1 Bob, not 0 Ann"
case_ before  cut             ""         1 "the new one is no whole list"
case_ cut     before          ""         1 "the old one is no whole list"

echo "list_keeps_users: $passed passed, $failed failed"
[ "$failed" = 0 ]
