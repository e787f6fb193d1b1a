#!/usr/bin/env bash
# Whole-program figures of the real game under a virtual X server:
#   - start-up: program start to the window on screen and to the first title
#     frame (the status strip of the title seen in a screenshot);
#   - CPU use over 60 s of play of stage 1 (utime + stime from /proc);
#   - peak memory (VmHWM) over the whole run;
#   - the close box ends the program with status 0;
#   - no audio device, and no WAVE files: the game still reaches play;
#   - the drift of the real 50 ms timer over DRIFT_SECONDS (default 600).
#
#   scripts/measure.sh [BUILD_DIR]   (default build-bench, a Release build)
#   PLAY_SECONDS=60 DRIFT_SECONDS=600 STARTS=7 scripts/measure.sh
#   NO_BUILD=1 scripts/measure.sh BUILD_DIR   (a folder already built with -DYZ_BENCH=ON)
set -u
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
B="$(cd "${1:-$ROOT/build-bench}" 2>/dev/null && pwd || echo "${1:-$ROOT/build-bench}")"
PLAY_SECONDS="${PLAY_SECONDS:-60}"
DRIFT_SECONDS="${DRIFT_SECONDS:-600}"

if [ "${2:-}" != "--inside" ]; then
  # NO_BUILD=1 takes the folder as it is (the brief run in the test suite).
  if [ -z "${NO_BUILD:-}" ]; then
    cmake -S "$ROOT" -B "$B" -DCMAKE_BUILD_TYPE=Release -DYZ_BENCH=ON >/dev/null || exit 1
    nice -n 10 cmake --build "$B" -j 2 --target yuzumaru yuzumaru-tickclock >/dev/null || exit 1
  fi
  mkdir -p "$B/measure"
  cc -O1 -o "$B/measure/wmclose" "$ROOT/tests/e2e/wmclose.c" -lX11 || exit 1
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$B" --inside
fi

OUT="$B/measure"
GAME="$B/yuzumaru"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
window_of() { xwininfo -root -tree 2>/dev/null | awk '/"Yuzumaru/ { print $1; exit }'; }
mapped() { xwininfo -id "$1" 2>/dev/null | grep -q "IsViewable"; }
strip_seen() {
  timeout 5 import -window "$1" "$OUT/title.png" 2>/dev/null || return 1
  convert "$OUT/title.png" -crop 512x20+0+410 +repage -format %c histogram:info:- 2>/dev/null |
    grep -qi "#0C3F63"
}
hold() { xdotool keydown --window "$1" "$2"; sleep "${3:-0.3}"; xdotool keyup --window "$1" "$2"; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Starts the game in a folder and waits for its window; sets PID and WIN.
start_game() {
  cd "$1" || return 1
  "$GAME" >"$OUT/game-${2:-run}.log" 2>&1 &
  PID=$!
  cd "$ROOT" || return 1
  local t=0
  WIN=""
  while [ $t -lt 500 ]; do
    WIN=$(window_of)
    if [ -n "$WIN" ] && mapped "$WIN"; then return 0; fi
    sleep 0.01; t=$((t + 1))
  done
  kill "$PID" 2>/dev/null
  return 1
}
close_game() {
  "$OUT/wmclose" "$2" >/dev/null 2>&1
  local t=0
  while kill -0 "$1" 2>/dev/null && [ $t -lt 100 ]; do sleep 0.05; t=$((t + 1)); done
  wait "$1"
}

# The game writes its own start-up timeline (YUZUMARU_STARTUP_TRACE holds the
# launch time, so the figures count from just before the exec). The first
# frame of the game is the title.
STARTS="${STARTS:-7}"
echo "== start-up (median of $STARTS starts; the title is checked on screen each time)"
: >"$OUT/startup-all.txt"
for run in $(seq 1 "$STARTS"); do
  cd "$B/data" || exit 1
  YUZUMARU_STARTUP_TRACE=$(date +%s%N) "$GAME" >/dev/null 2>"$OUT/startup-$run.txt" &
  PID=$!
  cd "$ROOT" || exit 1
  t=0
  until grep -q "first frame of the game shown" "$OUT/startup-$run.txt" 2>/dev/null; do
    sleep 0.01; t=$((t + 1))
    [ $t -lt 1000 ] || { echo "no title frame after 10 s"; kill "$PID"; exit 1; }
  done
  WIN=$(window_of)
  t=0
  until [ -n "$WIN" ] && strip_seen "$WIN"; do
    WIN=$(window_of)
    sleep 0.02; t=$((t + 1))
    [ $t -lt 250 ] || { echo "the title never showed on screen"; kill "$PID"; exit 1; }
  done
  close_game "$PID" "$WIN" || echo "   close box: exit status $?"
  title=$(awk '/first frame of the game shown/ { print $2 }' "$OUT/startup-$run.txt")
  window=$(awk '/windows shown/ { print $2 }' "$OUT/startup-$run.txt")
  echo "run $run: window on screen after $window ms, first title frame after $title ms"
  echo "$title $run" >>"$OUT/startup-all.txt"
done
median_run=$(sort -n "$OUT/startup-all.txt" | awk -v n="$STARTS" 'NR == int((n + 1) / 2) { print $2 }')
echo "median: first title frame after $(sort -n "$OUT/startup-all.txt" | awk -v n="$STARTS" 'NR == int((n + 1) / 2) { print $1 }') ms (run $median_run); its timeline:"
sed 's/^startup: /   /' "$OUT/startup-$median_run.txt"

echo "== ${PLAY_SECONDS} s of play"
start_game "$B/data" || exit 1
sleep 0.5
hold "$WIN" z 0.3   # title: start stage 1
sleep 0.3
hold "$WIN" z 0.3   # intro: begin play
c0=$(cpu_ticks "$PID"); w0=$(now_ms)
sleep "$PLAY_SECONDS"
c1=$(cpu_ticks "$PID"); w1=$(now_ms)
hz=$(getconf CLK_TCK)
awk -v c=$((c1 - c0)) -v hz="$hz" -v w=$((w1 - w0)) \
  'BEGIN { printf "CPU: %.2f s over %.1f s = %.2f %% of one core\n", c / hz, w / 1000, 100 * c / hz / (w / 1000) }'
echo "peak memory: $(awk '/VmHWM/ { print $2, $3 }' "/proc/$PID/status")"
close_game "$PID" "$WIN"; echo "close box during play: exit status $?"

echo "== no audio device"
SDL_AUDIODRIVER=nosuchdriver start_game "$B/data" noaudio || echo "FAILED: no window"
sleep 0.5; hold "$WIN" z 0.3; sleep 2
kill -0 "$PID" 2>/dev/null && echo "still running after the stage start: yes" || echo "FAILED: the game ended"
close_game "$PID" "$WIN"; echo "exit status $?"; cat "$OUT/game-noaudio.log"

echo "== no WAVE files"
rm -rf "$OUT/nowav" && cp -r "$B/data" "$OUT/nowav" && rm -rf "$OUT/nowav/wav"
start_game "$OUT/nowav" nowav || echo "FAILED: no window"
sleep 0.5; hold "$WIN" z 0.3; sleep 0.3; hold "$WIN" z 0.3; sleep 2
kill -0 "$PID" 2>/dev/null && echo "still running in play: yes" || echo "FAILED: the game ended"
close_game "$PID" "$WIN"; echo "exit status $?"

echo "== tick clock over ${DRIFT_SECONDS} s"
"$B/yuzumaru-tickclock" "$DRIFT_SECONDS"
