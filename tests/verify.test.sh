#!/usr/bin/env bash
# yuzumaru-sim --verify, the judgement the hall of records makes: the eight
# shipped demos verify with their time, splits, checksums and a final score
# that adds the tally's bonuses to the replay's own; a damaged demo is refused
# (65), one that diverges is out of step (1); assist lines mark a run
# assisted without changing its play; a stage skipped with Shift+Escape is
# no clear and no whole game.
#   bash verify.test.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" && pwd)
sim=$build/yuzumaru-sim
data=$build/data
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
source "$(dirname "$0")/lib/checks.sh"
[ -x "$sim" ] || { echo "FAIL: $sim is missing"; exit 1; }

for n in 01 02 03 04 05 06 07 08; do
  demo=$data/demos/MzMap$n.demo
  out=$("$sim" --verify "$demo" 2>&1); rc=$?
  ticks=$(tail -n 1 "$demo" | awk '{ print $3 }')
  crc=$(awk '$1 == "crc" { print $3 }' "$demo")
  played=$("$sim" --demo "$demo")
  score=$(printf '%s' "$played" | grep -o '"player":{[^}]*' | field score)
  life=$(printf '%s' "$played" | grep -o '"player":{[^}]*' | field life)
  bonus=$(( (ticks < 2400 ? 2400 - ticks : 0) + life * 200 ))
  hundredths=$((ticks * 5))
  time=$(printf '%d:%02d.%02d' $((hundredths / 6000)) $((hundredths / 100 % 60)) $((hundredths % 100)))
  check "shipped demo $n verifies" '[ $rc = 0 ] && [[ $out == "{\"plays\":true,\"end\":\"cleared\","* ]]'
  check "shipped demo $n: ticks and time" '[ "$(printf "%s" "$out" | field ticks)" = "$ticks" ] && [ "$(printf "%s" "$out" | field time)" = "$time" ]'
  check "shipped demo $n: the score with the tally's bonuses" '[ "$(printf "%s" "$out" | field score)" = $((score + bonus)) ]'
  check "shipped demo $n: one split, its checksum, not assisted" '[[ $out == *"\"checksums\":[\"$crc\"],\"splits\":[{\"stage\":$((10#$n)),\"end\":\"cleared\",\"ticks\":$ticks,"*"\"skipped\":false}]}" ]] && [[ $out == *"\"assisted\":false"* ]]'
done
out=$("$sim" --verify "$data/demos/MzMap01.demo")
check "stage 1 alone is a whole game, not a cleared one" '[[ $out == *"\"whole\":true,\"cleared_game\":false"* ]]'
check "the pack is named by eight hex digits" '[[ $out =~ \"pack\":\"[0-9a-f]{8}\" ]]'

good=$data/demos/MzMap01.demo
refused() {  # name, demo file, status, expected text
  local status=$3 want=$4
  out=$("$sim" --verify "$2" 2>"$tmp/err"); rc=$?
  check "$1: status $status" '[ $rc = $status ]'
  check "$1: the verdict says why" '[[ $out == "{\"plays\":false,\"why\":\""*"$want"* ]] && [ "$(wc -l <"$tmp/err")" = 1 ]'
}
awk 'NR == 12 { $0 = "7 Lfet" } { print }' "$good" >"$tmp/damaged.demo"
refused "a damaged line" "$tmp/damaged.demo" 65 "line 12: unknown key 'Lfet'"
head -n 20 "$good" >"$tmp/cut.demo"
refused "a demo cut short" "$tmp/cut.demo" 65 "cut short"
sed 's/^end cleared \([0-9]*\)$/end cleared 9\1/' "$good" >"$tmp/late.demo"
refused "a claimed end the replay does not reach" "$tmp/late.demo" 1 "out of step: stage 1 ended cleared at tick"
awk 'NR == 8 { $0 = "1 Left" } { print }' "$good" >"$tmp/diverge.demo"
refused "keys that diverge" "$tmp/diverge.demo" 1 "out of step: stage 1"
mkdir -p "$tmp/data/dat"
cp "$data"/dat/*.dat "$tmp/data/dat/"
printf '\x00\x80' | dd of="$tmp/data/dat/MzMap01.dat" bs=1 seek=300 conv=notrunc status=none
out=$("$sim" --verify "$good" --data "$tmp/data" 2>/dev/null); rc=$?
check "another stage file: refused unplayed" '[ $rc = 65 ] && [[ $out == *"is not the one the demo was recorded on"* ]]'

# The assist lines after "first N": an assisted run, played the same.
awk '{ print } /^first / { print "speed 70"; print "noflash" }' "$good" >"$tmp/assisted.demo"
out=$("$sim" --verify "$tmp/assisted.demo"); rc=$?
plain=$("$sim" --verify "$good")
check "assisted: verifies" '[ $rc = 0 ]'
check "assisted: marked, with its speed" '[[ $out == *"\"assisted\":true,\"speed\":70,\"noflash\":true"* ]]'
check "assisted: the same score and time" '[ "$(printf "%s" "$out" | field score)" = "$(printf "%s" "$plain" | field score)" ] && [ "$(printf "%s" "$out" | field ticks)" = "$(printf "%s" "$plain" | field ticks)" ]'
awk '{ print } /^first / { print "noflash" }' "$good" >"$tmp/noflash.demo"
check "noflash alone is assisted" '"$sim" --verify "$tmp/noflash.demo" | grep -q "\"assisted\":true,\"speed\":100,\"noflash\":true"'
awk '{ print } /^first / { print "speed 40" }' "$good" >"$tmp/slow.demo"
refused "a speed out of range" "$tmp/slow.demo" 65 "line 6: expected 'speed P' with P 50, 60, 70, 80 or 90"
awk '{ print } /^crc / { print "speed 75" }' "$good" >"$tmp/late-speed.demo"
refused "a speed line out of place" "$tmp/late-speed.demo" 65 "line 7"

# Shift+Escape "clears" a stage at once: no clear of its own, no whole game.
printf '3 -\n1 Shift+Escape\n' >"$tmp/skip.keys"
"$sim" --stage "$data/dat/MzMap01.dat" --keys "$tmp/skip.keys" --ticks 100 --record "$tmp/skip.demo" >/dev/null
out=$("$sim" --verify "$tmp/skip.demo"); rc=$?
check "a skipped stage verifies as played" '[ $rc = 0 ] && [[ $out == *"\"end\":\"cleared\""* ]]'
check "a skipped stage is marked, and no whole game" '[[ $out == *"\"skipped\":true"* ]] && [[ $out == *"\"whole\":false"* ]]'

"$sim" --verify "$good" --trace >/dev/null 2>&1; rc=$?
check "--verify with --trace: status 64" '[ $rc = 64 ]'

[ $fails -eq 0 ] || { echo "$fails failures"; exit 1; }
echo "all verify checks good"
