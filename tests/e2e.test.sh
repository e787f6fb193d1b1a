#!/bin/bash
# End to end: the real game under a virtual X server, driven by real key
# presses, checked on screenshots. Usage: e2e.test.sh BUILD_DIR SOURCE_DIR
# The screenshots are kept in BUILD_DIR/e2e/ for a person to look at.
set -u

BUILD=$(cd "${1:?build folder}" && pwd)
SRC=$(cd "${2:?source folder}" && pwd)
OUT="$BUILD/e2e"
GAME="$BUILD/yuzumaru"
DATA="$BUILD/data"

if [ "${3:-}" != "--inside" ]; then
  source "$SRC/tests/e2e/outside.sh"
  e2e_prepare xdotool xwininfo import convert compare cc pgrep
  e2e_build_helpers wmclose
  exec xvfb-run -a -s "-noreset -screen 0 1024x768x24" bash "$0" "$BUILD" "$SRC" --inside
fi

# ------------------------------------------------------------------ inside ----
export SDL_AUDIODRIVER=dummy
GAME_PID=
FAILED=0

# shared with the other end-to-end scripts
source "$SRC/tests/e2e/helpers.sh"

shot() { import -window "$MAIN" "$OUT/$1.png" 2>/dev/null; }

# The title: strip colour RGB(12,63,99) under the field, and the white
# "High Score  10000" from x 180 (about 470 light pixels; the play strip has
# under 100 there, from its time digits and the start of "Score").
title_visible() {
  local f=$1
  local strip text
  strip=$(count_colour "$f" 512x24+0+408 0C3F63)
  text=$(count_light "$f" 160x20+180+409)
  [ "${strip:-0}" -gt 6000 ] && [ "${text:-0}" -gt 250 ]
}

start_game() {  # start_game WORKING-FOLDER
  START_MS=$(now_ms)
  (cd "$1" && exec "$GAME") >"$OUT/game-stdout.txt" 2>"$OUT/game-stderr.txt" &
  GAME_PID=$!
  MAIN=
  # Up to 20 s: under the sanitizers the game starts and answers far slower.
  wait_for 20 game_window_up || fail "no 512 x 432 game window appeared"
}
game_window_up() {
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended at start-up: $(cat "$OUT/game-stderr.txt")"
  MAIN=$(window_matching ' 512x432\+')
  [ -n "$MAIN" ] && [ "$(map_state "$MAIN")" = IsViewable ]
}
# Takes a picture of the window as NAME.png; true if it shows the title.
title_in_shot() { shot "$1" && title_visible "$OUT/$1.png"; }
# Takes a picture as NAME.png; true if it differs from the title's by more
# than 20000 pixels (another screen is up).
other_than_title_in_shot() { shot "$1" && [ "$(pixels_differing "$OUT/title.png" "$OUT/$1.png")" -gt 20000 ]; }

# --- the title, from a working folder without the data (the game finds it) ---
start_game "$OUT"
wait_for 20 title_in_shot title || fail "the title with its high score did not appear"
say "first title frame $(( $(now_ms) - START_MS )) ms after start"
xwininfo -root -tree | grep -q 'Yuzumaru　　　　' || fail "the caption is not 'Yuzumaru' and four full-width spaces"
import -window root "$OUT/screen-title.png"

BACKDROP=$(window_matching '"BackGroundForm"')
[ -n "$BACKDROP" ] || fail "there is no backdrop window"
[ "$(map_state "$BACKDROP")" = IsViewable ] || fail "the backdrop is not shown at start"
# The game lies in front of the backdrop: its strip is on the screen.
[ "$(count_colour "$OUT/screen-title.png" 512x24+256+576 0C3F63)" -gt 6000 ] ||
  fail "the game window is not in front of the backdrop, centred"

