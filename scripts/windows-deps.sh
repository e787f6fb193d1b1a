#!/usr/bin/env bash
# Builds the libraries the Windows game links (SDL2, freetype, SDL2_ttf,
# SDL2_mixer) and googletest for its tests, with the MinGW-w64 cross compiler,
# from Debian's own source packages. The sources are fetched with
# `apt-get source` through a private sources list (the system's apt
# configuration is left alone); the result is kept in a cache outside the
# clone, keyed by the source versions, so that it is built once per machine.
#
# usage: scripts/windows-deps.sh   -> prints the folder holding the libraries
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
CACHE="${YZ_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/yuzumaru-windows-deps}"
SOURCES=(libsdl2 freetype libsdl2-ttf libsdl2-mixer libsdl2-image)
TAG=windows-deps
# shellcheck source=scripts/debian-sources.sh
source "$ROOT/scripts/debian-sources.sh"
# Built once per machine: a compiler cache would only hold a second copy.
unset CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER
GCCVER="$(x86_64-w64-mingw32-g++-posix -dumpversion)"
GTESTVER="$(dpkg-query -W -f='${Version}' googletest)"
RECIPE=2  # raise when the build options below change
KEY+="googletest-${GTESTVER}_gcc-${GCCVER}_recipe-${RECIPE}"
KEY="${KEY//[:~+]/-}"
PREFIX="$CACHE/$KEY"
if [ -f "$PREFIX/.complete" ]; then echo "$PREFIX"; exit 0; fi

JOBS="${JOBS:-$(nproc)}"
WORK="$CACHE/work"
mkdir -p "$WORK" "$PREFIX"
cd "$WORK"
fetch_sources

build() {  # build NAME SOURCE-DIR CMAKE-OPTIONS... (once: an interrupted run goes on)
  local name="$1" src="$2"; shift 2
  [ -f "$PREFIX/.built-$name" ] && return 0
  echo "windows-deps: building $name" >&2
  cmake -S "$src" -B "$WORK/build-$name" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64.cmake" -DYZ_WINDOWS_DEPS="$PREFIX" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
    "$@" >"$WORK/$name.log" 2>&1 || { tail -40 "$WORK/$name.log" >&2; return 1; }
  nice -n 10 cmake --build "$WORK/build-$name" -j "$JOBS" >>"$WORK/$name.log" 2>&1 &&
    cmake --install "$WORK/build-$name" >>"$WORK/$name.log" 2>&1 ||
    { tail -40 "$WORK/$name.log" >&2; return 1; }
  touch "$PREFIX/.built-$name"
}
srcdir() { find "$WORK" -maxdepth 1 -type d -name "$1-[0-9]*" | head -1; }

# The first three need nothing of each other: built side by side.
build freetype "$(srcdir freetype)" -DBUILD_SHARED_LIBS=ON -DFT_DISABLE_ZLIB=ON \
  -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON &
ft=$!
build googletest /usr/src/googletest -DBUILD_GMOCK=ON -Dgtest_disable_pthreads=OFF &
gt=$!
build sdl2 "$(srcdir libsdl2)" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF
wait $ft
wait $gt
build sdl2-ttf "$(srcdir libsdl2-ttf)" -DBUILD_SHARED_LIBS=ON -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
build sdl2-mixer "$(srcdir libsdl2-mixer)" -DBUILD_SHARED_LIBS=ON -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_MIDI=ON \
  -DSDL2MIXER_MIDI_NATIVE=ON -DSDL2MIXER_MIDI_FLUIDSYNTH=OFF -DSDL2MIXER_MIDI_TIMIDITY=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF

# PNG through stb_image and the bundled miniz: no libpng or zlib to build.
build sdl2-image "$(srcdir libsdl2-image)" -DBUILD_SHARED_LIBS=ON -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON \
  -DSDL2IMAGE_PNG_SAVE=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_SVG=OFF

# The licence texts of what the game ships.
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
