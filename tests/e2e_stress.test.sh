#!/bin/bash
# End to end under stress, on a virtual X server: an X request that fails
# (the focus asked for a window that cannot be seen) does not end the game,
# and the close box still gives status 0; then, under a window manager
# (openbox), a 20 s flood of key presses (the game's keys with F12, F11 and
# Alt+Enter among them) leaves the game answering: SIGTERM ends it with
# status 0 within a few seconds (the time is printed), and its memory is
# back near where it started; SIGHUP during a recording ends the game as
# SIGTERM does, with the recording written.
# Usage: e2e_stress.test.sh BUILD_DIR SOURCE_DIR
# FLOOD_SECONDS (default 20) shortens the flood for a quick look.
set -u

BUILD=$(cd "${1:?build folder}" && pwd)
SRC=$(cd "${2:?source folder}" && pwd)
OUT="$BUILD/e2e-stress"
GAME="$BUILD/yuzumaru"

if [ "${3:-}" != "--inside" ]; then
  source "$SRC/tests/e2e/outside.sh"
  e2e_prepare --optional openbox xdotool xwininfo xprop cc
  e2e_build_helpers wmclose hide
  exec xvfb-run -a -s "-noreset -screen 0 1024x768x24" bash "$0" "$BUILD" "$SRC" --inside
fi

