#!/usr/bin/env bash
# The hall under a bounded load on 127.0.0.1, with SQLite: 32 clients send
# runs at once and every run the hall acknowledges is listed exactly once;
# then the hall is killed with SIGKILL in the middle of such a burst, started
# again on the same file, and no run it had acknowledged is lost.
#   bash hall-faults.test.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" && pwd)
hall=$build/yuzumaru-hall
load=$build/yuzumaru-hall-load
sim=$build/yuzumaru-sim
data=$build/data
[ -x "$hall" ] && [ -x "$load" ] || { echo "skipped: yuzumaru-hall is not built"; exit 77; }
tmp=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
fails=0
check() {  # name, condition
  if eval "$2"; then echo "ok   $1"; else echo "FAIL $1"; fails=$((fails + 1)); fi
}
field() { grep -o "\"$1\":[^,}]*" | head -n 1 | cut -d: -f2- | tr -d '"'; }
start_hall() {
  rm -f "$tmp/port"
  "$hall" --listen 127.0.0.1:0 --port-file "$tmp/port" --db "$tmp/hall.db" --data "$data" --clock-scale 100000 \
    --runs-per-minute 1000000 --verifications 64 2>>"$tmp/hall.log" &
  pid=$!
  for _ in $(seq 100); do [ -s "$tmp/port" ] && break; sleep 0.1; done
  url=http://127.0.0.1:$(cat "$tmp/port")
}
demo=$data/demos/MzMap04.demo
score=$("$sim" --verify "$demo" | field score)

start_hall
out=$("$load" --url "$url" --demo "$demo" --score "$score" --clients 32 --runs 200 --seconds 300); rc=$?
echo "$out"
check "a burst of 200 runs from 32 clients: all acknowledged" '[ "$(printf "%s" "$out" | field acknowledged)" = 200 ]'
check "each acknowledged run listed exactly once" '[ $rc = 0 ] && [ "$(printf "%s" "$out" | field listed)" = 200 ]'

# SIGKILL in the middle of a burst.
"$load" --url "$url" --demo "$demo" --score "$score" --clients 32 --runs 400 --seconds 20 --acks "$tmp/acks" \
  --no-check >"$tmp/burst" &
loader=$!
for _ in $(seq 200); do [ "$(cat "$tmp/acks" 2>/dev/null | wc -l)" -ge 20 ] && break; sleep 0.05; done
kill -9 "$pid"; wait "$pid" 2>/dev/null; pid=
# Every answer the hall gave is in the file by now; what it could not answer
# is not waited out.
sleep 0.5
kill "$loader" 2>/dev/null
acked=$(wc -l <"$tmp/acks")
wait "$loader"
start_hall
out=$(curl -s "$url/runs?limit=1000")
missing=0
while read -r id; do
  [[ $out == *"{\"id\":$id,"* ]] || missing=$((missing + 1))
done <"$tmp/acks"
echo "acknowledged before the kill: $acked; after it, all told: $(wc -l <"$tmp/acks")"
check "the kill came during the burst" '[ "$acked" -ge 1 ] && [ "$acked" -lt 400 ]'
check "no acknowledged run lost to SIGKILL" '[ $missing = 0 ]'
check "the hall answers again" '[ "$(curl -s -o /dev/null -w "%{http_code}" "$url/health")" = 200 ]'

[ $fails -eq 0 ] || { echo "$fails failures"; tail -n 20 "$tmp/hall.log"; exit 1; }
echo "all hall fault checks good"
