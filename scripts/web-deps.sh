#!/usr/bin/env bash
# Builds the libraries the browser game links (SDL2, freetype, SDL2_ttf,
# SDL2_mixer, SDL2_image), static, with Debian's Emscripten, from Debian's
# own source packages: Emscripten's ports would download them from elsewhere.
# The sources are fetched with `apt-get source` through a private sources
# list and apt state of its own (the system's apt configuration and the
# Windows cache are left alone); the result is kept in a cache outside the
# clone, keyed by the source versions, so that it is built once per machine.
#
# usage: scripts/web-deps.sh   -> prints the folder holding the libraries
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
CACHE="${YZ_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/yuzumaru-web-deps}"
SOURCES=(libsdl2 freetype libsdl2-ttf libsdl2-mixer libsdl2-image)
TAG=web-deps
# shellcheck source=scripts/debian-sources.sh
source "$ROOT/scripts/debian-sources.sh"
# Built once per machine: a compiler cache would only hold a second copy.
unset CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER
EMVER="$(emcc -dumpversion)"
RECIPE=1  # raise when the build options below change
KEY+="emcc-${EMVER}_recipe-${RECIPE}"
KEY="${KEY//[:~+]/-}"
PREFIX="$CACHE/$KEY"
if [ -f "$PREFIX/.complete" ]; then echo "$PREFIX"; exit 0; fi

# Debian's emcc runs under the system's node; one from elsewhere must still
# see Debian's JavaScript modules.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
# Under emcmake pkg-config would quietly find the host's libraries.
export PKG_CONFIG_LIBDIR="$PREFIX/lib/pkgconfig" PKG_CONFIG_PATH=""

JOBS="${JOBS:-$(nproc)}"
WORK="$CACHE/work"
mkdir -p "$WORK" "$PREFIX"
cd "$WORK"
fetch_sources

# A configure under Emscripten asks some hundreds of questions (does this
# header exist, does that function link), each a start of emcc that costs a
# second or more: SDL2's alone took minutes. The answers for one source
# version and one emcc are kept in scripts/web-checks/NAME.cmake and handed
# to CMake as its first cache, so it asks none of them again; another
# version asks anew (and scripts/web-checks.sh keeps the new answers).
checks() {  # checks NAME SOURCE-PACKAGE: the -C option, when the kept answers fit
  local f="$ROOT/scripts/web-checks/$1.cmake"
  [ -f "$f" ] && [ "$(head -1 "$f")" = "# key: ${VER[$2]} emcc $EMVER" ] && echo "-C$f"
  return 0
}

build() {  # build NAME SOURCE-DIR CMAKE-OPTIONS... (once: an interrupted run goes on)
  local name="$1" src="$2"; shift 2
  [ -f "$PREFIX/.built-$name" ] && return 0
  echo "web-deps: building $name" >&2
  local t0=$SECONDS t1
  emcmake cmake -S "$src" -B "$WORK/build-$name" -G "Unix Makefiles" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
    -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF \
    "$@" >"$WORK/$name.log" 2>&1 || { tail -40 "$WORK/$name.log" >&2; return 1; }
  t1=$SECONDS
  nice -n 10 cmake --build "$WORK/build-$name" -j "$JOBS" >>"$WORK/$name.log" 2>&1 &&
    cmake --install "$WORK/build-$name" >>"$WORK/$name.log" 2>&1 ||
    { tail -40 "$WORK/$name.log" >&2; return 1; }
  cp "$WORK/build-$name/CMakeCache.txt" "$PREFIX/configure-$name.txt" 2>/dev/null || true
  touch "$PREFIX/.built-$name"
  echo "web-deps: $name configured in $((t1 - t0)) s, built in $((SECONDS - t1)) s" >&2
}
srcdir() { find "$WORK" -maxdepth 1 -type d -name "$1-[0-9]*" | head -1; }

# freetype needs nothing of SDL2, whose configuration alone takes minutes:
# the two are built side by side.
build freetype "$(srcdir freetype)" $(checks freetype freetype) -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON &
ft=$!
build sdl2 "$(srcdir libsdl2)" $(checks sdl2 libsdl2) -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
wait $ft
build sdl2-ttf "$(srcdir libsdl2-ttf)" $(checks sdl2-ttf libsdl2-ttf) -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
# Effects are WAVE; the tune, rendered ahead of time, is OGG through the
# mixer's own stb decoder (no libvorbis to build).
build sdl2-mixer "$(srcdir libsdl2-mixer)" $(checks sdl2-mixer libsdl2-mixer) -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_VORBIS=STB
# PNG through stb_image and the bundled miniz: no libpng or zlib to build.
build sdl2-image "$(srcdir libsdl2-image)" $(checks sdl2-image libsdl2-image) -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_SVG=OFF

# The licence texts of what the page ships.
mkdir -p "$PREFIX/licenses"
for s in "${SOURCES[@]}"; do
  d="$(srcdir "$s")"
  cp "$d/debian/copyright" "$PREFIX/licenses/$s-copyright.txt"
  for f in LICENSE.txt COPYING.txt docs/FTL.TXT docs/LICENSE.TXT; do
    [ -f "$d/$f" ] && cp "$d/$f" "$PREFIX/licenses/$s-$(basename "$f")"
  done
done
rm -rf "$WORK"
touch "$PREFIX/.complete"
echo "$PREFIX"