# --- F9 hides the backdrop, F9 again shows it, the game keeps the focus ---
# A short tap: the title samples every 80 ms and a held F9 toggles again on
# every other sample, so a tap toggles once at most. On a loaded machine a tap
# can fall between two samples or be held too long; tap again until the
# backdrop is in the state wanted.
toggle_backdrop() {  # toggle_backdrop EXPECTED-MAP-STATE
  local try i
  for try in 1 2 3 4 5 6; do
    xdotool keydown F9
    sleep 0.11
    xdotool keyup F9
    for i in $(seq 1 20); do
      [ "$(map_state "$BACKDROP")" = "$1" ] && break
      sleep 0.05
    done
    sleep 0.3
    [ "$(map_state "$BACKDROP")" = "$1" ] && return 0
  done
  return 0
}
xdotool windowfocus --sync "$MAIN"
toggle_backdrop IsUnMapped
[ "$(map_state "$BACKDROP")" = IsUnMapped ] || fail "F9 did not hide the backdrop"
import -window root "$OUT/screen-backdrop-hidden.png"
toggle_backdrop IsViewable
[ "$(map_state "$BACKDROP")" = IsViewable ] || fail "F9 again did not show the backdrop"
[ "$(xdotool getwindowfocus)" = "$((MAIN))" ] || fail "the game window lost the keyboard focus to the backdrop"
import -window root "$OUT/screen-backdrop-shown.png"
[ "$(count_colour "$OUT/screen-backdrop-shown.png" 512x24+256+576 0C3F63)" -gt 6000 ] ||
  fail "the backdrop came up in front of the game"

# --- Z starts stage 1: the picture changes to the stage ---
press z 0.15
wait_for 20 other_than_title_in_shot stage1 || fail "Z did not bring up stage 1"
title_visible "$OUT/stage1.png" && fail "the title is still up after Z"

# --- into play (Z cuts the intro short), then Escape goes back to the title ---
sleep 0.3
press z 0.15
sleep 1
shot play
press Escape 0.2
wait_for 20 title_in_shot title-again || fail "Escape during play did not return to the title"
[ "$(pixels_differing "$OUT/title.png" "$OUT/title-again.png")" -eq 0 ] ||
  fail "the title after Escape differs from the first one (the high score must not change)"

# --- the close box ends the program ---
"$OUT/wmclose" "$MAIN"
wait_gone
[ "$STATUS" -eq 0 ] || fail "the game ended with status $STATUS after the close box"
say "the close box ended the game with status 0"

# --- a missing stage file: the box, then the program ends ---
BROKEN="$OUT/no-stage"
rm -rf "$BROKEN"
mkdir -p "$BROKEN/dat"
for d in bmp wav mid; do ln -s "$DATA/$d" "$BROKEN/$d"; done
start_game "$BROKEN"
wait_for 20 title_in_shot title-no-stage || fail "no title in the folder without stages"
xdotool windowfocus --sync "$MAIN"
press z 0.15
# Up to 20 s: under the sanitizers the game starts and answers far slower.
wait_for 20 error_box_up || fail "no message box for the missing stage file"
sleep 0.3
import -window root "$OUT/screen-missing-stage-box.png"
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before the box was answered"
xdotool windowfocus --sync "$BOX"
xdotool key Return
wait_gone
[ "$STATUS" -lt 128 ] || fail "the game crashed (status $STATUS) after the box"
say "the missing stage file gave its box, and the game ended with status $STATUS"

# SIGINT and SIGTERM while the box is up end the game as its close box does:
# status 0, and within 2 s nothing of it left, neither the box's own process
# (SDL shows the box from a child that holds the game's display connection)
# nor a window. A game being recorded is written before the box comes.
nothing_left_after_signal() {  # nothing_left_after_signal SIGNAL WHAT
  local children i
  children=$(pgrep -P "$GAME_PID" | tr '\n' ' ')
  [ -n "$children" ] || say "the box of $2 runs inside the game (no process of its own)"
  kill -"$1" "$GAME_PID"
  sleep 2
  kill -0 "$GAME_PID" 2>/dev/null && fail "SIG$1 with the box of $2 up: the game still runs after 2 s"
  for i in $children; do
    kill -0 "$i" 2>/dev/null && fail "SIG$1 with the box of $2 up: the box's process $i still runs after 2 s"
  done
  [ -z "$(window_matching 'エラー')" ] || fail "SIG$1 with the box of $2 up: the box is still on the screen after 2 s"
  [ -z "$(window_matching ' 512x432\+')" ] || fail "SIG$1 with the box of $2 up: the game window is still there after 2 s"
  [ -z "$(window_matching '"BackGroundForm"')" ] || fail "SIG$1 with the box of $2 up: the backdrop is still there after 2 s"
  wait_gone
  [ "$STATUS" -eq 0 ] || fail "SIG$1 with the box of $2 up ended the game with status $STATUS, not 0"
}
start_game "$BROKEN"
wait_for 20 title_in_shot title-no-stage || fail "no title in the folder without stages (second run)"
xdotool windowfocus --sync "$MAIN"
press z 0.15
wait_for 20 error_box_up || fail "no message box for the missing stage file (second run)"
nothing_left_after_signal INT "the missing stage 1"
say "SIGINT with the stage-file box up: status 0, nothing left after 2 s"

