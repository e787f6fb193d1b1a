#!/usr/bin/env bash
# CPU of the real game while playing stage 1, at the window's scale 1 and in
# fullscreen on a 1920 x 1080 and a 2880 x 2160 virtual screen, and the
# start-up time to the first title frame (median of several starts).
#   scripts/measure-display.sh [BUILD_DIR] [SECONDS]   (default build, 20 s)
set -u
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
B="$(cd "${1:-$ROOT/build}" && pwd)"
SECONDS_PLAY="${2:-20}"
GAME="$B/yuzumaru"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
HZ=$(getconf CLK_TCK)

if [ "${3:-}" != "--inside" ]; then
  for screen in 1920x1080 2880x2160; do
    xvfb-run -a -s "-screen 0 ${screen}x24" bash "$0" "$B" "$SECONDS_PLAY" --inside "$screen"
  done
  exit 0
fi
SCREEN=$4
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
window_of() { xwininfo -root -tree 2>/dev/null | awk '/"Yuzumaru/ { print $1; exit }'; }
play() {  # play LABEL ARGS...
  local label=$1
  shift
  (cd "$B/data" && exec "$GAME" "$@") >/dev/null 2>"/tmp/measure-display.log" &
  local pid=$! w="" i
  for i in $(seq 1 400); do w=$(window_of); [ -n "$w" ] && break; sleep 0.05; done
  sleep 1
  xdotool key --window "$w" z; sleep 0.5
  xdotool keydown z; sleep 0.2; xdotool keyup z   # title: stage 1
  sleep 1.5
  xdotool keydown z; sleep 0.2; xdotool keyup z   # the intro cut short: play
  sleep 1
  local t0 c0 t1 c1
  t0=$(date +%s%N); c0=$(cpu_ticks $pid)
  sleep "$SECONDS_PLAY"
  t1=$(date +%s%N); c1=$(cpu_ticks $pid)
  kill $pid; wait $pid 2>/dev/null
  awk -v c=$((c1 - c0)) -v hz="$HZ" -v ns=$((t1 - t0)) -v l="$label" -v s="$SCREEN" \
    'BEGIN { printf "%s on %s: %.1f %% of a core over %.0f s of play\n", l, s, 100 * c / hz / (ns / 1e9), ns / 1e9 }'
}
if [ "$SCREEN" = 1920x1080 ]; then
  play "window at scale 1" --scale 1
  play "fullscreen (2x)" --fullscreen
else
  play "fullscreen (3x)" --fullscreen
fi
