#!/bin/bash
# End to end on a 1920 x 1080 virtual screen: the command line (help,
# version, a bad option), the window's whole-number scale (default, --scale,
# resizing), and fullscreen with Alt+Enter and F11, checked on screenshots.
# Usage: e2e_display.test.sh BUILD_DIR SOURCE_DIR
set -u

BUILD=$(cd "${1:?build folder}" && pwd)
SRC=$(cd "${2:?source folder}" && pwd)
OUT="$BUILD/e2e-display"
GAME="$BUILD/yuzumaru"
DATA="$BUILD/data"

if [ "${3:-}" != "--inside" ]; then
  source "$SRC/tests/e2e/outside.sh"
  e2e_prepare xdotool xwininfo import convert
  exec xvfb-run -a -s "-noreset -screen 0 1920x1080x24" bash "$0" "$BUILD" "$SRC" --inside
fi

# ------------------------------------------------------------------ inside ----
export SDL_AUDIODRIVER=dummy
GAME_PID=
FAILED=0
source "$SRC/tests/e2e/helpers.sh"

# --- the command line answers without opening a window -----------------------
# With no display at all, anything that tried to open a window would fail
# with "cannot open the display" and status 1.
"$GAME" --help >"$OUT/help.txt" 2>"$OUT/help-err.txt"
[ $? -eq 0 ] || fail "--help did not end with status 0"
for want in "usage: yuzumaru" "--fullscreen" "--window" "--scale N" "--data DIR" "--version" \
            "Keys:" "Alt+Enter, F11" "P, Pause" "F9" "Escape" "Z, Space" "(pad: Pad Y)"; do
  grep -qF -- "$want" "$OUT/help.txt" || fail "--help does not list '$want'"
done
[ -s "$OUT/help-err.txt" ] && fail "--help wrote to stderr"
[ "$("$GAME" --version)" = "yuzumaru $(awk '/^project\(Yuzumaru VERSION/ { print $3 }' "$SRC/CMakeLists.txt")" ] ||
  fail "--version does not print the project's version: $("$GAME" --version)"
for bad in "--bogus" "--scale 0" "--scale 9" "--scale two" "--data /no/such/folder" "--scale"; do
  # shellcheck disable=SC2086
  DISPLAY= "$GAME" $bad >"$OUT/bad-out.txt" 2>"$OUT/bad-err.txt"
  status=$?
  [ $status -eq 64 ] || fail "'$bad' ended with status $status, not 64"
  first=$(head -n 1 "$OUT/bad-err.txt")
  name=${bad%% *}
  case "$first" in *"$name"*) ;; *) fail "the error for '$bad' does not name it: $first" ;; esac
  grep -q "usage: yuzumaru" "$OUT/bad-err.txt" || fail "no usage on stderr after '$bad'"
  [ -s "$OUT/bad-out.txt" ] && fail "'$bad' wrote to stdout"
  grep -q "cannot open the display" "$OUT/bad-err.txt" && fail "'$bad' tried to open a window"
done
say "--help, --version and bad options answered without a window"

# --- the game's windows --------------------------------------------------------
start_game() { start_titled_game "$@"; }  # sets GAME_PID and MAIN
stop_game() {
  kill "$GAME_PID" 2>/dev/null
  wait "$GAME_PID" 2>/dev/null
  GAME_PID=
}
geometry_is() { [ "$(geometry_of "$MAIN")" = "$1" ]; }
expect_geometry() {  # expect_geometry WxH+X+Y WHAT
  wait_for 20 geometry_is "$1" || fail "$2: the window is $(geometry_of "$MAIN"), not $1"
}

# The title at scale S with its top-left corner at X,Y inside the picture
# FILE: the strip's colour fills its rows across the scaled width, and the
# rows and columns just outside the scaled picture are black.
title_at() {  # title_at FILE S X Y
  local f=$1 s=$2 x=$3 y=$4
  local w=$((512 * s)) h=$((432 * s))
  local strip_rows=$((20 * s)) strip_y=$((y + 410 * s))
  local strip need
  strip=$(count_colour "$f" "${w}x${strip_rows}+${x}+${strip_y}" 0C3F63)
  need=$((w * strip_rows * 3 / 5))
  [ "${strip:-0}" -gt "$need" ] || return 1
  # black borders: left, right, top, bottom (where there is room for one)
  if [ "$x" -gt 0 ]; then
    [ "$(count_colour "$f" "${x}x${h}+0+${y}" 000000)" -eq $((x * h)) ] || return 1
    # the strip stops at the picture's edge
    [ "$(count_colour "$f" "1x${strip_rows}+$((x - 1))+${strip_y}" 0C3F63)" -eq 0 ] || return 1
    [ "$(count_colour "$f" "1x${strip_rows}+$((x + w - 1))+${strip_y}" 0C3F63)" -gt 0 ] || return 1
  fi
  if [ "$y" -gt 0 ]; then
    [ "$(count_colour "$f" "${w}x${y}+${x}+0" 000000)" -eq $((w * y)) ] || return 1
  fi
  return 0
}
# Screenshot of the game window until the title is seen as wanted.
window_title_at() {  # window_title_at NAME S X Y
  shot "$1" && title_at "$OUT/$1.png" "$2" "$3" "$4"
}
# (a grab never waits for ever on a machine that is slow to answer)
shot() { timeout 20 import -window "$MAIN" "$OUT/$1.png" 2>/dev/null; }
differs_from() {  # differs_from NAME REFERENCE MIN-PIXELS
  shot "$1" && [ "$(pixels_differing "$OUT/$1.png" "$OUT/$2.png")" -ge "$3" ]
}
same_as() {  # same_as NAME REFERENCE
  shot "$1" && [ "$(pixels_differing "$OUT/$1.png" "$OUT/$2.png")" -eq 0 ]
}

