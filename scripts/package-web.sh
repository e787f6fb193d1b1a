#!/usr/bin/env bash
# Packs the browser build into dist/yuzumaru-VERSION-web/ (the page and its
# files, to be served as they are) and dist/yuzumaru-VERSION-web.zip. The
# data is the native build's (its tools make it), with the tune rendered
# ahead of time into an OGG by the game's own renderer, and the two IPA fonts
# cut down to the characters the game can draw.
#   scripts/package-web.sh WEB_BUILD_DIR DEPS_DIR LINUX_BUILD_DIR
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$(cd "${1:?web build folder}" && pwd)"
DEPS="$(cd "${2:?folder of the browser libraries}" && pwd)"
LINUX="$(cd "${3:?native build folder}" && pwd)"
VERSION="$(sed -n 's/^YZ_VERSION:INTERNAL=//p' "$BUILD/CMakeCache.txt")"
NAME="yuzumaru-$VERSION-web"
OUT="$ROOT/dist/$NAME"
ZIP="$ROOT/dist/$NAME.zip"
WORK="$BUILD/package"
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

rm -rf "$WORK" "$OUT"
mkdir -p "$WORK/data" "$OUT/licenses" "$ROOT/dist"

# The game's data as the native build made it, less what a page never reads
# (the desktop icon, the build's stamps).
cp -r "$LINUX/data/." "$WORK/data/"
find "$WORK/data" -name '.*-stamp' -delete
rm -f "$WORK/data/yuzumaru.png"

# Pictures of 256 colours or fewer as 8-bit BMPs, a third of the size; each
# kept only where it reads back to the same pixels.
for bmp in "$WORK"/data/bmp/*.bmp; do
  [ "$(identify -format %k "$bmp")" -le 256 ] || continue
  convert "$bmp" +dither -type Palette -compress none "BMP3:$WORK/small.bmp"
  if [ "$(compare -metric AE "$bmp" "$WORK/small.bmp" null: 2>&1)" = 0 ] &&
    [ "$(stat -c %s "$WORK/small.bmp")" -lt "$(stat -c %s "$bmp")" ]; then
    mv "$WORK/small.bmp" "$bmp"
  fi
done
rm -f "$WORK/small.bmp"

# The tune, rendered as the native game renders it, kept beside its MIDI
# file (whose length still times its loop).
for mid in "$WORK"/data/mid/*.mid; do
  "$LINUX/yuzumaru-tune" "$mid" "$WORK/${mid##*/}.wav"
  oggenc -Q -q 3 -o "${mid%.mid}.ogg" "$WORK/${mid##*/}.wav"
done

# The fonts: every character the game's sources and data can draw, the
# printable ASCII, the kana and the full-width forms.
mkdir -p "$WORK/data/fonts"
cat "$ROOT"/src/*/*.cpp "$ROOT"/src/*/*.h "$ROOT"/data/stages/*.txt >"$WORK/chars.txt"
for f in ipag ipagp; do
  pyftsubset "/usr/share/fonts/opentype/ipafont-gothic/$f.ttf" --text-file="$WORK/chars.txt" \
    --unicodes='U+0020-007E,U+00A0-00FF,U+2010-2027,U+2190-2193,U+25A0-25FF,U+3000-30FF,U+FF00-FFEF' \
    --output-file="$WORK/data/fonts/$f.ttf"
done

# The data package, unpacked into /yuzumaru before the game starts.
python3 /usr/share/emscripten/tools/file_packager.py "$OUT/yuzumaru.data" --preload "$WORK/data@/yuzumaru" \
  --js-output="$OUT/yuzumaru-data.js" >/dev/null 2>&1

cp "$BUILD/yuzumaru.js" "$BUILD/yuzumaru.wasm" "$OUT/"
cp "$ROOT"/packaging/web/index.html "$ROOT"/packaging/web/page.js "$ROOT"/packaging/web/page.css "$OUT/"
cp "$ROOT/packaging/web/manifest.webmanifest" "$ROOT/packaging/web/README-web.txt" "$OUT/"
# The icons of the installed page, drawn by the asset builder.
"$LINUX/yuzumaru-assetgen" --page-icons "$OUT" "$ROOT/data"
# The asset builder stores its PNGs uncompressed (1 MB at 512 x 512): the
# service worker would fetch them so.
for icon in "$OUT"/icon-*.png; do convert "$icon" -define png:compression-level=9 "$icon"; done

# Every file the page loads is named by its contents (yuzumaru.3f2a9c0d.wasm),
# so that a browser may keep it for good and a new version is never mixed
# with an old one; the names inside the files that load them follow (the
# data package's script, the runtime, index.html). index.html, the manifest,
# the icons and the service worker keep their names: they are where a visit
# begins. The service worker is then told the version and the files.
python3 - "$OUT" "$ROOT/packaging/web/sw.js" <<'PY'
import hashlib, json, os, sys
out, worker = sys.argv[1], sys.argv[2]
def path(name): return os.path.join(out, name)
def read(name):
    with open(path(name), 'rb') as f: return f.read()
def write(name, data):
    with open(path(name), 'wb') as f: f.write(data)
def rename_by_contents(name, renames):
    data = read(name)
    for old, new in renames.items():
        if old.encode() not in data: sys.exit(f'package-web: {name} does not name {old}')
        data = data.replace(old.encode(), new.encode())
    stem, dot, ext = name.rpartition('.')
    new = f'{stem}.{hashlib.sha256(data).hexdigest()[:10]}.{ext}'
    os.remove(path(name))
    write(new, data)
    return new
named = {}
for name in ['yuzumaru.wasm', 'yuzumaru.data']:
    named[name] = rename_by_contents(name, {})
named['yuzumaru.js'] = rename_by_contents('yuzumaru.js', {'yuzumaru.wasm': named['yuzumaru.wasm']})
named['yuzumaru-data.js'] = rename_by_contents('yuzumaru-data.js', {'yuzumaru.data': named['yuzumaru.data']})
for name in ['page.js', 'page.css']:
    named[name] = rename_by_contents(name, {})
page = read('index.html').decode()
for old, new in named.items():
    if f'"{old}"' not in page: sys.exit(f'package-web: index.html does not name {old}')
    page = page.replace(f'"{old}"', f'"{new}"')
write('index.html', page.encode())
files = sorted(named.values()) + ['index.html', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png']
version = hashlib.sha256(''.join(files).encode() + page.encode()).hexdigest()[:10]
with open(worker) as f: sw = f.read()
for old, new in [("'@VERSION@'", json.dumps(version)), ('/* @FILES@ */ []', json.dumps(files))]:
    if old not in sw: sys.exit(f'package-web: sw.js has no {old}')
    sw = sw.replace(old, new)
write('sw.js', sw.encode())
PY
cp /usr/share/doc/fonts-ipafont-gothic/copyright "$OUT/licenses/IPA-fonts.txt"
cp "$DEPS/licenses/"* "$OUT/licenses/"
cp /usr/share/doc/emscripten/copyright "$OUT/licenses/emscripten-runtime.txt"

rm -f "$ZIP"
(cd "$ROOT/dist" && TZ=UTC zip -q -X -r "$ZIP" "$NAME")
raw=$(find "$OUT" -type f -exec cat {} + | wc -c)
gz=0
for f in $(find "$OUT" -type f); do gz=$((gz + $(gzip -9 -c "$f" | wc -c))); done
echo "$OUT: $raw bytes, $gz bytes with each file gzip -9"
echo "$ZIP: $(stat -c %s "$ZIP") bytes"
