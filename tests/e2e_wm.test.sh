#!/bin/bash
# End to end under a real window manager (openbox) on a 1920 x 1080 virtual
# screen: the window opens at the largest whole scale whose framed window
# fits the work area (2x; on a 3840 x 2160 screen 4x, as 5x fits only
# without the frame), a --scale that does not fit is lowered with one line,
# and fullscreen round trips (Alt+Enter and F11) bring the window back where
# it was, at its size, with the fullscreen picture centred. On the way
# it keeps screenshots at 2x of the title, the how-to page, the options
# screen, the intro and the first frame of every stage, for a person to look
# at.
# Usage: e2e_wm.test.sh BUILD_DIR SOURCE_DIR
set -u

BUILD=$(cd "${1:?build folder}" && pwd)
SRC=$(cd "${2:?source folder}" && pwd)
OUT="$BUILD/e2e-wm"
GAME="$BUILD/yuzumaru"

if [ -z "${3:-}" ]; then
  source "$SRC/tests/e2e/outside.sh"
  e2e_prepare openbox xdotool xwininfo xprop import convert
  xvfb-run -a -s "-noreset -screen 0 1920x1080x24" bash "$0" "$BUILD" "$SRC" --inside || exit 1
  # A 2160p screen, where the frame alone decides between 4x and 5x.
  exec xvfb-run -a -s "-noreset -screen 0 3840x2160x24" bash "$0" "$BUILD" "$SRC" --inside-2160
fi

# ------------------------------------------------------------------ inside ----
export SDL_AUDIODRIVER=dummy
GAME_PID=
WM_PID=
FAILED=0
source "$SRC/tests/e2e/helpers.sh"
trap '[ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null; [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null' EXIT

# A home of its own, so no settings or kept score of the machine's user count.
export HOME="$OUT/home" XDG_CONFIG_HOME="$OUT/home/config" XDG_DATA_HOME="$OUT/home/data"
mkdir -p "$HOME"

start_openbox

start_game() {  # start_game ARGS... : sets GAME_PID and MAIN, and focuses it
  start_titled_game "$@"
  xdotool windowfocus --sync "$MAIN" 2>/dev/null
}
stop_game() {
  kill "$GAME_PID" 2>/dev/null
  wait "$GAME_PID" 2>/dev/null
  GAME_PID=
}
shot() { timeout 20 import -window "$MAIN" "$OUT/$1.png" 2>/dev/null; }
geometry_is() { [ "$(geometry_of "$MAIN")" = "$1" ]; }
size_is() { case "$(geometry_of "$MAIN")" in "$1"+*) return 0 ;; esac; return 1; }
# left, right, top, bottom of the frame openbox put round the game window
frame_of() { xprop -id "$MAIN" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' '; }
framed() { [ -n "$(frame_of)" ] && [ "$(frame_of)" != "0,0,0,0" ]; }
# The framed window lies wholly on the screen.
on_screen() {
  local g w h x y l r t b
  g=$(geometry_of "$MAIN")
  IFS='x+' read -r w h x y <<<"$g"
  IFS=, read -r l r t b <<<"$(frame_of)"
  [ $((x - l)) -ge 0 ] && [ $((y - t)) -ge 0 ] && [ $((x + w + r)) -le 1920 ] && [ $((y + h + b)) -le 1080 ]
}
# The title's strip fills its rows at scale S from X,Y of a screenshot.
title_at() {  # title_at FILE S X Y
  local s=$2
  local strip
  strip=$(count_colour "$1" "$((512 * s))x$((20 * s))+$3+$(($4 + 410 * s))" 0C3F63)
  [ "${strip:-0}" -gt $((512 * s * 20 * s * 3 / 5)) ]
}
window_title_at() { shot "$1" && title_at "$OUT/$1.png" "$2" "$3" "$4"; }

if [ "$3" = --inside-2160 ]; then
  start_game
  wait_for 20 size_is 2048x1728 || fail "on 2160p the window is $(geometry_of "$MAIN"), not 2048 x 1728 (4x)"
  wait_for 20 framed || fail "openbox put no frame round the game window"
  on_screen2160() {
    local g w h x y l r t b
    g=$(geometry_of "$MAIN")
    IFS='x+' read -r w h x y <<<"$g"
    IFS=, read -r l r t b <<<"$(frame_of)"
    [ $((y - t)) -ge 0 ] && [ $((y + h + b)) -le 2160 ]
  }
  on_screen2160 || fail "on 2160p the framed window $(geometry_of "$MAIN") is not all on the screen"
  say "2160p: $(geometry_of "$MAIN"), frame $(frame_of): 4x, on the screen"
  stop_game
  exit 0
