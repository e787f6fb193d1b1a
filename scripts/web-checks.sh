#!/usr/bin/env bash
# Keeps the answers of one browser library's configure for the next cold
# build: reads the CMakeCache.txt that scripts/web-deps.sh saved for it
# ($PREFIX/configure-NAME.txt) and writes scripts/web-checks/NAME.cmake, an
# initial cache holding the results of its compile checks (HAVE_..., as CMake
# names them), headed by the source package's version and emcc's, for which
# alone they hold.
#   scripts/web-checks.sh NAME SOURCE-VERSION EMCC-VERSION CONFIGURE-CACHE
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
name="$1" version="$2" emcc="$3" cache="$4"
out="$ROOT/scripts/web-checks/$name.cmake"
{
  echo "# key: $version emcc $emcc"
  echo "# The answers of $name's configure under Emscripten, made by scripts/web-checks.sh."
  sed -nE 's/^((HAVE_|LIBC_IS_|STDC_HEADERS)[A-Za-z0-9_]*):INTERNAL=(.*)$/set(\1 "\3" CACHE INTERNAL "")/p' "$cache" |
    grep -v -- '-ADVANCED' | LC_ALL=C sort
} >"$out"
echo "$out: $(grep -c '^set(' "$out") answers"
