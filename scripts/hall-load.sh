#!/usr/bin/env bash
# The hall's figures for docs/PERFORMANCE.md: a hall on 127.0.0.1 with a
# fresh database, 32 clients sending 2,000 runs (the shipped clearing run of
# stage 4, 478 play ticks) and the listing checked afterwards; beside it, how
# fast yuzumaru-sim judges the same demo alone. Stops by itself.
#   bash scripts/hall-load.sh [BUILD_DIR] [RUNS] [CLIENTS] [sqlite|postgres] [HALLS]
# postgres: a throw-away cluster (initdb and pg_ctl in a temporary folder, a
# unix socket there only), dropped afterwards; HALLS halls share it, the
# clients sending to the first and every hall judging from the queue.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-2000}
clients=${3:-32}
kind=${4:-sqlite}
halls=${5:-1}
tmp=$(mktemp -d)
chmod 755 "$tmp"
pids=()
bin=
as_pg() {  # initdb and the server refuse to run as root
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  [ -n "$bin" ] && as_pg "$bin/pg_ctl" -D "$tmp/pg" -w stop -m immediate >/dev/null 2>&1 || true
  rm -rf "$tmp"
}
trap cleanup EXIT
demo=$build/data/demos/MzMap04.demo
score=$("$build/yuzumaru-sim" --verify "$demo" | grep -o '"score":[0-9]*' | cut -d: -f2)
db=$tmp/hall.db
if [ "$kind" = postgres ]; then
  bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  [ -n "$bin" ] || { echo "the PostgreSQL server is not installed"; exit 1; }
  [ "$(id -u)" = 0 ] && chown postgres "$tmp"
  as_pg "$bin/initdb" -D "$tmp/pg" -A trust -U hall >"$tmp/initdb.log" 2>&1
  as_pg "$bin/pg_ctl" -D "$tmp/pg" -l "$tmp/pg.log" -w start -o "-c listen_addresses='' -k $tmp" >/dev/null
  db="postgresql://hall@/postgres?host=$tmp"
fi
for n in $(seq "$halls"); do
  "$build/yuzumaru-hall" --listen 127.0.0.1:0 --port-file "$tmp/port$n" --db "$db" --data "$build/data" \
    --clock-scale 100000 --token-life 100000000000 --runs-per-minute 1000000 --verifications 1000 \
    2>"$tmp/hall$n.log" &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$tmp/port$n" ] && break; sleep 0.1; done
done
cpu() {
  local total=0
  for p in "${pids[@]}"; do total=$((total + $(awk '{ print $14 + $15 }' "/proc/$p/stat"))); done
  echo "$total"
}
cpu0=$(cpu)
"$build/yuzumaru-hall-load" --url "http://127.0.0.1:$(cat "$tmp/port1")" --demo "$demo" --score "$score" \
  --clients "$clients" --runs "$runs" --seconds 1800
cpu1=$(cpu)
echo "hall CPU ($kind, $halls hall(s)): $(((cpu1 - cpu0) / $(getconf CLK_TCK))) s for $runs runs"
for n in $(seq "$halls"); do echo "hall $n judged $(grep -c ' verified$' "$tmp/hall$n.log" || true) runs"; done
t0=$(date +%s%N)
for _ in $(seq 20); do "$build/yuzumaru-sim" --verify "$demo" >/dev/null; done
t1=$(date +%s%N)
echo "yuzumaru-sim --verify alone: $(((t1 - t0) / 20000000)) ms a run of 478 ticks, start-up included"
