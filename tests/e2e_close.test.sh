#!/bin/bash
# End to end on a virtual X server: the close box ends the game with status
# 0 every time, also under load. The game is started and closed CLOSES
# times (default 30) under a window manager, with two busy loops taking the
# processor and keys pressed into the window as it closes; every close must
# give status 0, and Xlib's own report of a failed request ("X Error of
# failed request", which comes with status 1) must never show. The last X
# requests fail while the windows are torn down, after SDL has put back the
# handler it found at its start.
# Usage: e2e_close.test.sh BUILD_DIR SOURCE_DIR
set -u

BUILD=$(cd "${1:?build folder}" && pwd)
SRC=$(cd "${2:?source folder}" && pwd)
OUT="$BUILD/e2e-close"
GAME="$BUILD/yuzumaru"

if [ "${3:-}" != "--inside" ]; then
  source "$SRC/tests/e2e/outside.sh"
  e2e_prepare --optional openbox xdotool xwininfo xprop cc
  e2e_build_helpers wmclose
  exec xvfb-run -a -s "-noreset -screen 0 1024x768x24" bash "$0" "$BUILD" "$SRC" --inside
fi

# ------------------------------------------------------------------ inside ----
export SDL_AUDIODRIVER=dummy
export XDG_DATA_HOME="$OUT/xdg"
export XDG_CONFIG_HOME="$OUT/config"
GAME_PID=
WM_PID=
LOADERS=()
FAILED=0
source "$SRC/tests/e2e/helpers.sh"
trap '[ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null; for p in "${LOADERS[@]}"; do kill "$p" 2>/dev/null; done
      [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null' EXIT

game_window() {
  MAIN=$(window_matching ' 512x432\+')
  [ -n "$MAIN" ] && [ "$(map_state "$MAIN")" = IsViewable ]
}

# First the handler itself: SDL puts back the one it found as it closes the
# display, so that must be the game's (the SdlX11 test asks Xlib).
X11TEST="$BUILD/tests/yuzumaru-tests"
if [ -x "$X11TEST" ]; then
  SDL_VIDEODRIVER=x11 "$X11TEST" --gtest_filter='SdlX11.*' >"$OUT/test_sdl_x11.txt" 2>&1 ||
    fail "the SdlX11 test failed: $(grep -E 'Failure|X Error|Expected|Which is' "$OUT/test_sdl_x11.txt" | head -n 6 | tr '\n' ' ')"
  grep -q '\[  PASSED  \] 1 test' "$OUT/test_sdl_x11.txt" || fail "the SdlX11 test did not run: $(tail -n 3 "$OUT/test_sdl_x11.txt")"
  say "the game's X error handler is in force while SDL closes the display"
else
  say "the test program is not built; only the closes are tried"
fi

start_openbox

# The load: two busy loops, bounded in time as well, ended with the test.
for n in 1 2; do
  timeout 300 nice -n 10 sh -c 'while :; do :; done' &
  LOADERS+=($!)
done

closes=${CLOSES:-30}
start=$(now_ms)
for round in $(seq 1 "$closes"); do
  "$GAME" --scale 1 >"$OUT/stdout-$round.txt" 2>"$OUT/stderr-$round.txt" &
  GAME_PID=$!
  MAIN=
  wait_for 60 game_window || fail "round $round: no game window appeared: $(cat "$OUT/stderr-$round.txt")"
  # Alternately on the title and in a game's intro, with keys on their way.
  [ $((round % 2)) -eq 0 ] && xdotool key --window "$MAIN" z 2>/dev/null
  xdotool key --delay 0 x Left Right x 2>/dev/null &
  keys=$!
  "$OUT/wmclose" "$MAIN"
  wait_gone
  wait "$keys" 2>/dev/null
  if grep -q "X Error of failed request" "$OUT/stderr-$round.txt"; then
    fail "round $round: Xlib reported a failed request and ended the game (status $STATUS): $(grep -A3 'X Error' "$OUT/stderr-$round.txt" | tr '\n' ' ')"
  fi
  [ "$STATUS" -eq 0 ] || fail "round $round: the close box ended the game with status $STATUS: $(tail -n 3 "$OUT/stderr-$round.txt")"
done
lived=$(cat "$OUT"/stderr-*.txt | grep -c "X error lived through")
say "$closes closes under load in $(( ($(now_ms) - start) / 1000 )) s, each with status 0; $lived X errors lived through"
say "all checks passed"
exit 0
