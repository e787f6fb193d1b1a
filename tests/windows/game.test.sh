#!/usr/bin/env bash
# The packaged Windows game under Wine on a virtual X server, next to the
# Linux game: the title is the same picture, pixel for pixel; Z starts stage
# 1; the close box ends the program with status 0; the installer installs it
# silently, the installed game shows the same title, and the uninstaller
# takes every file away again. The game runs from the
# unpacked package with no library path, so its own DLLs, data and fonts are
# what it uses. Screenshots stay in WINDOWS_BUILD/e2e-windows/.
#   game.test.sh WINDOWS_BUILD SOURCE_DIR LINUX_BUILD EMULATOR...
set -u
WIN=$(cd "${1:?windows build}" && pwd)
SRC=$(cd "${2:?source folder}" && pwd)
LINUX=${3:-}
shift 3
EMULATOR=("$@")
OUT="$WIN/e2e-windows"

if [ "${INSIDE_XVFB:-}" != 1 ]; then
  command -v xvfb-run >/dev/null 2>&1 || { echo "skipped: xvfb-run is not installed"; exit 77; }
  for tool in xdotool xwininfo import compare cc; do
    command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is needed"; exit 1; }
  done
  [ -x "$LINUX/yuzumaru" ] || { echo "FAIL: the Linux game $LINUX/yuzumaru is missing (make build)"; exit 1; }
  PKG=$(ls -d "$WIN"/package/yuzumaru-*-windows-x64 2>/dev/null | head -n 1)
  [ -n "$PKG" ] && [ -f "$PKG/yuzumaru.exe" ] || { echo "FAIL: no unpacked package in $WIN/package (make windows)"; exit 1; }
  mkdir -p "$OUT"
  rm -f "$OUT"/*.png
  cc -O1 -o "$OUT/wmclose" "$SRC/tests/e2e/wmclose.c" -lX11 || { echo "FAIL: cannot build the close helper"; exit 1; }
  INSIDE_XVFB=1 PKG="$PKG" exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$WIN" "$SRC" "$LINUX" "${EMULATOR[@]}"
fi

# ------------------------------------------------------------------ inside ----
export SDL_AUDIODRIVER=dummy
GAME_PID=
say() { echo "windows-game: $*"; }
fail() {
  say "FAIL: $*"
  xwininfo -root -tree >"$OUT/windows-at-failure.txt" 2>&1
  import -window root "$OUT/failure.png" 2>/dev/null
  [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null
  exit 1
}
trap '[ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null' EXIT

window_matching() { xwininfo -root -tree 2>/dev/null | awk -v pat="$1" '$0 ~ pat { print $1; exit }'; }
map_state() { xwininfo -id "$1" 2>/dev/null | awk '/Map State:/ { print $3 }'; }
count_colour() {
  convert "$1" -crop "$2" +repage -format %c histogram:info:- 2>/dev/null |
    awk -v c="#$3" 'toupper($0) ~ c { gsub(":", "", $1); n += $1 } END { print n + 0 }'
}
pixels_differing() { compare -metric AE "$1" "$2" null: 2>&1 | awk '{ print int($1) }'; }
shot() { import -window "$MAIN" "$OUT/$1.png" 2>/dev/null; }
# The title's strip colour under the field (the pictures are drawn by then).
title_visible() { [ "$(count_colour "$1" 512x24+0+408 0C3F63)" -gt 6000 ]; }

start() {  # start LOG-NAME COMMAND...: waits for the 512 x 432 window
  local log=$1 i
  shift
  (cd "$OUT" && exec "$@") >"$OUT/$log-stdout.txt" 2>"$OUT/$log-stderr.txt" &
  GAME_PID=$!
  MAIN=
  for i in $(seq 1 600); do
    MAIN=$(window_matching ' 512x432\+')
    [ -n "$MAIN" ] && [ "$(map_state "$MAIN")" = IsViewable ] && return 0
    kill -0 "$GAME_PID" 2>/dev/null || fail "$log ended at start-up: $(tail -5 "$OUT/$log-stderr.txt")"
    sleep 0.1
  done
  fail "$log: no 512 x 432 window appeared"
}
# The title once it is up and has stopped changing.
title_shot() {
  local name=$1 i
  for i in $(seq 1 300); do
    shot "$name"
    title_visible "$OUT/$name.png" && break
    sleep 0.1
  done
  title_visible "$OUT/$name.png" || fail "$name: the title did not appear"
  sleep 1
  shot "$name"
}
close_and_wait() {  # close_and_wait NAME: the close box, then status 0
  local i status
  "$OUT/wmclose" "$MAIN"
  for i in $(seq 1 300); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$GAME_PID" 2>/dev/null && fail "$1 still runs 30 s after the close box"
  wait "$GAME_PID"
  status=$?
  GAME_PID=
  [ "$status" -eq 0 ] || fail "$1 ended with status $status after the close box"
}

# --- the Linux game's title, the reference ---
start linux "$LINUX/yuzumaru"
title_shot title-linux
close_and_wait "the Linux game"

# --- the Windows game: the same title, Z, the close box ---
# Only the Wine prefix is passed on, no library path: the package must hold
# every DLL the game loads.
# A Wine server left running by the unit tests or an earlier run (started
# with no display, or another one) would give the game's windows no X
# display: it goes first, and is waited for, as a game started while it
# stops would join it.
WINEPREFIX="${EMULATOR[2]}" wineserver -k >/dev/null 2>&1 || true
WINEPREFIX="${EMULATOR[2]}" wineserver -w >/dev/null 2>&1 || true
start windows "${EMULATOR[@]:0:3}" "$PKG/yuzumaru.exe"
say "window $MAIN: $(xwininfo -id "$MAIN" | awk '/geometry/ { print $2 }')"
title_shot title-windows
differing=$(pixels_differing "$OUT/title-linux.png" "$OUT/title-windows.png")
[ "$differing" = 0 ] || fail "the Windows title differs from the Linux one in $differing pixels (see $OUT)"
say "the Windows title is pixel for pixel the Linux one"

xdotool windowfocus --sync "$MAIN" 2>/dev/null || xdotool windowfocus "$MAIN"
for try in 1 2 3; do
  xdotool keydown z sleep 0.15 keyup z
  for i in $(seq 1 50); do
    shot stage1
    [ "$(pixels_differing "$OUT/title-windows.png" "$OUT/stage1.png")" -gt 20000 ] && break 2
    sleep 0.1
  done
done
[ "$(pixels_differing "$OUT/title-windows.png" "$OUT/stage1.png")" -gt 20000 ] || fail "Z did not bring up stage 1"
say "Z brought up stage 1"

close_and_wait "the Windows game"
# What the game said of its sound (this machine has no MIDI output).
grep -a '^yuzumaru:' "$OUT/windows-stderr.txt" | while read -r line; do say "the game said: $line"; done
say "the close box ended the Windows game with status 0; screenshots in $OUT"

# --- the installer: silent install, the installed game's title, uninstall ---
SETUP=$(ls "$SRC"/dist/yuzumaru-*-windows-x64-setup.exe 2>/dev/null | head -n 1)
[ -n "$SETUP" ] || fail "no installer in $SRC/dist (make windows)"
PREFIX="${EMULATOR[2]}"
INSTALLED="$PREFIX/drive_c/Program Files/Yuzumaru"
rm -rf "$INSTALLED"
"${EMULATOR[@]:0:3}" "$SETUP" /S >"$OUT/setup.txt" 2>&1 || fail "the installer ended with $?: $(tail -3 "$OUT/setup.txt")"
[ -f "$INSTALLED/yuzumaru.exe" ] && [ -f "$INSTALLED/uninstall.exe" ] || fail "the installer put no game in $INSTALLED"
[ -f "$PREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Yuzumaru.lnk" ] ||
  fail "the installer made no Start-menu shortcut"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Yuzumaru'
entry=$("${EMULATOR[@]:0:3}" reg query "$key" /reg:64 2>/dev/null | tr -d '\r')
for want in "DisplayVersion" "Publisher" "DisplayIcon" "UninstallString"; do
  [[ $entry == *"$want"* ]] || fail "the uninstall entry lacks $want: $entry"
done
say "the installer put the game in Program Files, its shortcut and its uninstall entry"
start installed "${EMULATOR[@]:0:3}" "$INSTALLED/yuzumaru.exe"
title_shot title-installed
differing=$(pixels_differing "$OUT/title-linux.png" "$OUT/title-installed.png")
[ "$differing" = 0 ] || fail "the installed game's title differs from the Linux one in $differing pixels"
close_and_wait "the installed game"
say "the installed game's title is pixel for pixel the Linux one"
"${EMULATOR[@]:0:3}" "$INSTALLED/uninstall.exe" /S >"$OUT/uninstall.txt" 2>&1
# The uninstaller copies itself away and returns at once: wait for it.
for i in $(seq 1 300); do [ -e "$INSTALLED" ] || break; sleep 0.1; done
[ -e "$INSTALLED" ] && fail "the uninstaller left $(find "$INSTALLED" | head -5)"
[ -e "$PREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Yuzumaru.lnk" ] && fail "the shortcut is left"
"${EMULATOR[@]:0:3}" reg query "$key" /reg:64 >/dev/null 2>&1 && fail "the uninstall entry is left"
say "the uninstaller left no game file, shortcut or entry"
exit 0