# --- default: scale 2 on a 1080p screen, centred; Alt+Enter and back ---------
start_game
expect_geometry 1024x864+448+108 "the default window on a 1080p screen"
wait_for 20 window_title_at title-2x 2 0 0 || fail "the title is not shown at 2x"
[ -s "$OUT/game-stderr.txt" ] && fail "the default window said something: $(cat "$OUT/game-stderr.txt")"
xdotool windowfocus --sync "$MAIN"
xdotool key --clearmodifiers alt+Return
expect_geometry 1920x1080+0+0 "after Alt+Enter"
# 2x: 1024 x 864, centred: 448 left and right, 108 above and below.
wait_for 20 window_title_at title-fullscreen-2x 2 448 108 ||
  fail "fullscreen does not show the title at 2x, centred on black"
timeout 20 import -window root "$OUT/screen-fullscreen-2x.png"
BACKDROP=$(window_matching '"BackGroundForm"')
[ "$(map_state "$BACKDROP")" = IsViewable ] && fail "the backdrop is still up in fullscreen"
xdotool key --clearmodifiers alt+Return
expect_geometry 1024x864+448+108 "after Alt+Enter again"
wait_for 20 window_title_at title-back-2x 2 0 0 || fail "the title is not shown at 2x after fullscreen"
[ "$(map_state "$BACKDROP")" = IsViewable ] || fail "the backdrop did not come back with the window"
say "Alt+Enter: fullscreen at 2x centred on black, and back to 1024 x 864"

# F11 does the same.
xdotool key F11
expect_geometry 1920x1080+0+0 "after F11"
xdotool key F11
expect_geometry 1024x864+448+108 "after F11 again"
say "F11 switches as Alt+Enter does"

# --- P pauses: the sign over the last frame; P again takes it away -----------
xdotool key p
wait_for 20 differs_from paused-key title-2x 500 || fail "P did not put up the pause sign"
xdotool key p
wait_for 20 same_as resumed-key title-2x || fail "P again did not take the pause sign away"
# The focus going to another window (here the screen's root) pauses; coming
# back goes on. Going to the game's own backdrop does not pause.
ROOT=$(xwininfo -root | awk '/Window id:/ { print $4 }')
xdotool windowfocus "$ROOT"
wait_for 20 differs_from paused-focus title-2x 500 || fail "losing the focus did not pause"
xdotool windowfocus "$MAIN"
wait_for 20 same_as resumed-focus title-2x || fail "the focus coming back did not end the pause"
xdotool windowfocus "$BACKDROP"
sleep 1
same_as backdrop-focus title-2x || fail "the focus going to the backdrop paused the game"
say "P, and the focus going to another window, pause; the backdrop does not"

# --- a resized window keeps a whole scale, centred -----------------------------
# (moved to the corner first, so all of it is on the screen for the shots)
xdotool windowmove "$MAIN" 0 0
xdotool windowsize "$MAIN" 1100 900
expect_geometry 1100x900+0+0 "after resizing"
# 2x is 1024 x 864: 38 columns left and right, 18 rows above and below.
wait_for 20 window_title_at title-resized-2x 2 38 18 || fail "a 1100 x 900 window does not show the title at 2x"
xdotool windowsize "$MAIN" 1000 800
expect_geometry 1000x800+0+0 "after resizing smaller"
# 1x: (1000 - 512) / 2 = 244, (800 - 432) / 2 = 184.
wait_for 20 window_title_at title-resized-1x 1 244 184 || fail "a 1000 x 800 window does not show the title at 1x"
say "a resized window keeps the largest whole scale that fits, centred"
stop_game

# --- --scale 1 opens a 512 x 432 window; --scale 3 does not fit and is lowered
# to 2 with one line; --fullscreen opens fullscreen ------------------------------
start_game --scale 1
expect_geometry 512x432+704+324 "--scale 1"
wait_for 20 window_title_at title-scale-1 1 0 0 || fail "--scale 1 does not show the title at 1x"
stop_game
start_game --scale 3
expect_geometry 1024x864+448+108 "--scale 3 on a 1080p screen"
wait_for 20 window_title_at title-scale-3 2 0 0 || fail "--scale 3 lowered does not show the title at 2x"
[ "$(wc -l <"$OUT/game-stderr.txt")" -eq 1 ] && grep -q "scale 3 does not fit.*scale 2" "$OUT/game-stderr.txt" ||
  fail "--scale 3 was not lowered with one line: $(cat "$OUT/game-stderr.txt")"
stop_game
start_game --fullscreen
expect_geometry 1920x1080+0+0 "--fullscreen"
wait_for 20 window_title_at title-open-fullscreen 2 448 108 || fail "--fullscreen does not show the title at 2x"
xdotool key --clearmodifiers alt+Return
expect_geometry 1024x864+448+108 "leaving a fullscreen start"
stop_game
say "--scale 1, --scale 3 (lowered) and --fullscreen open as asked"

say "all checks passed; screenshots in $OUT"
exit 0
