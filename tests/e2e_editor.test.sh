#!/bin/bash
# End to end: the stage editor in the real window at 2x under openbox, drawn
# with the real mouse (so the window's scale is undone on the way) and keys.
# A doll on a desk is marked and its rule shown; the palette opens;
# the stage is mended, saved, checked by the stage tool, test-played and left
# with Escape back in the editor; a change then is asked about on the close
# box and kept by SIGTERM in a recovery file. Screenshots of each are kept in
# BUILD/e2e-editor for a person to look at.
# Usage: e2e_editor.test.sh BUILD_DIR SOURCE_DIR
set -u

BUILD=$(cd "${1:?build folder}" && pwd)
SRC=$(cd "${2:?source folder}" && pwd)
OUT="$BUILD/e2e-editor"
GAME="$BUILD/yuzumaru"

if [ -z "${3:-}" ]; then
  source "$SRC/tests/e2e/outside.sh"
  e2e_prepare openbox xdotool xwininfo xprop import convert
  exec xvfb-run -a -s "-noreset -screen 0 1920x1080x24" bash "$0" "$BUILD" "$SRC" --inside
fi

# ------------------------------------------------------------------ inside ----
export SDL_AUDIODRIVER=dummy
GAME_PID=
WM_PID=
FAILED=0
source "$SRC/tests/e2e/helpers.sh"
trap '[ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null; [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null' EXIT
export HOME="$OUT/home" XDG_CONFIG_HOME="$OUT/home/config" XDG_DATA_HOME="$OUT/home/data"
mkdir -p "$HOME" "$OUT/pack"

start_openbox

shot() { timeout 20 import -window "$MAIN" "$OUT/$1.png" 2>/dev/null; }
S=2
# A click at game pixel X,Y of the 2x window; then time for an editor step.
click() { xdotool mousemove --window "$MAIN" $(($1 * S)) $(($2 * S)) click "${3:-1}"; sleep 0.15; }
cell() { click $(($1 * 32 + 16)) $(($2 * 24 + 12)) "${3:-1}"; }
key() { xdotool key --window "$MAIN" "$1"; sleep 0.15; }
# The palette's chip of tool number N.
pick() {
  key Tab
  click $(($1 % 16 * 32 + 16)) $((60 + $1 / 16 * 48 + 24))
}
# Palette chips: floors 0-7, the Wall 8, the Partition 9, furniture 10-25,
# papers 26-29, cakes 30-33, Tyaki 34-36, Yunomi 37, score items 38-41,
# OfficeLady 42, then the enemies.
DESK=10 PAPER0=26 TYAKI0=34 LADY=42 DOLL=49

start_titled_game --edit "$OUT/pack/01.txt" --scale 2
xdotool windowfocus --sync "$MAIN" 2>/dev/null
size_is() { case "$(geometry_of "$MAIN")" in "$1"+*) return 0 ;; esac; return 1; }
wait_for 20 size_is 1024x864 || fail "the window is $(geometry_of "$MAIN"), not 1024 x 864 (2x)"
sleep 0.5

# A desk, the papers in a row, the specials, a doll, and a floor in the wall.
pick $DESK
cell 7 7
pick $PAPER0
for c in 2 3 4 5; do cell $c 1; key w; done
pick $TYAKI0
for c in 10 11 12 13; do cell $c 10; key w; done
pick $DOLL
cell 10 5
pick $LADY
key r; key r; key r  # from down round to right
cell 1 1
# A second doll, on the desk (the ring takes no floor: the editor keeps it).
pick $DOLL
cell 7 7
xdotool mousemove --window "$MAIN" $((7 * 32 * S + 16 * S)) $((7 * 24 * S + 12 * S))
sleep 0.3
shot editor-rule-broken
# The mark: red along the top of cell (7, 7), 2 pixels at 1x, so 4 at 2x.
red=$(count_colour "$OUT/editor-rule-broken.png" "64x8+$((7 * 32 * S))+$((7 * 24 * S))" FF2828)
[ "${red:-0}" -ge 64 ] || fail "cell (7, 7) is not marked in red ($red pixels)"
# The rule in words, in the strip's light red.
words=$(count_colour "$OUT/editor-rule-broken.png" "1024x40+0+$((404 * S))" FF7878)
[ "${words:-0}" -ge 100 ] || fail "the strip does not say the rule ($words pixels)"
say "a doll on a desk is marked and its rule said"

