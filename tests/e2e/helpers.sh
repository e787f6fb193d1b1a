# Helpers of the end-to-end scripts (sourced, inside the virtual X server).
# The script sets OUT (screenshots and logs) and GAME_PID (the running game,
# or empty) before it uses them.

say() { echo "e2e: $*"; }
fail() {
  say "FAIL: $*"
  FAILED=1
  xwininfo -root -tree >"$OUT/windows-at-failure.txt" 2>&1
  timeout 20 import -window root "$OUT/failure.png" 2>/dev/null
  [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null
  exit 1
}
trap '[ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null' EXIT

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# The window id of the first top-level window whose xwininfo line matches.
window_matching() { xwininfo -root -tree 2>/dev/null | awk -v pat="$1" '$0 ~ pat { print $1; exit }'; }
map_state() { xwininfo -id "$1" 2>/dev/null | awk '/Map State:/ { print $3 }'; }

# How many pixels of a region (WxH+X+Y) have exactly the colour #RRGGBB.
count_colour() {
  convert "$1" -crop "$2" +repage -format %c histogram:info:- 2>/dev/null |
    awk -v c="#$3" 'toupper($0) ~ c { gsub(":", "", $1); n += $1 } END { print n + 0 }'
}
# How many pixels differ between two pictures of the same size.
pixels_differing() { compare -metric AE "$1" "$2" null: 2>&1 | awk '{ print int($1) }'; }

# How many pixels of a region are light grey to white (every channel >= 62%).
count_light() {
  convert "$1" -crop "$2" +repage -separate -evaluate-sequence min -threshold 62% \
    -format "%[fx:round(mean*w*h)]" info: 2>/dev/null
}
press() {  # press KEY for SECONDS (one xdotool run, so the hold is exact)
  xdotool keydown "$1" sleep "${2:-0.15}" keyup "$1"
}

wait_gone() {  # wait up to 10 s for the game to end; sets STATUS
  local i
  for i in $(seq 1 100); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$GAME_PID" 2>/dev/null && fail "the game is still running"
  wait "$GAME_PID"
  STATUS=$?
  GAME_PID=
}


# A window's size and place on the screen: WxH+X+Y.
geometry_of() {
  xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
    /Width:/ { w = $2 } /Height:/ { h = $2 } END { printf "%sx%s+%s+%s\n", w, h, x, y }'
}
# Waits up to SECONDS (a loaded machine answers slowly) until the command
# succeeds; false if it never did.
wait_for() {
  local deadline=$(( $(date +%s) + $1 ))
  shift
  until "$@"; do
    [ "$(date +%s)" -ge "$deadline" ] && return 1
    sleep 0.05
  done
}

# Starts $GAME with ARGS in $OUT and waits for its titled window: sets
# GAME_PID and MAIN. Its output goes to $OUT/game-stdout.txt and -stderr.txt.
start_titled_game() {
  (cd "$OUT" && exec "$GAME" "$@") >"$OUT/game-stdout.txt" 2>"$OUT/game-stderr.txt" &
  GAME_PID=$!
  MAIN=
  local i
  for i in $(seq 1 400); do
    MAIN=$(window_matching '"Yuzumaru　')
    [ -n "$MAIN" ] && [ "$(map_state "$MAIN")" = IsViewable ] && break
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended at start-up: $(cat "$OUT/game-stderr.txt")"
    MAIN=
    sleep 0.05
  done
  [ -n "$MAIN" ] || fail "no game window appeared"
}

# A message box of the game whose window line matches PATTERN (by default
# the error box), once it is shown: sets BOX.
error_box_up() {
  BOX=$(window_matching "${1:-エラー}")
  [ -n "$BOX" ] && [ "$(map_state "$BOX")" = IsViewable ]
}

# Starts openbox and waits until it manages windows (it names its check
# window on the root; `xprop` alone succeeds before that). A window mapped
# earlier may never be shown, and SDL waits for the map for ever. Sets WM_PID.
wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
start_openbox() {
  openbox --sm-disable >"$OUT/openbox.txt" 2>&1 &
  WM_PID=$!
  wait_for 20 wm_up || fail "openbox did not start: $(cat "$OUT/openbox.txt")"
}
