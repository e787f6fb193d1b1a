#!/usr/bin/env bash
# The browser page's figures for docs/PERFORMANCE.md, beside the Linux
# game's: the weight of the page (each file raw and gzip -9), the time from
# opening it to its first lit frame, and the share of one core the game
# takes while a demo plays (the browser's main thread; the Linux process).
#   scripts/measure-web.sh [BUILD_DIR [PAGE_DIR]]   (after make web)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build}" && pwd)"
PAGE="$(cd "${2:-$(ls -d "$ROOT"/dist/yuzumaru-*-web | tail -n 1)}" && pwd)"
DEMO=demos/MzMap02.demo
SECONDS_PLAYED=20

echo "page: $PAGE"
raw=0 gz=0
while read -r f; do
  r=$(stat -c %s "$f") g=$(gzip -9 -c "$f" | wc -c)
  raw=$((raw + r)) gz=$((gz + g))
  printf '  %-28s %9d %9d\n' "${f#"$PAGE"/}" "$r" "$g"
done < <(find "$PAGE" -type f | sort)
printf '  %-28s %9d %9d   (raw, gzip -9)\n' total "$raw" "$gz"

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server --bind 127.0.0.1 --directory "$PAGE" "$port" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null' EXIT
sleep 1
node "$ROOT/tests/web/measure.mjs" "http://127.0.0.1:$port/" "$DEMO" "$SECONDS_PLAYED"

# The Linux game playing the same demo for as long, under a virtual X server:
# its CPU time over the wall time.
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  SDL_AUDIODRIVER=dummy XDG_DATA_HOME=$(mktemp -d) "$1/yuzumaru" --scale 2 --playdemo "$1/data/$2" >/dev/null 2>&1 &
  pid=$!
  sleep 3
  t0=$(awk "{ print \$14 + \$15 }" /proc/$pid/stat)
  sleep "$3"
  t1=$(awk "{ print \$14 + \$15 }" /proc/$pid/stat)
  kill $pid
  echo "the Linux game while $2 plays for $3 s: $(( (t1 - t0) * 100 / $(getconf CLK_TCK) / $3 )).$(( (t1 - t0) * 1000 / $(getconf CLK_TCK) / $3 % 10 )) % of a core"
' _ "$BUILD" "$DEMO" "$SECONDS_PLAYED"