fi

# --- the default window: 2x, framed, all on the screen ------------------------
start_game
wait_for 20 size_is 1024x864 || fail "the default window is $(geometry_of "$MAIN"), not 1024 x 864 (2x)"
wait_for 20 framed || fail "openbox put no frame round the game window"
on_screen || fail "the framed window $(geometry_of "$MAIN") (frame $(frame_of)) is not all on the screen"
[ -s "$OUT/game-stderr.txt" ] && fail "the default window said something: $(cat "$OUT/game-stderr.txt")"
wait_for 20 window_title_at title 2 0 0 || fail "the title is not shown at 2x"
say "the default window: $(geometry_of "$MAIN"), frame $(frame_of), on the screen"

# --- fullscreen round trips: no creep, the picture centred ----------------------
HOME_GEOMETRY=$(geometry_of "$MAIN")
for trip in 1 2 3 4; do
  if [ $((trip % 2)) -eq 1 ]; then keys="alt+Return"; else keys="F11"; fi
  xdotool key --clearmodifiers "$keys"
  wait_for 20 geometry_is 1920x1080+0+0 || fail "trip $trip ($keys): fullscreen is $(geometry_of "$MAIN")"
  wait_for 20 window_title_at "fullscreen-$trip" 2 448 108 ||
    fail "trip $trip ($keys): the fullscreen title is not centred at 2x"
  xdotool key --clearmodifiers "$keys"
  wait_for 20 geometry_is "$HOME_GEOMETRY" ||
    fail "trip $trip ($keys): back from fullscreen the window is $(geometry_of "$MAIN"), not $HOME_GEOMETRY"
  wait_for 20 window_title_at "back-$trip" 2 0 0 || fail "trip $trip: the title is not at 2x after fullscreen"
done
say "four fullscreen round trips, each back at $HOME_GEOMETRY with the picture centred in fullscreen"

# --- the how-to page, then the intro of stage 1 -----------------------------------
press F1 0.15
sleep 0.5
shot howto
press Escape 0.15
sleep 0.5
press o 0.15
sleep 0.5
shot options
for i in 1 2 3 4 5 6; do press Down 0.1; sleep 0.1; done
press z 0.15
sleep 0.4
shot options-press-a-key
press Escape 0.15  # keeps the binding
sleep 0.3
press Escape 0.15  # leaves, and writes the settings
sleep 0.5
[ -s "$XDG_CONFIG_HOME/yuzumaru/settings.ini" ] || fail "leaving the options screen wrote no settings file"
grep -q '^bind_up = Up X @X pad:dpup pad:lefty- pad:b$' "$XDG_CONFIG_HOME/yuzumaru/settings.ini" ||
  fail "the cancelled binding changed: $(grep bind_up "$XDG_CONFIG_HOME/yuzumaru/settings.ini")"
press z 0.15
sleep 1.2
shot intro-stage1
stop_game

# --- --scale 3 does not fit 1080p: lowered to 2 with one line ------------------
start_game --scale 3
wait_for 20 size_is 1024x864 || fail "--scale 3 gave $(geometry_of "$MAIN"), not 1024 x 864"
on_screen || fail "--scale 3: the framed window $(geometry_of "$MAIN") is not all on the screen"
[ "$(wc -l <"$OUT/game-stderr.txt")" -eq 1 ] && grep -q "scale 3 does not fit.*scale 2" "$OUT/game-stderr.txt" ||
  fail "--scale 3 was not lowered with one line: $(cat "$OUT/game-stderr.txt")"
say "--scale 3: $(cat "$OUT/game-stderr.txt")"
stop_game

# --- the first frame of every stage, at 2x ----------------------------------------
for n in 1 2 3 4 5 6 7 8; do
  start_game --stage "$n"
  wait_for 20 window_title_at "title-stage$n" 2 0 0 || fail "stage $n: no title"
  press z 0.15
  sleep 1.2
  shot "stage$n"
  [ "$(pixels_differing "$OUT/stage$n.png" "$OUT/title-stage$n.png")" -gt 200000 ] ||
    fail "stage $n: the title is still up after Z"
  stop_game
done
say "stages 1 to 8 shot at 2x"

say "all checks passed; screenshots in $OUT"
exit 0
