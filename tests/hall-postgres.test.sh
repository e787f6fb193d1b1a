#!/usr/bin/env bash
# Halls sharing one PostgreSQL database: a throw-away cluster (initdb and
# pg_ctl in a temporary folder, on a unix socket there only) is made and
# dropped by this script. Two halls take runs for one board: a token of one
# is spent at the other, the same token sent to both at once makes one run,
# a run one acknowledged is listed by the other; runs sent to a hall that
# only queues them are judged by the others, each exactly once; the database
# stopped gives 503s and no crash, and its return is taken up with no
# restart; a hall killed with SIGKILL in a burst loses no run it
# acknowledged; a hall killed in the middle of a judgement leaves its run to
# another once the lease (2 s here) runs out. Skipped (77) where the
# PostgreSQL server is not installed, outside CI.
#   bash hall-postgres.test.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" && pwd)
hall=$build/yuzumaru-hall
load=$build/yuzumaru-hall-load
sim=$build/yuzumaru-sim
data=$build/data
skip() {
  if [ "${CI:-}" = true ]; then echo "FAIL: $1 (CI must run this test)"; exit 1; fi
  echo "skipped: $1"; exit 77
}
[ -x "$hall" ] && [ -x "$load" ] || skip "yuzumaru-hall is not built"
"$hall" --version | grep -q PostgreSQL || skip "yuzumaru-hall was built without libpq"
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$bin" ] && [ -x "$bin/initdb" ] || skip "the PostgreSQL server (initdb, pg_ctl) is not installed"

