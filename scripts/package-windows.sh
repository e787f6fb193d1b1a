#!/usr/bin/env bash
# Packs the Windows build into dist/yuzumaru-VERSION-windows-x64.zip: the game,
# the libraries it loads, its data, the IPA fonts, a README and the licence
# texts of everything in it; and the same into the installer
# dist/yuzumaru-VERSION-windows-x64-setup.exe. The unpacked folder stays in
# BUILD/package.
#   scripts/package-windows.sh BUILD_DIR DEPS_DIR
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$(cd "${1:?build folder}" && pwd)"
DEPS="$(cd "${2:?folder of the Windows libraries}" && pwd)"
MINGW=x86_64-w64-mingw32
VERSION="$(sed -n 's/^YZ_VERSION:INTERNAL=//p' "$BUILD/CMakeCache.txt")"
NAME="yuzumaru-$VERSION-windows-x64"
STAGE="$BUILD/package/$NAME"
ZIP="$ROOT/dist/$NAME.zip"

rm -rf "$STAGE"
mkdir -p "$STAGE/fonts" "$STAGE/licenses" "$ROOT/dist"
$MINGW-strip -o "$STAGE/yuzumaru.exe" "$BUILD/yuzumaru.exe"
cp -r "$BUILD/data" "$STAGE/data"
find "$STAGE/data" -name '.*-stamp' -delete
rm -f "$STAGE/data/yuzumaru.png"

# Every library the game loads that Windows does not have: ours from the deps
# folder, the thread library from MinGW-w64. Found by walking the imports.
declare -A seen=()
queue=("$STAGE/yuzumaru.exe")
while [ ${#queue[@]} -gt 0 ]; do
  f="${queue[0]}"; queue=("${queue[@]:1}")
  for dll in $($MINGW-objdump -p "$f" | sed -n 's/^\tDLL Name: //p'); do
    [ -n "${seen[$dll]:-}" ] && continue
    seen[$dll]=1
    for dir in "$DEPS/bin" "/usr/$MINGW/lib"; do
      if [ -f "$dir/$dll" ]; then
        $MINGW-strip -o "$STAGE/$dll" "$dir/$dll"
        queue+=("$STAGE/$dll")
        break
      fi
    done
  done
done

cp /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf "$STAGE/fonts/"
cp "$ROOT/packaging/windows/README-windows.txt" "$STAGE/"
sed -i 's/$/\r/' "$STAGE/README-windows.txt"
cp /usr/share/doc/fonts-ipafont-gothic/copyright "$STAGE/licenses/IPA-fonts.txt"
cp "$DEPS/licenses/"* "$STAGE/licenses/"
cp /usr/share/doc/mingw-w64-common/copyright "$STAGE/licenses/mingw-w64-winpthreads.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$STAGE/licenses/gcc-runtime.txt"

rm -f "$ZIP"
(cd "$BUILD/package" && TZ=UTC zip -q -X -r "$ZIP" "$NAME")
echo "$ZIP: $(stat -c %s "$ZIP") bytes"

# The installer: the same folder, installed into Program Files. Its
# uninstaller deletes exactly the files the installer put there (listed
# here, deepest first), then the folders they leave empty.
SETUP="$ROOT/dist/$NAME-setup.exe"
NSH="$BUILD/package/uninstall-files.nsh"
{
  (cd "$STAGE" && find . -type f | sed 's|^\./||' | LC_ALL=C sort -r) |
    while read -r f; do printf 'Delete "$INSTDIR\\%s"\n' "${f//\//\\}"; done
  (cd "$STAGE" && find . -mindepth 1 -type d | sed 's|^\./||' | awk '{ print length($0) " " $0 }' | sort -rn | cut -d' ' -f2-) |
    while read -r d; do printf 'RMDir "$INSTDIR\\%s"\n' "${d//\//\\}"; done
} >"$NSH"
rm -f "$SETUP"
makensis -V2 -DVERSION="$VERSION" -DSTAGE="$STAGE" -DOUTFILE="$SETUP" -DICON="$BUILD/yuzumaru.ico" -DUNINSTALL_LIST="$NSH" \
  "$ROOT/packaging/windows/yuzumaru.nsi"
echo "$SETUP: $(stat -c %s "$SETUP") bytes"
bash "$ROOT/scripts/checksums.sh"