# ------------------------------------------------------------------ inside ----
export SDL_AUDIODRIVER=dummy
export XDG_DATA_HOME="$OUT/xdg"
export XDG_CONFIG_HOME="$OUT/config"
GAME_PID=
WM_PID=
FLOODERS=()
FAILED=0
source "$SRC/tests/e2e/helpers.sh"
trap '[ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null; for p in "${FLOODERS[@]}"; do kill "$p" 2>/dev/null; done
      [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null' EXIT


game_window() {
  MAIN=$(window_matching ' 512x432\+')
  [ -n "$MAIN" ] && [ "$(map_state "$MAIN")" = IsViewable ]
}
start_game() {  # start_game ARGS...: the window, at 1x
  "$GAME" --scale 1 "$@" >"$OUT/game-stdout.txt" 2>"$OUT/game-stderr.txt" &
  GAME_PID=$!
  MAIN=
  wait_for 30 game_window || fail "no game window appeared: $(cat "$OUT/game-stderr.txt")"
  sleep 1
  xdotool windowactivate --sync "$MAIN" 2>/dev/null || xdotool windowfocus --sync "$MAIN"
}
rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$GAME_PID/status"; }
# Ends the game with a signal; sets STATUS and ANSWER_MS (how long it took).
end_with() {  # end_with SIGNAL LIMIT-SECONDS
  local start=$(now_ms) i
  kill -"$1" "$GAME_PID"
  for i in $(seq 1 $(( $2 * 50 ))); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.02
  done
  ANSWER_MS=$(( $(now_ms) - start ))
  kill -0 "$GAME_PID" 2>/dev/null && fail "SIG$1 was not answered within $2 s"
  wait "$GAME_PID"
  STATUS=$?
  GAME_PID=
}

# --- an X request that fails does not end the game -------------------------------
# The game asks for the keyboard focus whenever its backdrop takes it; with
# the game window mapped but not viewable (as for a moment while the window
# manager frames it or lets it go) the request fails. Xlib's own handler
# would end the game with status 1; the close box must still end it with 0.
# Before the window manager starts, which would take the window back.
start_game
BACKDROP=$(window_matching '"BackGroundForm"')
[ -n "$BACKDROP" ] || fail "there is no backdrop window"
"$OUT/hide" "$MAIN" || fail "cannot hide the game window"
xdotool windowfocus "$BACKDROP" 2>/dev/null
sleep 1
kill -0 "$GAME_PID" 2>/dev/null || { wait "$GAME_PID"; fail "a failed focus request ended the game with status $?"; }
"$OUT/wmclose" "$MAIN"
wait_gone
[ "$STATUS" -eq 0 ] || fail "the close box ended the game with status $STATUS after a failed X request"
grep -q "X error lived through" "$OUT/game-stderr.txt" || fail "no X request failed, so nothing was shown"
say "a failed X request was lived through ($(grep 'X error' "$OUT/game-stderr.txt" | head -n 1)); the close box gave 0"

# --- the rest under a window manager ---------------------------------------------
start_openbox
sleep 0.5  # its first look at the screen done

# --- the flood -------------------------------------------------------------------
# Keys of the title and of play; no Escape, Up or Down, which could end the
# game through its own menus. Each xdotool run presses and lets go of every
# key six times without delay; four run side by side.
KEYS=(z x Left Right space p m F12 F11 alt+Return z x Left Right space F12 alt+Return F11 x z)
flood() {
  local until=$1 runs=0
  while [ "$(date +%s)" -lt "$until" ]; do
    xdotool key --clearmodifiers --delay 0 "${KEYS[@]}" "${KEYS[@]}" "${KEYS[@]}" "${KEYS[@]}" "${KEYS[@]}" \
      "${KEYS[@]}" 2>/dev/null
    runs=$((runs + 1))
  done
  echo "$runs" >>"$OUT/flood-runs.txt"
}

start_game
before=$(rss_kib)
seconds=${FLOOD_SECONDS:-20}
until=$(( $(date +%s) + seconds ))
for n in 1 2 3 4; do
  flood "$until" &
  FLOODERS+=($!)
done
peak=$before
while [ "$(date +%s)" -lt "$until" ]; do
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended during the flood: $(tail -n 3 "$OUT/game-stderr.txt")"
  now=$(rss_kib)
  [ "${now:-0}" -gt "$peak" ] && peak=$now
  sleep 0.5
done
wait "${FLOODERS[@]}" 2>/dev/null
FLOODERS=()
sleep 1
after=$(rss_kib)
shots=$(find "$XDG_DATA_HOME/yuzumaru/screenshots" -name '*.png' 2>/dev/null | wc -l)
# Each run presses and lets go of 6 x ${#KEYS[@]} keys: two events each.
events=$(awk -v k=$(( 6 * ${#KEYS[@]} * 2 )) '{ n += $1 } END { print n * k }' "$OUT/flood-runs.txt")
say "the flood sent about $events key events, $(( events / seconds )) a second"
say "flood of ${seconds} s: memory ${before} KiB before, peak ${peak} KiB, ${after} KiB after; ${shots} screenshots"
end_with TERM 3
say "SIGTERM after the flood answered in ${ANSWER_MS} ms, status $STATUS"
[ "$STATUS" -eq 0 ] || fail "after the flood SIGTERM ended the game with status $STATUS"
# AddressSanitizer keeps freed memory in quarantine (up to 256 MB) to catch
# late uses, so under the sanitizers the figure only says what it held; a
# leak there is LeakSanitizer's to find when the game ends.
if [ -n "${ASAN_OPTIONS:-}" ]; then
  say "under the sanitizers memory is not held to a bound (quarantine): $before KiB before, $after KiB after"
else
  [ $(( after - before )) -lt 40960 ] || fail "memory grew from $before KiB to $after KiB in the flood"
fi
[ "$shots" -ge 1 ] || fail "no screenshot was saved in the flood"
[ "$shots" -le $(( seconds * 20 + 20 )) ] || fail "$shots screenshots in $seconds s: more than one a frame"

# --- SIGHUP during a recording ----------------------------------------------------
start_game --record "$OUT/hup.demo"
xdotool key z
sleep 2
xdotool key z
sleep 1
end_with HUP 3
[ "$STATUS" -eq 0 ] || fail "SIGHUP ended the game with status $STATUS, not 0"
grep -q "demo written to $OUT/hup.demo" "$OUT/game-stderr.txt" ||
  fail "SIGHUP during a recording wrote no demo: $(cat "$OUT/game-stderr.txt")"
say "SIGHUP during a recording: status 0 in ${ANSWER_MS} ms, $(grep 'demo written' "$OUT/game-stderr.txt")"

say "all checks passed"
exit 0
