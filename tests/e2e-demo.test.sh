#!/bin/bash
# End to end with demos and screenshots: the real game under a virtual X
# server records a short game played with xdotool, yuzumaru-sim replays it to
# the score and outcome the game reported; --playdemo shows it with its DEMO
# sign and comes back to the title; --timedemo plays the eight shipped demos;
# F12 saves a PNG equal to the window; bad demos are refused with 65.
# Usage: e2e-demo.test.sh BUILD_DIR SOURCE_DIR
set -u

BUILD=$(cd "${1:?build folder}" && pwd)
SRC=$(cd "${2:?source folder}" && pwd)
OUT="$BUILD/e2e-demo"
GAME="$BUILD/yuzumaru"
SIM="$BUILD/yuzumaru-sim"
DATA="$BUILD/data"

if [ "${3:-}" != "--inside" ]; then
  source "$SRC/tests/e2e/outside.sh"
  e2e_prepare --program "$GAME" --program "$SIM" xdotool xwininfo import convert compare
  exec xvfb-run -a -s "-noreset -screen 0 1024x768x24" bash "$0" "$BUILD" "$SRC" --inside
fi

# ------------------------------------------------------------------ inside ----
export SDL_AUDIODRIVER=dummy
export XDG_DATA_HOME="$OUT/xdg"
GAME_PID=
FAILED=0
source "$SRC/tests/e2e/helpers.sh"

title_visible() {
  [ "$(count_colour "$1" 512x24+0+408 0C3F63)" -gt 6000 ] && [ "$(count_light "$1" 160x20+180+409)" -gt 250 ]
}
start_game() {  # start_game ARGS...: the window, at 1x, on its title
  "$GAME" --scale 1 "$@" >"$OUT/game-stdout.txt" 2>"$OUT/game-stderr.txt" &
  GAME_PID=$!
  MAIN=
  wait_for 20 game_window || fail "no game window appeared: $(cat "$OUT/game-stderr.txt")"
}
game_window() {
  MAIN=$(window_matching ' 512x432\+')
  [ -n "$MAIN" ] && [ "$(map_state "$MAIN")" = IsViewable ]
}
shot_is_title() { import -window "$MAIN" "$OUT/$1.png" 2>/dev/null && title_visible "$OUT/$1.png"; }
stop_game() {
  kill "$GAME_PID" 2>/dev/null
  wait_gone
}

# --- record a short game, with a screenshot of the title on the way -----------
start_game --record "$OUT/win.demo"
wait_for 20 shot_is_title title || fail "the title did not appear"
xdotool windowfocus --sync "$MAIN"
press F12 0.1
wait_for 10 grep -q 'screenshot saved to' "$OUT/game-stderr.txt" || fail "F12 saved nothing: $(cat "$OUT/game-stderr.txt")"
png=$(sed -n 's/^yuzumaru: screenshot saved to //p' "$OUT/game-stderr.txt" | head -n 1)
case $png in "$XDG_DATA_HOME"/yuzumaru/screenshots/yuzumaru-*.png) ;; *) fail "the screenshot is not in the data folder: $png" ;; esac
import -window "$MAIN" "$OUT/title-window.png"
[ "$(identify -format %wx%h "$png")" = 512x432 ] || fail "the screenshot is not 512 x 432"
[ "$(pixels_differing "$png" "$OUT/title-window.png")" = 0 ] || fail "the screenshot differs from the window"
say "F12: $png equals the window"

press z 0.15                      # start
sleep 0.4
press z 0.15                      # a fresh press ends the intro
sleep 0.5
press Right 0.1; sleep 0.4
press Up 0.6; sleep 0.6
press Left 0.1; sleep 0.4
# Shift+Escape clears the stage: the tally gives the time and life bonuses,
# and stage 2 follows; Escape there ends the game (tried until play runs).
xdotool keydown shift keydown Escape sleep 0.2 keyup Escape keyup shift
escape_written() {
  press Escape 0.2
  grep -q 'demo written to' "$OUT/game-stderr.txt"
}
sleep 10
wait_for 40 escape_written || fail "no demo was written: $(cat "$OUT/game-stderr.txt")"
stop_game
line=$(grep 'demo written to' "$OUT/game-stderr.txt")
say "$line"
shown_score=${line##*score }
shown_ticks=$(sed -n 's/.*, escape at tick \([0-9]*\), .*/\1/p' <<<"$line")
[ -n "$shown_ticks" ] || fail "the game did not end its recording with Escape: $line"
[[ $line == *"stages 1 to 2,"* ]] || fail "the recording does not hold both stages: $line"
[ "$shown_score" -gt 0 ] || fail "the tally gave no score: $line"

json=$("$SIM" --demo "$OUT/win.demo") || fail "yuzumaru-sim refuses the recorded demo"
[[ $json == *"\"score\":$shown_score,"* ]] || fail "the replay's score is not $shown_score: ${json:0:300}"
[[ $json == *"\"stage_ticks\":$shown_ticks,"* ]] || fail "the replay does not end at tick $shown_ticks"
[[ $json == *'"end":"escape"'* ]] || fail "the replay does not end by Escape"
say "yuzumaru-sim replays it: score $shown_score, escape at tick $shown_ticks"

# --- play it back in the window: the DEMO sign, then the title ------------------
start_game --playdemo "$OUT/win.demo"
sign_shown() { import -window "$MAIN" "$OUT/playback.png" 2>/dev/null && [ "$(count_light "$OUT/playback.png" 60x24+452+0)" -gt 40 ]; }
wait_for 20 sign_shown || fail "no DEMO sign during playback"
xdotool windowfocus --sync "$MAIN"
press Left 0.3  # ignored
wait_for 90 shot_is_title back || fail "the playback did not come back to the title"
sleep 0.3
grep -q 'yuzumaru: demo' "$OUT/game-stderr.txt" && fail "the playback went wrong: $(cat "$OUT/game-stderr.txt")"
stop_game
say "--playdemo showed the demo and came back to the title"

# --- the eight shipped demos, timed ------------------------------------------------
for n in 01 02 03 04 05 06 07 08; do
  demo=$DATA/demos/MzMap$n.demo
  out=$("$GAME" --scale 1 --timedemo "$demo" 2>"$OUT/timedemo-$n.err"); rc=$?
  [ $rc = 0 ] || fail "--timedemo MzMap$n.demo ended with $rc: $(cat "$OUT/timedemo-$n.err")"
  ticks=$(tail -n 1 "$demo" | awk '{ print $3 }')
  [[ $out == "timedemo MzMap$n.demo: $ticks ticks, "*" frames, "*" ticks/s"* ]] || fail "--timedemo says: $out"
  say "$out"
done

# --- refusals before any window ------------------------------------------------------
sed 's/^yuzumaru-demo 1$/yuzumaru-demo 9/' "$DATA/demos/MzMap01.demo" >"$OUT/v9.demo"
"$GAME" --playdemo "$OUT/v9.demo" >/dev/null 2>"$OUT/v9.err"; rc=$?
[ $rc = 65 ] && grep -q 'line 1: demo format version 9' "$OUT/v9.err" || fail "a version 9 demo: status $rc, $(cat "$OUT/v9.err")"
"$GAME" --timedemo "$OUT/none.demo" >/dev/null 2>&1; rc=$?
[ $rc = 65 ] || fail "a missing demo: status $rc"
"$GAME" --record "$OUT/x.demo" --playdemo "$OUT/win.demo" >/dev/null 2>&1; rc=$?
[ $rc = 64 ] || fail "--record with --playdemo: status $rc"
say "bad demos refused with 65"
exit $FAILED
