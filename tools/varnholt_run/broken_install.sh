#!/usr/bin/env bash
# Starts the real game over damaged copies of its install, one damage at a
# time, and checks that each broken install is refused at once: a non-zero
# exit within the time limit, a message naming the file and what is wrong
# with it, and the player's files left as they were. Damage the game can live
# with (a bad screen.txt, a changed resource cache) must start and end cleanly.
# Runs headless (SDL's dummy drivers): the message box then goes to stderr.
#
#   tools/varnholt_run/broken_install.sh [BIN_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(cd "${1:-$top/build/bin}" && pwd)
# Inside the build folder, so the game can be hard-linked rather than copied.
work=$(mktemp -d "$bin/../broken_install.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/game"
ln "$bin/varnholt" "$work/game/varnholt" 2> /dev/null || cp "$bin/varnholt" "$work/game/varnholt"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export XDG_DATA_HOME=$work/data
settings=$XDG_DATA_HOME/varnholt
res=$work/game/resources

fresh_resources() {
  rm -rf "$res"
  cp -r "$bin/resources" "$res"
}

# The player's files, as a list of checksums: a refused start must not even
# rewrite the resource cache.
player_files() { (cd "$settings" && sha256sum users.txt UserSettings*.xml cached_resources.dat); }

# run NAME LIMIT_SECONDS: runs the game ($frames frames, 40 when unset); its
# status in $rc, its output in $work/NAME.log.
run() {
  set +e
  timeout -k 5 "$2" "$work/game/varnholt" --quit-after-frames "${frames:-40}" --no-splash-hold > "$work/$1.log" 2>&1
  rc=$?
  set -e
}

fail() {
  echo "FAIL: $1" >&2
  [ -f "$work/$2.log" ] && cat "$work/$2.log" >&2
  exit 1
}

# A first good run makes the player's files that every later run must keep.
fresh_resources
# A later start (a resource cache marks it), given the frames to draw every
# picture of a new folder and reach the main loop: a close during the loading
# would end it before it saves anything.
mkdir -p "$settings"
: > "$settings/cached_resources.dat"
frames=400 run good 120
[ "$rc" = 0 ] || fail "the intact install did not start and end cleanly (status $rc)" good
before=$(player_files)

# refused NAME EXPECTED: the damage made by the caller must be refused.
refused() {
  run "$1" 30
  [ "$rc" != 0 ] || fail "$1: the broken install started" "$1"
  [ "$rc" != 124 ] && [ "$rc" != 137 ] || fail "$1: still running 30 s after the start" "$1"
  grep -qF -- "$2" "$work/$1.log" || fail "$1: the message does not say '$2'" "$1"
  [ "$(player_files)" = "$before" ] || fail "$1: the player's files were changed" "$1"
  echo "refused: $1: $(grep -m1 '^Orrindale: ' "$work/$1.log")"
  fresh_resources
}

# started NAME EXPECTED_STDERR: the game must start and end cleanly.
started() {
  run "$1" 120
  [ "$rc" = 0 ] || fail "$1: did not start and end cleanly (status $rc)" "$1"
  [ -z "$2" ] || grep -qF -- "$2" "$work/$1.log" || fail "$1: stderr does not say '$2'" "$1"
  echo "started: $1"
  fresh_resources
}

# drop_form N: takes form N out of every language of the copy's resources.dat.
drop_form() { perl -0777 -pi -e 's/<form id="'"$1"'">.*?<\/form>\s*//gs' "$res/resources.dat"; }

# A first start (an empty data folder) over a broken install: refused, with
# nothing written to the player's folder; and once the install is mended the
# next start is a first start still (closed at its questions by the frame
# limit, it writes nothing either, where a later start would write its users).
# The lock file, empty, is made by every start and is no file of the player's.
first_data=$work/first_data
refused_first() {
  rm -rf "$first_data"
  XDG_DATA_HOME=$first_data run "$1, first start" 30
  [ "$rc" != 0 ] || fail "$1: the broken install started on a first start" "$1, first start"
  grep -qF -- "$2" "$work/$1, first start.log" || fail "$1: the first start's message does not say '$2'" "$1, first start"
  local left
  left=$(find "$first_data" -type f ! -name varnholt.lock)
  [ -z "$left" ] || fail "$1: the refused first start wrote $left" "$1, first start"
  fresh_resources
  XDG_DATA_HOME=$first_data run "$1, mended" 120
  [ "$rc" = 0 ] || fail "$1: the mended install did not start and end cleanly (status $rc)" "$1, mended"
  left=$(find "$first_data" -type f ! -name varnholt.lock)
  [ -z "$left" ] || fail "$1: after the mending the start was not a first start (it wrote $left)" "$1, mended"
  echo "refused on a first start, nothing written, still a first start: $1"
}

drop_form 14
refused_first "resources.dat without form 14" 'it has no form 14'
rm "$res/glyphs.dat"
refused_first "no glyphs.dat" 'glyphs.dat is missing or cannot be read'
rm "$res/digits.dat"
refused_first "no digits.dat" 'digits.dat is missing or cannot be read (it is missing)'
head -c 40000 /dev/urandom > "$res/impact.ttf"
refused_first "impact.ttf of garbage" 'impact.ttf is damaged'
printf '<skin><creatures/></skin>' > "$res/game_skin.xml"
refused_first "game_skin.xml damaged" 'game_skin.xml is damaged: wrong game skin data file!'


drop_form 14
refused "resources.dat without form 14" 'it has no form 14'
drop_form 4
drop_form 18
refused "resources.dat without forms 4 and 18" 'it has no form 4; it has no form 18'
sed -i '0,/bottom="480" right="480"/s//bottom="2147483647" right="2147483647"/' "$res/resources.dat"
refused "resources.dat with a main frame of 2147483647 pixels" \
  'form 0 item 1 has the rectangle (0, 0, 2147483647, 2147483647) (left, top, right, bottom), which is outside its 480 x 480 layout'
sed -i 's/<layout width="480" height="480">/<layout width="2147483647" height="480">/' "$res/resources.dat"
refused "resources.dat with a layout 2147483647 pixels wide" 'size 2147483647 x 480 is outside 1 to 4096 pixels a side'
perl -0777 -pi -e 's/(<form id="2">\s*<control id="6" [^>]*?)right="\d+"/${1}right="8"/' "$res/resources.dat"
refused "resources.dat with an empty board area" 'resources.dat is damaged: form 2 item 6 has the rectangle'
head -c 17000000 /dev/zero | tr '\0' ' ' >> "$res/resources.dat"
refused "resources.dat over its size cap" 'resources.dat is damaged: it holds 17'
rm "$res/glyphs.dat"
refused "no glyphs.dat" 'glyphs.dat is missing or cannot be read'
head -c 2000 "$bin/resources/glyphs.dat" > "$res/glyphs.dat"
refused "glyphs.dat cut short" 'glyphs.dat is damaged'
# Over the cap, as a sparse file: too large, not "not a document".
truncate -s 300M "$res/glyphs.dat"
refused "glyphs.dat of 300 MB" 'glyphs.dat is damaged: it holds 314572800 bytes, more than the'
# Without the digits the game screen would show no money, score, time, lives
# or wave numbers.
rm "$res/digits.dat"
refused "no digits.dat" 'digits.dat is missing or cannot be read (it is missing)'
rm "$res/digits.dat"
mkfifo "$res/digits.dat"
refused "digits.dat a FIFO" 'digits.dat is missing or cannot be read (it is a FIFO)'
head -c 3000 "$bin/resources/digits.dat" > "$res/digits.dat"
refused "digits.dat cut short" 'digits.dat is damaged'
rm "$res/impact.ttf"
refused "no impact.ttf" 'impact.ttf cannot be read: it is missing'
head -c 40000 /dev/urandom > "$res/impact.ttf"
refused "impact.ttf of garbage" 'impact.ttf is damaged'
head -c 20000 "$bin/resources/impact.ttf" > "$res/impact.ttf"
refused "impact.ttf cut short" 'impact.ttf is damaged'
# Nothing that stands in a file's place may hold the start: a FIFO nobody
# writes to, a device without end.
rm "$res/impact.ttf"
mkfifo "$res/impact.ttf"
refused "impact.ttf a FIFO" 'impact.ttf cannot be read: it is a FIFO'
rm "$res/impact.ttf"
ln -s /dev/zero "$res/impact.ttf"
refused "impact.ttf a device" 'impact.ttf cannot be read: it is a device'
rm "$res/game_skin.xml"
refused "no game_skin.xml" 'game_skin.xml is missing or cannot be read'
printf '<skin><creatures/></skin>' > "$res/game_skin.xml"
refused "game_skin.xml damaged" 'game_skin.xml is damaged: wrong game skin data file!'

for size in "0 0" "-5 480" "1 1" "0x1E0 0x1E0" "100000 100000" "1e3 1e3"; do
  echo "$size" > "$res/screen.txt"
  started "screen.txt '$size'" 'the window is 480 x 480'
done

rm -f "$res/screen.txt"
mkfifo "$res/screen.txt"
started "screen.txt a FIFO" 'screen.txt: no window size can be read from it'
# A sound or a module that cannot be read is named; the game runs on without it.
rm "$res/explosion.wav" "$res/menu_bg.mod"
mkfifo "$res/explosion.wav"
ln -s /dev/zero "$res/menu_bg.mod"
run "sounds unreadable" 120
[ "$rc" = 0 ] || fail "sounds unreadable: did not start and end cleanly (status $rc)" "sounds unreadable"
for f in "explosion.wav was not loaded (it is a FIFO)" "menu_bg.mod was not loaded (it is a device)"; do
  grep -qF -- "$f" "$work/sounds unreadable.log" ||
    fail "sounds unreadable: stderr does not say \"$f\"" "sounds unreadable"
done
echo "started: sounds unreadable"
fresh_resources
# The player's resource cache a FIFO: the start neither hangs nor counts it as
# a first start; the cache is made again in its place.
mv "$settings/cached_resources.dat" "$work/good_cache"
mkfifo "$settings/cached_resources.dat"
started "cached_resources.dat a FIFO" ''
[ -f "$settings/cached_resources.dat" ] || fail "the cache was not made again" "cached_resources.dat a FIFO"
[ "$(player_files)" = "$before" ] || fail "cached_resources.dat a FIFO: the player's files were changed" "cached_resources.dat a FIFO"

# A cache that still parses but was changed is made again from resources.dat.
cp "$settings/cached_resources.dat" "$work/good_cache"
sed -i '0,/<form id="1">/s//<form id="5">/' "$settings/cached_resources.dat"
started "a changed cached_resources.dat" ''
cmp -s "$settings/cached_resources.dat" "$work/good_cache" || fail "the changed cache was not made again" "a changed cached_resources.dat"

# A saved language that lacks a form starts in a complete one, with a line
# naming what is missing, and the player's language option becomes that one.
cp "$settings/UserSettings0.xml" "$work/settings_kept"
sed -i 's/"en"/"de"/' "$settings/UserSettings0.xml"
grep -q '"de"' "$settings/UserSettings0.xml" || fail "the saved language could not be set to de" good
perl -0777 -pi -e 's{(<language value="de">.*?)<form id="14">.*?</form>\s*}{$1}s' "$res/resources.dat"
frames=400 started "a saved language without form 14" 'resources.dat is incomplete (it has no form 14); the game starts in "en"'
grep -qF 'the language "de" of ' "$work/a saved language without form 14.log" ||
  fail "the line does not name the saved language" "a saved language without form 14"
grep -q '"en"' "$settings/UserSettings0.xml" || fail "the complete language was not kept as the option" "a saved language without form 14"
cp "$work/settings_kept" "$settings/UserSettings0.xml"

# A saved language with a text that is not UTF-8 is as incomplete as one that
# lacks a form: the start falls back, naming the text.
sed -i 's/"en"/"de"/' "$settings/UserSettings0.xml"
perl -0777 -pi -e 's{(<language value="de">.*?<text id="\d+">)}{$1\xff}s' "$res/resources.dat"
frames=400 started "a saved language with a text that is not UTF-8" 'is not UTF-8); the game starts in "en"'
cp "$work/settings_kept" "$settings/UserSettings0.xml"

echo "every broken install was refused at start; the player's files were kept"
