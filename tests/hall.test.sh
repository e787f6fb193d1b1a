#!/usr/bin/env bash
# The hall of records against a real yuzumaru-hall on 127.0.0.1 (a port of
# its choosing) with SQLite: a run played by the simulator is submitted,
# verified, listed and given back; a forged score, a demo of another pack, a
# demo that diverges, a run faster than real time, a reused token, a name
# with markup, an oversized body, a cut body and a wrong content type are
# each refused with their reason and nothing of them is listed; the runs
# outlive a restart; a run sent to a hall without judges waits in the queue
# (202) for the next hall that has them; a token past its life is refused,
# then forgotten. The
# hall's clock runs 20 times as fast (--clock-scale), so a run of 30 s of
# play may be sent after 1.5 s.
#   bash hall.test.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
hall=$build/yuzumaru-hall
sim=$build/yuzumaru-sim
data=$build/data
[ -x "$hall" ] || { echo "skipped: yuzumaru-hall is not built (libcpp-httplib-dev, nlohmann-json3-dev, libsqlite3-dev)"; exit 77; }
command -v curl >/dev/null || { echo "skipped: curl is missing"; exit 77; }
tmp=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
source "$(dirname "$0")/lib/checks.sh"

start_hall() {  # extra arguments
  rm -f "$tmp/port"
  "$hall" --listen 127.0.0.1:0 --port-file "$tmp/port" --db "$tmp/hall.db" --data "$data" --stages "$tmp/pack" \
    --clock-scale 20 --runs-per-minute 20 --max-body 65536 "$@" 2>>"$tmp/hall.log" &
  pid=$!
  for _ in $(seq 100); do [ -s "$tmp/port" ] && break; sleep 0.1; done
  base=http://127.0.0.1:$(cat "$tmp/port" 2>/dev/null)
}
# METHOD PATH [BODY [CONTENT-TYPE]]: sets $status and $body.
call() {
  local args=(-s -o "$tmp/body" -w '%{http_code}' -X "$1" --max-time 30 -H 'Expect:')
  [ $# -ge 3 ] && args+=(-H "Content-Type: ${4:-application/json}" --data-binary "$3")
  status=$(curl "${args[@]}" "$base$2")
  body=$(cat "$tmp/body")
}
json_text() { awk '{ gsub(/\\/, "\\\\"); gsub(/"/, "\\\""); printf "%s\\n", $0 }' "$1"; }
token() {  # [pack]: sets $id and $tok
  if [ $# -gt 0 ]; then call POST /runs "{\"pack\":\"$1\"}"; else call POST /runs "{}"; fi
  id=$(printf '%s' "$body" | field id)
  tok=$(printf '%s' "$body" | field token)
}
submit() {  # id token name score demo-file
  call PUT "/runs/$1" "{\"token\":\"$2\",\"name\":\"$3\",\"score\":$4,\"demo\":\"$(json_text "$5")\"}"
}
stored() { call GET "/runs/$1"; [ "$status" = 200 ]; }

# A pack of one stage of its own, for a demo of another pack.
mkdir -p "$tmp/pack"
source "$(dirname "$0")/lib/stages.sh"
papers_in_a_row >"$tmp/pack/01.txt"

# The runs: stage 3 played by the simulator now, and the shipped stage 1.
seed=$(sed -n 's/^# seed \([0-9]*\)$/\1/p' "$src/data/stages/keys/MzMap03.keys")
"$sim" --stage "$data/dat/MzMap03.dat" --keys "$src/data/stages/keys/MzMap03.keys" --seed "$seed" --ticks 30000 \
  --record "$tmp/run3.demo" >/dev/null
score3=$("$sim" --verify "$tmp/run3.demo" | field score)
cp "$data/demos/MzMap01.demo" "$tmp/run1.demo"
score1=$("$sim" --verify "$tmp/run1.demo" | field score)
awk 'NR == 8 { $0 = "1 Left" } { print }' "$tmp/run1.demo" >"$tmp/diverge.demo"

check "--help" '"$hall" --help | grep -q -- "--listen ADDR:PORT"'
check "--version" '"$hall" --version | grep -q "^yuzumaru-hall [0-9]"'
"$hall" --frobnicate >/dev/null 2>&1; rc=$?
check "an unknown option: status 64" '[ $rc = 64 ]'

start_hall
check "the hall listens" '[ -s "$tmp/port" ]'
call GET /packs
shipped=$(printf '%s' "$body" | grep -o '"id":"[0-9a-f]*"' | head -n 1 | cut -d'"' -f4)
other=$(printf '%s' "$body" | grep -o '"id":"[0-9a-f]*"' | sed -n 2p | cut -d'"' -f4)
check "two packs, each by its id" '[ "$status" = 200 ] && [ -n "$shipped" ] && [ -n "$other" ] && [ "$shipped" != "$other" ]'
check "the shipped pack's id is the simulator's" '"$sim" --verify "$tmp/run1.demo" | grep -q "\"pack\":\"$shipped\""'

# Tokens first, then one wait for all: the hall's clock sees 30 s and more go by.
token; id3=$id tok3=$tok
check "a token: 201 with id and token" '[ "$status" = 201 ] && [ -n "$id3" ] && [ ${#tok3} = 32 ]'
token; id1=$id tok1=$tok
token; idForged=$id tokForged=$tok
token "$other"; idOther=$id tokOther=$tok
token; idDiverge=$id tokDiverge=$tok
token; idMarkup=$id tokMarkup=$tok
token; idBig=$id tokBig=$tok
token; idCut=$id tokCut=$tok
token; idType=$id tokType=$tok
sleep 1.6
token; idFast=$id tokFast=$tok
submit "$idFast" "$tokFast" Quick "$score3" "$tmp/run3.demo"
check "faster than real time: refused" '[ "$status" = 422 ] && [[ $body == *"faster than real time"* ]]'

submit "$id3" "$tok3" "Ada Lovelace" "$score3" "$tmp/run3.demo"
check "a simulator-played run is accepted" '[ "$status" = 201 ] && [ "$(printf "%s" "$body" | field score)" = "$score3" ]'
check "its verdict: stage 3 cleared, not a whole game" '[[ $body == *"\"cleared_game\":false"* ]] && [[ $body == *"\"first\":3"* ]] && [[ $body == *"\"whole\":false"* ]]'
submit "$id1" "$tok1" "Grace_H" "$score1" "$tmp/run1.demo"
check "a run from stage 1 is accepted as a whole game" '[ "$status" = 201 ] && [[ $body == *"\"whole\":true"* ]]'
check "the verified run is there" 'stored "$id3" && [[ $body == *"\"name\":\"Ada Lovelace\""* ]]'
curl -s "$base/runs/$id3/demo" -o "$tmp/back.demo"
check "its demo comes back as sent" 'cmp -s "$tmp/back.demo" "$tmp/run3.demo"'
check "the downloaded demo plays in the simulator" '"$sim" --demo "$tmp/back.demo" >/dev/null'

submit "$id3" "$tok3" "Ada Lovelace" "$score3" "$tmp/run3.demo"
check "a reused token: 409" '[ "$status" = 409 ] && [[ $body == *"one token, one run"* ]]'
submit "$idForged" "$tokForged" Forger $((score3 + 100)) "$tmp/run3.demo"
check "a forged score: refused with the real one" '[ "$status" = 422 ] && [[ $body == *"forged score: the replay scores $score3"* ]]'
submit "$idOther" "$tokOther" Elsewhere "$score1" "$tmp/run1.demo"
check "a demo of another pack: refused" '[ "$status" = 422 ] && [[ $body == *"another pack"* ]]'
submit "$idDiverge" "$tokDiverge" Drifter "$score1" "$tmp/diverge.demo"
check "a diverging demo: refused" '[ "$status" = 422 ] && [[ $body == *"does not end as the demo says: out of step"* ]]'
submit "$idMarkup" "$tokMarkup" "<b>Bold</b>" "$score1" "$tmp/run1.demo"
check "a name with markup: refused" '[ "$status" = 422 ] && [[ $body == *"name: "* ]]'
head -c 70000 /dev/zero | tr '\0' a >"$tmp/big"
call PUT "/runs/$idBig" "$(cat "$tmp/big")"
check "an oversized body: 413 with a JSON reason" '[ "$status" = 413 ] && [[ $body == *"\"error\":\"the body is larger than 65536 bytes\""* ]]'
call PUT "/runs/$idType" "{\"token\":\"$tokType\",\"name\":\"Typist\",\"score\":$score1,\"demo\":\"\"}" text/plain
check "a wrong content type: 415" '[ "$status" = 415 ] && [[ $body == *"application/json"* ]]'
call PUT "/runs/$idType" "{\"token\":\"$tokType\",\"name\":\"Typist\""
check "a body that is not whole JSON: 400" '[ "$status" = 400 ] && [[ $body == *"not whole JSON"* ]]'
# A body cut short of its Content-Length: the connection ends with it.
whole="{\"token\":\"$tokCut\",\"name\":\"Cutter\",\"score\":$score1,\"demo\":\"$(json_text "$tmp/run1.demo")\"}"
port=$(cat "$tmp/port")
{
  exec 3<>"/dev/tcp/127.0.0.1/$port"
  printf 'PUT /runs/%s HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: %s\r\nConnection: close\r\n\r\n%s' \
    "$idCut" "${#whole}" "${whole:0:200}" >&3
  exec 3>&-
} 2>/dev/null
sleep 0.3
for refused in "$idForged" "$idOther" "$idDiverge" "$idMarkup" "$idBig" "$idCut" "$idType" "$idFast"; do
  check "refused run $refused: not stored" '! stored "$refused" && [ "$status" = 404 ] && [ "$(curl -s -o /dev/null -w "%{http_code}" "$base/runs/$refused/demo")" = 404 ]'
done
submit "$idCut" "$tokCut" "Cutter" "$score1" "$tmp/run1.demo"
check "the cut body's token is still good" '[ "$status" = 201 ]'

call GET "/runs?pack=$shipped"
listed=$(printf '%s' "$body" | grep -o '"id":[0-9]*' | cut -d: -f2 | sort -n | tr '\n' ' ')
want=$(printf '%s\n' "$id3" "$id1" "$idCut" | sort -n | tr '\n' ' ')
check "the accepted runs are listed, each once" '[ "$listed" = "$want" ]'
call GET "/boards/$shipped"
check "boards: stage 3's best score is the run's" '[[ $body == *"{\"stage\":3,\"score\":[{\"id\":$id3,\"name\":\"Ada Lovelace\",\"score\":"* ]]'
check "boards: the whole game by score lists the stage 1 runs only" '[[ $body == *"\"whole\":{\"score\":[{\"id\":$id1,"* ]] && [[ $body != *"\"whole\":{\"score\":[{\"id\":$id3"* ]]'
check "boards: no game cleared yet" '[[ $body == *"\"time\":[]},\"stages\""* ]]'
call GET "/boards/$shipped?assisted=1"
check "boards: the assisted ones are apart and empty" '[ "$status" = 200 ] && [[ $body != *"Ada Lovelace"* ]]'

# The rate limit: tokens from one address run out for the minute.
for _ in $(seq 25); do call POST /runs "{}"; [ "$status" = 429 ] && break; done
check "runs per address per minute: 429 with a reason" '[ "$status" = 429 ] && [[ $body == *"runs a minute from one address"* ]]'

# A restart keeps every run and applies no migration twice.
kill "$pid"; wait "$pid" 2>/dev/null; pid=
start_hall
check "after a restart the runs are there" 'stored "$id3" && stored "$id1"'
call GET "/runs?pack=$shipped"
check "and listed once each" '[ "$(printf "%s" "$body" | grep -o "\"id\":[0-9]*" | wc -l)" = 3 ]'

# A hall that only queues, alone: the run waits, the answer says so; the
# next hall with judges on the file judges it.
kill "$pid"; wait "$pid" 2>/dev/null; pid=
start_hall --judges 0 --answer-within 1
token; idQueued=$id
sleep 1.6
submit "$idQueued" "$tok" Patient "$score1" "$tmp/run1.demo"
check "no judge within the time: 202, queued" '[ "$status" = 202 ] && [[ $body == *"\"state\":\"queued\""* ]]'
check "its page says so too, and nothing of it yet" '[ "$(curl -s -o "$tmp/queued" -w "%{http_code}" "$base/runs/$idQueued")" = 202 ] && ! grep -q Patient "$tmp/queued"'
kill "$pid"; wait "$pid" 2>/dev/null; pid=
start_hall
for _ in $(seq 50); do stored "$idQueued" && break; sleep 0.1; done
check "a hall with judges takes it from the queue" 'stored "$idQueued" && [[ $body == *"\"name\":\"Patient\""* ]]'

# Token lives: 30 s of the hall's clock (1.5 s here). A token past it is
# refused with the reason; twice as old, it is forgotten.
kill "$pid"; wait "$pid" 2>/dev/null; pid=
start_hall --token-life 30
token; idLate=$id tokLate=$tok
token; idGone=$id tokGone=$tok
sleep 2
submit "$idLate" "$tokLate" Late "$score1" "$tmp/run1.demo"
check "a token past its life: 410 with the reason" '[ "$status" = 410 ] && [[ $body == *"the token has expired"* ]]'
check "and nothing of it stored" '! stored "$idLate" && [ "$status" = 404 ]'
sleep 3
submit "$idGone" "$tokGone" Gone "$score1" "$tmp/run1.demo"
check "an expired token is forgotten" '[ "$status" = 404 ] && [[ $body == *"expired and was forgotten"* ]]'
check "the hall says what it forgot" 'grep -q "forgot [0-9]* expired tokens" "$tmp/hall.log"'
check "verified runs are never forgotten" 'stored "$id3" && stored "$idCut"'

[ $fails -eq 0 ] || { echo "$fails failures"; cat "$tmp/hall.log"; exit 1; }
echo "all hall checks good"
