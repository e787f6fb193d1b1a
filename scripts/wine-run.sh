#!/usr/bin/env bash
# Runs a program of the Windows build under Wine, in the build's own Wine
# prefix (made on first use, with the IPA fonts in its font folder), with the
# libraries' folders on WINEPATH. CMake uses it as the cross-compiling
# emulator for the data steps and the tests.
#
# usage: wine-run.sh --prefix DIR [--path DIR]... PROGRAM [ARG]...
set -euo pipefail
prefix="" winepath=""
while [ $# -gt 0 ]; do
  case "$1" in
    --prefix) prefix="$2"; shift 2 ;;
    --path) winepath+="${winepath:+;}Z:${2//\//\\}"; shift 2 ;;
    *) break ;;
  esac
done
[ -n "$prefix" ] || { echo "wine-run.sh: --prefix is needed" >&2; exit 2; }
WINE64="${YZ_WINE64:-/usr/lib/wine/wine64}"
[ -x "$WINE64" ] || WINE64="$(command -v wine64 || command -v wine)"
export WINEPREFIX="$prefix" WINEPATH="$winepath" WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko: the game needs neither, and their installers would ask.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

if [ ! -f "$prefix/.yuzumaru-ready" ]; then
  mkdir -p "$(dirname "$prefix")"
  exec 9>"$prefix.lock"
  flock 9
  if [ ! -f "$prefix/.yuzumaru-ready" ]; then
    rm -rf "$prefix"
    # The server must not hold this script's output open, or whoever reads
    # it (make, ctest) waits for the server to go.
    wineboot -i </dev/null >/dev/null 2>&1
    wineserver -w </dev/null >/dev/null 2>&1 || true
    fonts="$prefix/drive_c/windows/Fonts"
    mkdir -p "$fonts"
    for f in /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf; do
      [ -f "$f" ] && cp "$f" "$fonts/"
    done
    touch "$prefix/.yuzumaru-ready"
  fi
  exec 9>&-
fi
exec "$WINE64" "$@"