# A recorded game whose first stage is cleared by walking right into its four
# papers, and whose second stage is missing: the box comes after the tally.
RECORDED="$OUT/box-recorded"
rm -rf "$RECORDED"
mkdir -p "$RECORDED/dat"
for d in bmp wav mid; do ln -s "$DATA/$d" "$RECORDED/$d"; done
source "$SRC/tests/lib/stages.sh"
papers_in_a_row >"$RECORDED/papers.txt"
"$BUILD/yuzumaru-stage" compile "$RECORDED/papers.txt" "$RECORDED/dat/MzMap01.dat" >/dev/null ||
  fail "the stage tool refused the stage of papers"
rm -f "$OUT/box.demo"
START_MS=$(now_ms)
(cd "$RECORDED" && exec "$GAME" --record "$OUT/box.demo") >"$OUT/game-stdout.txt" 2>"$OUT/game-stderr.txt" &
GAME_PID=$!
MAIN=
wait_for 20 game_window_up || fail "no game window for the recorded game"
wait_for 20 title_in_shot title-recorded || fail "no title for the recorded game"
xdotool windowfocus --sync "$MAIN"
press z 0.15
sleep 0.5
press z 0.15
# Walk, a fresh press for each cell (a key held from the intro may not
# count in play), until the tally has passed and the box is up.
for _ in $(seq 1 80); do
  error_box_up && break
  press Up 0.3
done
wait_for 20 error_box_up || fail "no box for the missing stage 2 after stage 1: $(cat "$OUT/game-stderr.txt")"
[ -s "$OUT/box.demo" ] || fail "the recording was not written before the box came"
nothing_left_after_signal TERM "the missing stage 2"
grep -q '^stage 1 ' "$OUT/box.demo" && grep -q '^end cleared ' "$OUT/box.demo" ||
  fail "the recording does not hold the cleared stage 1: $(cat "$OUT/box.demo")"
say "SIGTERM with the box of stage 2 up: status 0, nothing left after 2 s, the recording of stage 1 written"

# --- no usable font: a clear message on stderr and in a box, status 1 ---
cat >"$OUT/no-fonts.conf" <<'CONF'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>/nonexistent</dir></fontconfig>
CONF
START_MS=$(now_ms)
(cd "$OUT" && FONTCONFIG_FILE="$OUT/no-fonts.conf" exec "$GAME") >/dev/null 2>"$OUT/game-stderr-no-fonts.txt" &
GAME_PID=$!
wait_for 20 error_box_up '"Yuzumaru": \(\)' || fail "no message box when no font can be found"
import -window root "$OUT/screen-no-fonts-box.png"
xdotool windowfocus --sync "$BOX"
xdotool key Return
wait_gone
[ "$STATUS" -eq 1 ] || fail "without fonts the game ended with status $STATUS, not 1"
grep -q "font" "$OUT/game-stderr-no-fonts.txt" || fail "without fonts stderr does not say what is missing"
say "without fonts: $(cat "$OUT/game-stderr-no-fonts.txt")"

# --- no game data anywhere: the box and stderr name the folders looked in and
# the option; SIGTERM ends the game while the box is still up ---
NODATA="$OUT/no-data"
rm -rf "$NODATA"
mkdir -p "$NODATA/bin" "$NODATA/empty"
cp "$GAME" "$NODATA/bin/yuzumaru"
(cd "$NODATA/empty" && exec "$NODATA/bin/yuzumaru") >/dev/null 2>"$OUT/game-stderr-no-data.txt" &
GAME_PID=$!
wait_for 20 error_box_up '"Yuzumaru": \(\)' || fail "no message box when the data cannot be found"
for want in "$NODATA/empty" "$NODATA/bin/data" "--data DIR"; do
  grep -qF -- "$want" "$OUT/game-stderr-no-data.txt" || fail "without data stderr does not name '$want'"
done
BOXES=$(pgrep -P "$GAME_PID" | tr '\n' ' ')
kill -TERM "$GAME_PID"
wait_gone
[ "$STATUS" -eq 143 ] || fail "SIGTERM with the box up ended the game with status $STATUS, not 143"
sleep 2
for i in $BOXES; do kill -0 "$i" 2>/dev/null && fail "SIGTERM before any window: the box's process $i still runs"; done
[ -z "$(window_matching '"Yuzumaru": \(\)')" ] || fail "SIGTERM before any window: the box is still on the screen"
say "without data: $(cat "$OUT/game-stderr-no-data.txt"); SIGTERM ended it with the box up"

say "all checks passed; screenshots in $OUT"
exit 0
