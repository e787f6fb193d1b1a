#!/usr/bin/env bash
# The browser page in headless Chromium, held to the Linux build of the same
# sources: the page serves from 127.0.0.1 as a player would serve it, the
# Linux game gives its title picture, yuzumaru-sim the score of each demo.
#   bash tests/web/run.sh LINUX_BUILD_DIR PAGE_DIR
set -euo pipefail
BUILD=$(cd "${1:?Linux build folder}" && pwd)
PAGE=$(cd "${2:?folder of the page}" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
OUT="$BUILD/web-test"
rm -rf "$OUT"
mkdir -p "$OUT"

xvfb-run -a -s "-screen 0 1024x768x24" bash "$HERE/linux-title.sh" "$BUILD" "$OUT/linux-title.png"
# A shipped stage's link as the desktop's stage tool makes it, and the
# Linux game's intro of the stage that link brings: the page's Share must
# give the same link, and the page opened with it the same picture.
"$BUILD/yuzumaru-stage" link "$HERE/../../data/stages/MzMap03.txt" >"$OUT/link.txt"
xvfb-run -a -s "-screen 0 1024x768x24" bash "$HERE/linux-title.sh" "$BUILD" "$OUT/linux-link.png" \
  --play-link "$(cat "$OUT/link.txt")"

demo=demos/MzMap01.demo
json=$("$BUILD/yuzumaru-sim" --demo "$BUILD/data/$demo")
score=$(sed -n 's/.*"player":{[^}]*"score":\([0-9]*\).*/\1/p' <<<"$json")
[ -n "$score" ] || { echo "FAIL: yuzumaru-sim gave no score for $demo: ${json:0:300}"; exit 1; }

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server --bind 127.0.0.1 --directory "$PAGE" "$port" >"$OUT/server.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null' EXIT
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
  sleep 0.1
done
node "$HERE/page.test.mjs" "http://127.0.0.1:$port/" "$OUT" "$demo" "$score" "$PAGE" "${YZ_SHOTS:-$OUT}"
