#!/usr/bin/env bash
# make test-package: the Debian package as a player meets it. lintian finds
# no error or warning; the desktop entry, the AppStream metadata and the
# manual pages are valid; the package installs, the installed game, started
# from another folder with no option, shows the title pixel for pixel as the
# build does; and purging it leaves none of its files. Needs root (it
# installs the package) and is run by .ci/run after `make package`.
#   scripts/test-package.sh BUILD_DIR   (the build the title is compared with)
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$(cd "${1:?build folder}" && pwd)"
fails=0
check() {  # name, condition
  if eval "$2"; then echo "ok   $1"; else echo "FAIL $1"; fails=$((fails + 1)); fi
}
deb=$(ls "$ROOT"/dist/yuzumaru_*_amd64.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { echo "FAIL: no package in dist/ (make package)"; exit 1; }
tmp=$(mktemp -d)
# Whatever happens, the machine is left without the package.
trap 'dpkg-query -W yuzumaru >/dev/null 2>&1 && apt-get remove --purge -y -qq yuzumaru >/dev/null 2>&1; rm -rf "$tmp"' EXIT

# --- the package's files ------------------------------------------------------
lintian --allow-root --fail-on error,warning "$deb" >"$tmp/lintian.txt" 2>&1; rc=$?
check "lintian: no error or warning" '[ $rc = 0 ]' || true
[ $rc = 0 ] || cat "$tmp/lintian.txt"
dpkg-deb -x "$deb" "$tmp/tree"
check "desktop entry valid" 'desktop-file-validate "$tmp/tree/usr/share/applications/yuzumaru.desktop"'
check "desktop entry runs the program by its full path" 'grep -qx "Exec=/usr/games/yuzumaru" "$tmp/tree/usr/share/applications/yuzumaru.desktop"'
check "the player's guide is in the documentation" 'zgrep -q "F1 shows its keys" "$tmp/tree/usr/share/doc/yuzumaru/README.md.gz"'
out=$(appstreamcli validate --no-net "$tmp"/tree/usr/share/metainfo/*.metainfo.xml 2>&1); rc=$?
check "AppStream metadata valid" '[ $rc = 0 ]'
[ $rc = 0 ] || echo "$out"
for page in yuzumaru yuzumaru-sim yuzumaru-stage; do
  err=$(MANWIDTH=80 man --warnings -l "$tmp/tree/usr/share/man/man6/$page.6.gz" 2>&1 >/dev/null)
  check "man page $page renders without a warning" '[ -z "$err" ]'
  [ -z "$err" ] || echo "$err"
done
for size in 16 32 48 64 128 256; do
  check "icon ${size}x${size}" '[ "$(identify -format %wx%h "$tmp/tree/usr/share/icons/hicolor/${size}x${size}/apps/yuzumaru.png")" = ${size}x${size} ]'
done

# --- installed, played, purged --------------------------------------------------
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >"$tmp/install.txt" 2>&1; rc=$?
check "the package installs" '[ $rc = 0 ]'
[ $rc = 0 ] || cat "$tmp/install.txt"
dpkg -L yuzumaru | while read -r f; do [ -f "$f" ] && echo "$f"; done >"$tmp/files.txt"
check "the programs are in /usr/games" '[ -x /usr/games/yuzumaru ] && [ -x /usr/games/yuzumaru-sim ] && [ -x /usr/games/yuzumaru-stage ]'
check "--version names the packed version" '[[ $(/usr/games/yuzumaru --version) == "yuzumaru $(dpkg-query -W -f="\${Version}" yuzumaru)" ]]'
out=$(cd "$tmp" && /usr/games/yuzumaru-sim --demo /usr/share/games/yuzumaru/demos/MzMap01.demo 2>&1); rc=$?
check "the installed simulator plays a shipped demo" '[ $rc = 0 ] && [[ $out == *"\"outcome\":1"* ]]'

# The title of the installed game against the build's, each at 1x under its
# own virtual X server, started from an empty folder with fresh user folders.
title_of() {  # title_of PROGRAM OUT.png
  mkdir -p "$tmp/run"
  (cd "$tmp/run" && XDG_CONFIG_HOME="$tmp/cfg" XDG_DATA_HOME="$tmp/share" SDL_AUDIODRIVER=dummy \
    xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
      "$1" --scale 1 >/dev/null 2>&1 & pid=$!
      for i in $(seq 1 200); do
        win=$(xwininfo -root -tree 2>/dev/null | awk "/ 512x432\\+/ { print \$1; exit }")
        [ -n "$win" ] && [ "$(xwininfo -id "$win" | awk "/Map State:/ { print \$3 }")" = IsViewable ] && break
        sleep 0.1
      done
      sleep 1.5
      import -window "$win" "$2" 2>/dev/null
      kill $pid; wait $pid' _ "$1" "$2")
}
title_of /usr/games/yuzumaru "$tmp/installed.png"
title_of "$BUILD/yuzumaru" "$tmp/built.png"
strip_pixels() {  # the title's strip colour under the field: the title is drawn
  convert "$1" -crop 512x24+0+408 +repage -format %c histogram:info:- 2>/dev/null |
    awk 'toupper($0) ~ /#0C3F63/ { gsub(":", "", $1); n += $1 } END { print n + 0 }'
}
check "the installed game shows its title" '[ "$(strip_pixels "$tmp/installed.png")" -gt 6000 ]'
differ=$(compare -metric AE "$tmp/installed.png" "$tmp/built.png" null: 2>&1 | awk '{ print $1 }')
check "the installed game's title is the build's, pixel for pixel" '[ "$differ" = 0 ]'
[ "$differ" = 0 ] || cp "$tmp/installed.png" "$tmp/built.png" "$ROOT/dist/" 2>/dev/null

DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y -qq yuzumaru >/dev/null 2>&1; rc=$?
check "the package is purged" '[ $rc = 0 ] && ! dpkg-query -W yuzumaru >/dev/null 2>&1'
left=$(while read -r f; do [ -e "$f" ] && echo "$f"; done <"$tmp/files.txt")
check "no file of the package is left" '[ -z "$left" ] && [ -s "$tmp/files.txt" ]'
[ -z "$left" ] || echo "$left"

[ $fails -eq 0 ] || { echo "$fails failures"; exit 1; }
echo "all package checks good"
