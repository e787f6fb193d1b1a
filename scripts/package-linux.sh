#!/usr/bin/env bash
# make package: dist/yuzumaru_VERSION_amd64.deb, a release build installed
# into /usr the way Debian lays out games, built with Debian's hardening
# flags; the source tarball dist/yuzumaru-VERSION.tar.gz (git archive of
# HEAD); and dist/SHA256SUMS over everything in dist/.
#   scripts/package-linux.sh [BUILD_DIR]   (default build-package)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build-package}"
JOBS="${JOBS:-$(nproc)}"

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DYZ_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$BUILD" -j "$JOBS"
version="$(sed -n 's/^YZ_VERSION:INTERNAL=//p' "$BUILD/CMakeCache.txt")"

mkdir -p "$ROOT/dist"
rm -f "$ROOT/dist/yuzumaru_${version}_amd64.deb"
(cd "$BUILD" && cpack -G DEB >/dev/null)
[ -f "$ROOT/dist/yuzumaru_${version}_amd64.deb" ] || { echo "package-linux: cpack made no package" >&2; exit 1; }

if git -C "$ROOT" rev-parse --git-dir >/dev/null 2>&1; then
  git -C "$ROOT" archive --format=tar.gz --prefix="yuzumaru-$version/" -o "$ROOT/dist/yuzumaru-$version.tar.gz" HEAD
fi
bash "$ROOT/scripts/checksums.sh"
ls -l "$ROOT/dist"