key Tab
sleep 0.2
shot editor-palette
key Tab

# Mended with undo; saved; the stage tool agrees it is good.
key u
sleep 0.2
shot editor-mended
red=$(count_colour "$OUT/editor-mended.png" "64x8+$((7 * 32 * S))+$((7 * 24 * S))" FF2828)
[ "${red:-0}" = 0 ] || fail "the mark stayed after the undo ($red pixels)"
key s
wait_for 10 test -s "$OUT/pack/01.dat" || fail "S saved no compiled file"
"$BUILD/yuzumaru-stage" check "$OUT/pack/01.txt" >"$OUT/check.txt" 2>&1 || fail "the saved stage is not good: $(cat "$OUT/check.txt")"
grep -q '^OfficeLady 1 1 right$' "$OUT/pack/01.txt" || fail "the player is not at 1 1 facing right: $(sed -n '/\[actors\]/,$p' "$OUT/pack/01.txt")"
grep -q '^DummyDoll 10 5 down$' "$OUT/pack/01.txt" || fail "the doll is not at 10 5"
sed -n '/^\[cells\]/,/^\[items\]/p' "$OUT/pack/01.txt" | sed -n 9p | grep -qx '5......a.......5' || fail "the desk is not at 7 7"
say "drawn with the mouse at 2x, saved, and good by the stage tool"

# Test-play, and Escape back to the editor.
key t
sleep 1
shot editor-test-play-intro
key z
sleep 0.5
shot editor-test-play
xdotool keydown Escape; sleep 0.3; xdotool keyup Escape
sleep 0.5
shot editor-back
words=$(count_colour "$OUT/editor-back.png" "1024x40+0+$((404 * S))" FFFF00)
[ "${words:-0}" -ge 50 ] || fail "back in the editor, the strip does not say how the test-play ended"
say "test-played and back in the editor"

# A change not saved: the close box (openbox's Alt+F4) asks instead of
# closing, and a SIGTERM keeps the change in a recovery file beside the stage.
pick 1
cell 3 3
xdotool windowfocus --sync "$MAIN" 2>/dev/null
xdotool key alt+F4
sleep 1
kill -0 "$GAME_PID" 2>/dev/null || fail "the close box ended the editor with a change not saved"
kill "$GAME_PID" 2>/dev/null
wait "$GAME_PID" 2>/dev/null
GAME_PID=
[ -s "$OUT/pack/01.txt.recovery" ] || fail "SIGTERM kept no recovery file of the change"
grep -q '^5\.\.,' "$OUT/pack/01.txt.recovery" || fail "the recovery file lacks the change: $(head -12 "$OUT/pack/01.txt.recovery")"
say "the close box asked about a change and SIGTERM kept it in a recovery file"
rm -f "$OUT/pack/01.txt.recovery"
# The two remaining with the pack: played by the game itself with --stages.
cp "$OUT/pack/01.txt" "$OUT/pack/02.txt"
printf 'name = Drawn at 2x\nstage1 = The first\n' >"$OUT/pack/pack.ini"
start_titled_game --stages "$OUT/pack" --scale 2
sleep 1
shot pack-title
key z
sleep 1
shot pack-intro
# With no editor's work to ask about, the same close box ends the game.
xdotool windowfocus --sync "$MAIN" 2>/dev/null
xdotool key alt+F4
game_gone() { ! kill -0 "$GAME_PID" 2>/dev/null; }
wait_for 10 game_gone || fail "Alt+F4 did not close the game; the close box test above proves nothing"
kill "$GAME_PID" 2>/dev/null
wait "$GAME_PID" 2>/dev/null
GAME_PID=
[ -s "$OUT/game-stderr.txt" ] && fail "the pack said something: $(cat "$OUT/game-stderr.txt")"
say "the pack's title and first intro shot"
exit 0
