#!/usr/bin/env bash
# Demos from outside: the shipped demos of the eight clearing runs play in
# yuzumaru-sim to a cleared stage; damaged demos, another format version and a
# changed stage file are refused with one line and status 65; a demo that
# goes out of step stops with status 1; a stage cleared on its last tick is
# lost in the simulator and the game alike.
#   bash demo.test.sh BUILD_DIR SOURCE_DIR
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
  out=$("$sim" --demo "$demo" 2>&1); rc=$?
  check "shipped demo $n plays to its clear" '[ $rc = 0 ] && [[ $out == *"\"outcome\":1"* ]] && [[ $out == "{\"stage\":$((10#$n)),"* ]]'
done

# The assists change no rule: every shipped demo, given both header lines,
# plays to the same last state.
for n in 01 05 08; do
  demo=$data/demos/MzMap$n.demo
  sed 's/^first \([0-9]*\)$/first \1\nspeed 50\nnoflash/' "$demo" >"$tmp/assisted.demo"
  grep -q '^noflash$' "$tmp/assisted.demo" || echo "(no assist lines were put in)"
  plain=$("$sim" --demo "$demo" 2>&1)
  out=$("$sim" --demo "$tmp/assisted.demo" 2>&1); rc=$?
  check "demo $n with assists ends as without" '[ $rc = 0 ] && [ "$out" = "$plain" ]'
done

# --trace: every tick and each stage's last state; without it, one line.
out=$("$sim" --demo "$data/demos/MzMap03.demo" --trace)
ticks=$(tail -n 1 "$data/demos/MzMap03.demo" | awk '{ print $3 }')
check "trace has a line per tick and the stage's end" '[ "$(printf "%s\n" "$out" | wc -l)" = $((ticks + 1)) ]'

refused() {  # name, demo file, expected text [, data folder]
  want=$3
  err=$("$sim" --demo "$2" --data "${4:-$data}" 2>&1 >/dev/null); rc=$?
  check "$1: status 65" '[ $rc = 65 ]'
  check "$1: one line naming why" '[ "$(printf "%s\n" "$err" | wc -l)" = 1 ] && [[ $err == *"$want"* ]]'
}
good=$data/demos/MzMap01.demo
sed 's/^yuzumaru-demo 1$/yuzumaru-demo 2/' "$good" >"$tmp/version.demo"
refused "another format version" "$tmp/version.demo" "line 1: demo format version 2; this game reads version 1"
awk 'NR == 12 { $0 = "7 Lfet" } { print }' "$good" >"$tmp/damaged.demo"
refused "a damaged line" "$tmp/damaged.demo" "line 12: unknown key 'Lfet'"
head -n 20 "$good" >"$tmp/cut.demo"
refused "a demo cut short" "$tmp/cut.demo" "cut short"
head -c 300 /dev/urandom >"$tmp/noise.demo"
refused "noise" "$tmp/noise.demo" "noise.demo: "
refused "a missing file" "$tmp/none.demo" "cannot be read"

mkdir -p "$tmp/data/dat"
cp "$data"/dat/*.dat "$tmp/data/dat/"
printf '\x00\x80' | dd of="$tmp/data/dat/MzMap01.dat" bs=1 seek=300 conv=notrunc status=none
cmp -s "$tmp/data/dat/MzMap01.dat" "$data/dat/MzMap01.dat" && echo "(the byte changed nothing; pick another)"
refused "a changed stage file" "$good" "stage 1 (dat/MzMap01.dat) is not the one the demo was recorded on" "$tmp/data"

# A demo whose end does not match its play stops out of step.
sed 's/^end cleared \([0-9]*\)$/end lost \1/' "$good" >"$tmp/step.demo"
err=$("$sim" --demo "$tmp/step.demo" 2>&1 >/dev/null); rc=$?
check "out of step: status 1" '[ $rc = 1 ]'
check "out of step: says how" '[[ $err == *"out of step: stage 1 ended cleared at tick"*", recorded lost"* ]]'

"$sim" --demo "$good" --seed 3 >/dev/null 2>&1; rc=$?
check "a demo with a seed of its own: status 64" '[ $rc = 64 ]'
"$sim" --stage "$data/dat/MzMap01.dat" --record "$tmp/x.demo" --keys /dev/null --ticks 3 >/dev/null; rc=$?
check "--record writes a single stage" '[ $rc = 0 ] && grep -q "^end quit 3$" "$tmp/x.demo"'
"$sim" --stage "$tmp/x.demo" --record "$tmp/y.demo" >/dev/null 2>&1; rc=$?
check "--record needs a stage named MzMapNN.dat" '[ $rc = 64 ]'

# A stage cleared on its last tick, 30000, is lost: the time runs out first.
# Recorded by yuzumaru-sim, the game's --timedemo plays it to the same end.
source "$(dirname "$0")/lib/stages.sh"
papers_in_a_row >"$tmp/papers.txt"
mkdir -p "$tmp/last/dat"
for d in "$data"/*; do [ "$(basename "$d")" = dat ] || ln -s "$d" "$tmp/last/"; done
"$build/yuzumaru-stage" compile "$tmp/papers.txt" "$tmp/last/dat/MzMap01.dat" >/dev/null 2>&1
printf '29964 -\n36 Up\n' >"$tmp/last.keys"
out=$("$sim" --stage "$tmp/last/dat/MzMap01.dat" --keys "$tmp/last.keys" --ticks 30000 --record "$tmp/last.demo")
check "a clear on tick 30000 is lost at the tick limit" '[[ $out == *"\"tick\":30000,"*"\"outcome\":1"*"\"end\":\"tick-limit\""* ]]'
check "the simulator records it lost" 'grep -q "^end lost 30000$" "$tmp/last.demo"'
if [ -x "$build/yuzumaru" ]; then
  out=$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/yuzumaru" --data "$tmp/last" --timedemo "$tmp/last.demo" 2>&1); rc=$?
  check "the game's timedemo plays the simulator's recording to its end" '[ $rc = 0 ] && [[ $out == "timedemo last.demo: 30000 ticks, "* ]]'
fi

[ $fails -eq 0 ] || { echo "$fails failures"; exit 1; }
echo "all demo checks good"
