#!/usr/bin/env bash
# The hall's figures for docs/PERFORMANCE.md: a hall on 127.0.0.1 with a
# fresh SQLite file, 32 clients sending 2,000 runs (the shipped clearing run
# of stage 4, 478 play ticks) and the listing checked afterwards; beside it,
# how fast yuzumaru-sim judges the same demo alone. Stops by itself.
#   bash scripts/hall-load.sh [BUILD_DIR] [RUNS] [CLIENTS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-2000}
clients=${3:-32}
tmp=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
demo=$build/data/demos/MzMap04.demo
score=$("$build/yuzumaru-sim" --verify "$demo" | grep -o '"score":[0-9]*' | cut -d: -f2)
"$build/yuzumaru-hall" --listen 127.0.0.1:0 --port-file "$tmp/port" --db "$tmp/hall.db" --data "$build/data" \
  --clock-scale 100000 --runs-per-minute 1000000 --verifications 1000 2>"$tmp/hall.log" &
pid=$!
for _ in $(seq 100); do [ -s "$tmp/port" ] && break; sleep 0.1; done
cpu0=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
"$build/yuzumaru-hall-load" --url "http://127.0.0.1:$(cat "$tmp/port")" --demo "$demo" --score "$score" \
  --clients "$clients" --runs "$runs" --seconds 1800
cpu1=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
echo "hall CPU: $(( (cpu1 - cpu0) / $(getconf CLK_TCK) )) s for $runs runs"
t0=$(date +%s%N)
for _ in $(seq 20); do "$build/yuzumaru-sim" --verify "$demo" >/dev/null; done
t1=$(date +%s%N)
echo "yuzumaru-sim --verify alone: $(( (t1 - t0) / 20000000 )) ms a run of 478 ticks, start-up included"