tmp=$(mktemp -d)
chmod 755 "$tmp"
pids=()
as_pg() {  # initdb and the server refuse to run as root
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
pg() { as_pg "$bin/pg_ctl" -D "$tmp/pg" -l "$tmp/pg.log" -w "$@" >/dev/null; }
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done
  pg stop -m immediate 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
[ "$(id -u)" = 0 ] && chown postgres "$tmp"
as_pg "$bin/initdb" -D "$tmp/pg" -A trust -U hall >"$tmp/initdb.log" 2>&1 || { cat "$tmp/initdb.log"; exit 1; }
pg start -o "-c listen_addresses='' -k $tmp -c fsync=on" || { cat "$tmp/pg.log"; exit 1; }
url="postgresql://hall@/postgres?host=$tmp"

source "$(dirname "$0")/lib/checks.sh"
start_hall() {  # NAME [ARGUMENTS]: sets url_NAME, pid_NAME
  local name=$1
  shift
  rm -f "$tmp/$name.port"
  "$hall" --listen 127.0.0.1:0 --port-file "$tmp/$name.port" --db "$url" --data "$data" --clock-scale 100000 \
    --runs-per-minute 1000000 --verifications 64 --token-life 100000000000 --lease 2 "$@" 2>>"$tmp/$name.log" &
  eval "pid_$name=$!"
  pids+=($!)
  for _ in $(seq 100); do [ -s "$tmp/$name.port" ] && break; sleep 0.1; done
  eval "url_$name=http://127.0.0.1:$(cat "$tmp/$name.port" 2>/dev/null)"
}
psql=$bin/psql
[ -x "$psql" ] || psql=psql
sql() { "$psql" -qtAX "$url" -c "$1"; }
json_text() { awk '{ gsub(/\\/, "\\\\"); gsub(/"/, "\\\""); printf "%s\\n", $0 }' "$1"; }
demo=$data/demos/MzMap02.demo
score=$("$sim" --verify "$demo" | field score)
body() { printf '{"token":"%s","name":"Shared","score":%s,"demo":"%s"}' "$1" "$score" "$(json_text "$demo")"; }
put() {  # URL ID TOKEN: prints the status
  curl -s -o "$tmp/put.out" -w '%{http_code}' -X PUT -H 'Content-Type: application/json' -H 'Expect:' \
    --data-binary "$(body "$3")" "$1/runs/$2"
}

start_hall a
start_hall b
check "two halls on one database" '[ -n "$url_a" ] && [ -n "$url_b" ] && curl -sf "$url_b/health" >/dev/null'
t=$(curl -s -X POST -H "Content-Type: application/json" -d "{}" "$url_a/runs")
id=$(printf '%s' "$t" | field id); tok=$(printf '%s' "$t" | field token)
check "a token of one hall is spent at the other" '[ "$(put "$url_b" "$id" "$tok")" = 201 ]'
check "the other lists it" 'curl -s "$url_a/runs" | grep -q "{\"id\":$id,"'
check "and refuses it a second time" '[ "$(put "$url_a" "$id" "$tok")" = 409 ]'

t=$(curl -s -X POST -H "Content-Type: application/json" -d "{}" "$url_b/runs")
id=$(printf '%s' "$t" | field id); tok=$(printf '%s' "$t" | field token)
put "$url_a" "$id" "$tok" >"$tmp/race.a" &
put "$url_b" "$id" "$tok" >"$tmp/race.b"
wait $!
check "one token sent to both at once: one run" '[ "$(printf "%s\n" "$(cat "$tmp/race.a")" "$(cat "$tmp/race.b")" | sort | tr "\n" " ")" = "201 409 " ]'

# A hall that only queues: the runs sent to it are judged by the two others.
start_hall q --judges 0
out=$("$load" --url "$url_q" --demo "$demo" --score "$score" --clients 8 --runs 40 --seconds 120); rc=$?
echo "$out"
check "runs sent to a hall that does not judge: all acknowledged and listed once" '[ $rc = 0 ] && [ "$(printf "%s" "$out" | field listed)" -ge 40 ] && [ "$(printf "%s" "$out" | field acknowledged)" = 40 ]'
judges=$(curl -s "$url_q/runs?limit=1000" | grep -o '"judged_by":"[^"]*"' | sort | uniq -c)
echo "judged by: $judges"
host=$(hostname)
check "judged by the other halls, never by the one that only queues" '[ -n "$judges" ] && ! grep -q ":$pid_q\"" <<<"$judges" && ! grep -qv -e ":$pid_a\"" -e ":$pid_b\"" <<<"$judges"'
twice=0
for id in $(curl -s "$url_q/runs?limit=1000" | grep -o '"id":[0-9]*' | cut -d: -f2); do
  n=$(cat "$tmp/a.log" "$tmp/b.log" | grep -c "run $id verified$")
  [ "$n" = 1 ] || twice=$((twice + 1))
done
check "each run judged exactly once" '[ $twice = 0 ]'
left() { sql "SELECT count(*) FROM runs WHERE state IN ('queued', 'judging')"; }
check "no run left in the queue" '[ "$(left)" = 0 ]'

# The database goes away and comes back.
pg stop -m fast
status=$(curl -s -o "$tmp/down.out" -w '%{http_code}' "$url_a/runs")
check "database away: 503 with a reason" '[ "$status" = 503 ] && grep -q "database is not answering" "$tmp/down.out"'
check "database away: a token is 503 too" '[ "$(curl -s -o /dev/null -w "%{http_code}" -X POST -d "{}" -H "Content-Type: application/json" "$url_b/runs")" = 503 ]'
check "database away: the halls live on" 'kill -0 "$pid_a" && kill -0 "$pid_b" && curl -sf "$url_a/health" >/dev/null'
pg start -o "-c listen_addresses='' -k $tmp"
check "database back: the halls answer again" '[ "$(curl -s -o /dev/null -w "%{http_code}" "$url_a/runs")" = 200 ] && [ "$(curl -s -o /dev/null -w "%{http_code}" -X POST -d "{}" -H "Content-Type: application/json" "$url_b/runs")" = 201 ]'

# SIGKILL of one hall in a burst: the other lists every run it acknowledged.
"$load" --url "$url_a" --demo "$demo" --score "$score" --clients 32 --runs 300 --seconds 20 --acks "$tmp/acks" \
  --no-check >/dev/null &
loader=$!
for _ in $(seq 200); do [ "$(cat "$tmp/acks" 2>/dev/null | wc -l)" -ge 20 ] && break; sleep 0.05; done
kill -9 "$pid_a"
# Every answer the hall gave is in the file by now; what it could not answer
# is not waited out.
sleep 0.5
kill "$loader" 2>/dev/null
wait "$loader"
listed=$(curl -s "$url_b/runs?limit=1000")
missing=0
while read -r id; do [[ $listed == *"{\"id\":$id,"* ]] || missing=$((missing + 1)); done <"$tmp/acks"
check "SIGKILL in a burst: some runs acknowledged first" '[ "$(wc -l <"$tmp/acks")" -ge 1 ]'
check "SIGKILL in a burst: none of them lost" '[ $missing = 0 ]'

# A hall killed in the middle of a judgement: the table of splits is locked
# for a while, so the hall that takes the run waits inside its verdict's
# transaction; it is killed there, and the run, left "judging" with its
# key, is judged by another hall once the lease has run out.
start_hall c
# The runs the burst's hall left are judged first (their lease runs out).
for _ in $(seq 100); do [ "$(left)" = 0 ] && break; sleep 0.1; done
check "the runs the killed hall left are judged after its lease" '[ "$(left)" = 0 ]'
sql "BEGIN; LOCK TABLE splits IN EXCLUSIVE MODE; SELECT pg_sleep(4); COMMIT" >/dev/null &
locker=$!
for _ in $(seq 50); do [ "$(sql "SELECT count(*) FROM pg_locks l JOIN pg_class c ON c.oid = l.relation WHERE c.relname = 'splits' AND l.mode = 'ExclusiveLock' AND l.granted")" = 1 ] && break; sleep 0.1; done
t=$(curl -s -X POST -H "Content-Type: application/json" -d "{}" "$url_q/runs")
id=$(printf '%s' "$t" | field id); tok=$(printf '%s' "$t" | field token)
put "$url_q" "$id" "$tok" >"$tmp/held.status" &
putter=$!
key=
for _ in $(seq 50); do
  key=$(sql "SELECT judge_key FROM runs WHERE id = $id AND state = 'judging'")
  [ -n "$key" ] && break
  sleep 0.1
done
victim=$(printf '%s' "$key" | sed 's|.*:\([0-9]*\)/[0-9]*$|\1|')
check "a hall took the run and waits inside its verdict" '[ -n "$victim" ] && { [ "$victim" = "$pid_b" ] || [ "$victim" = "$pid_c" ]; }'
check "meanwhile the run is shown as in hand, nothing of it yet" '[ "$(curl -s -o "$tmp/held.get" -w "%{http_code}" "$url_q/runs/$id")" = 202 ] && grep -q "\"state\":\"judging\"" "$tmp/held.get" && ! grep -q "\"name\"" "$tmp/held.get"'
[ -n "$victim" ] && kill -9 "$victim"
wait "$locker"
wait "$putter"
judged=$(curl -s "$url_q/runs/$id" | field judged_by)
check "its run is judged by another hall after the lease" '[ "$(cat "$tmp/held.status")" = 201 ] && [ -n "$judged" ] && [ "$judged" != "$host:$victim" ]'
check "and listed once" '[ "$(curl -s "$url_q/runs?limit=1000" | grep -o "{\"id\":$id," | wc -l)" = 1 ]'

[ $fails -eq 0 ] || { echo "$fails failures"; tail -n 5 "$tmp"/*.log; exit 1; }
echo "all PostgreSQL hall checks good"
