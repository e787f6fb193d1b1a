#!/usr/bin/env bash
# The hall under a bounded load on 127.0.0.1, with SQLite: 32 clients send
# runs at once and every run the hall acknowledges is listed exactly once;
# the database file moved away (another file in its place is not taken),
# locked by another program, or its folder made read-only: 503 with the
# reason (or no harm), no crash, and the hall takes it up again when it is
# back; then the hall is killed with SIGKILL in
# the middle of a burst, started again on the same file, and no run it had
# acknowledged is lost: those it was judging are judged again once their
# lease (1 s here) runs out.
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
source "$(dirname "$0")/lib/checks.sh"
start_hall() {
  rm -f "$tmp/port"
  "$hall" --listen 127.0.0.1:0 --port-file "$tmp/port" --db "$tmp/hall.db" --data "$data" --clock-scale 100000 \
    --runs-per-minute 1000000 --verifications 64 --token-life 100000000000 --lease 1 2>>"$tmp/hall.log" &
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

# The database away and back. STATUS of a token asked for now.
token_status() { curl -s -o "$tmp/token.out" -w '%{http_code}' -X POST -H 'Content-Type: application/json' -d '{}' "$url/runs"; }
listed_count() { curl -s "$url/runs?limit=1000" | grep -o '"id":[0-9]*' | wc -l; }
mv "$tmp/hall.db" "$tmp/hall.db.away"
check "the file moved away: 503 saying so" '[ "$(token_status)" = 503 ] && grep -q "hall.db is gone" "$tmp/token.out"'
check "the listing too" '[ "$(curl -s -o /dev/null -w "%{http_code}" "$url/runs")" = 503 ]'
check "the hall lives on" 'kill -0 "$pid" && curl -sf "$url/health" >/dev/null'
: >"$tmp/hall.db"
check "another file in its place: 503, not taken" '[ "$(token_status)" = 503 ] && grep -q "not the one the hall opened" "$tmp/token.out" && [ ! -s "$tmp/hall.db" ]'
mv "$tmp/hall.db.away" "$tmp/hall.db"
check "the file back: tokens again" '[ "$(token_status)" = 201 ]'
check "and every run still listed" '[ "$(listed_count)" = 200 ]'
if command -v sqlite3 >/dev/null; then
  # Another program holds the write lock for 8 s; the hall waits 5 s for it.
  printf 'BEGIN IMMEDIATE;\n.shell sleep 8\nCOMMIT;\n' | sqlite3 "$tmp/hall.db" >/dev/null &
  locker=$!
  sleep 0.5
  check "the file locked: 503 saying so" '[ "$(token_status)" = 503 ] && grep -q "locked" "$tmp/token.out"'
  check "the hall lives on while locked" 'kill -0 "$pid"'
  wait "$locker"
  check "the lock let go: tokens again" '[ "$(token_status)" = 201 ]'
else
  echo "skipped: the locked file (sqlite3 is missing)"
fi
if [ "$(id -u)" != 0 ]; then
  # The hall holds its file and journal open, so a folder made read-only
  # under it stops nothing (root is not held by modes, so only as a user).
  chmod 555 "$tmp"
  check "the folder read-only: runs still taken" '[ "$(token_status)" = 201 ]'
  chmod 755 "$tmp"
fi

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
if command -v sqlite3 >/dev/null; then
  echo "left queued or in hand by the killed hall: $(sqlite3 "$tmp/hall.db" "SELECT count(*) FROM runs WHERE state IN ('queued', 'judging')")"
fi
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
if command -v sqlite3 >/dev/null; then
  # Runs sent but not yet answered when the hall died were in the queue, some
  # in its hands: after their lease the hall started again judges them all.
  left() { sqlite3 "$tmp/hall.db" "PRAGMA busy_timeout = 5000; SELECT count(*) FROM runs WHERE state IN ('queued', 'judging')" | tail -n 1; }
  for _ in $(seq 100); do [ "$(left)" = 0 ] && break; sleep 0.1; done
  check "runs the killed hall had in the queue or in hand are judged after its lease" '[ "$(left)" = 0 ]'
fi

[ $fails -eq 0 ] || { echo "$fails failures"; tail -n 20 "$tmp/hall.log"; exit 1; }
echo "all hall fault checks good"
