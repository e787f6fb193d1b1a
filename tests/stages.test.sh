#!/usr/bin/env bash
# The eight stages as built: each one decompiles to its source, passes the
# checker, and is cleared by its recorded key script at its recorded seed.
# Then the tool's exit codes on broken files.
#   bash stages.test.sh BUILD_DIR SOURCE_DIR
set -u
build=$1
src=$2
tool=$build/yuzumaru-stage
sim=$build/yuzumaru-sim
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

[ -x "$tool" ] || { echo "FAIL: $tool is missing"; exit 1; }

for n in 01 02 03 04 05 06 07 08; do
  dat=$build/data/dat/MzMap$n.dat
  txt=$src/data/stages/MzMap$n.txt
  keys=$src/data/stages/keys/MzMap$n.keys
  [ -f "$dat" ] || { fail "stage $n: $dat was not built"; continue; }

  "$tool" decompile "$dat" > "$tmp/$n.txt" || fail "stage $n: decompile failed"
  cmp -s "$tmp/$n.txt" "$txt" || fail "stage $n: decompiling the built file does not give the source back"
  "$tool" compile "$tmp/$n.txt" "$tmp/$n.dat" || fail "stage $n: compile failed"
  cmp -s "$tmp/$n.dat" "$dat" || fail "stage $n: compiling the decompiled text does not give the same bytes"
  "$tool" check "$dat" > "$tmp/$n.check" || { cat "$tmp/$n.check"; fail "stage $n: check refuses it"; }

  if [ ! -x "$sim" ]; then
    fail "stage $n: $sim is missing, the clearing run cannot be played"
    continue
  fi
  seed=$(sed -n 's/^# seed \([0-9]*\)$/\1/p' "$keys")
  ticks=$(grep -v '^#' "$keys" | awk 'NF { t += $1 } END { print t + 50 }')
  out=$("$sim" --stage "$dat" --keys "$keys" --seed "$seed" --ticks "$ticks" | tail -n 1)
  case $out in
    *'"outcome":1'*) echo "stage $n: cleared at seed $seed" ;;
    *) fail "stage $n: the recorded run at seed $seed does not clear it: ${out:0:300}" ;;
  esac
done

# --- the tool's refusals --------------------------------------------------------
good=$build/data/dat/MzMap01.dat
if [ -f "$good" ]; then
  # Record 80 is column 0, row 5: a Floor there breaks the wall ring.
  cp "$good" "$tmp/ring.dat"
  printf '\x00\x80' | dd of="$tmp/ring.dat" bs=1 seek=160 conv=notrunc status=none
  "$tool" check "$tmp/ring.dat" > "$tmp/ring.out"; rc=$?
  [ $rc -eq 1 ] || fail "a gap in the wall ring: check exits $rc, not 1"
  grep -q 'column 0, row 5: the wall ring must be all Obstacle' "$tmp/ring.out" || fail "the ring gap is not named: $(cat "$tmp/ring.out")"
  grep -q "the game's own reader refuses the file" "$tmp/ring.out" || fail "check does not run the game's reader: $(cat "$tmp/ring.out")"

  # An actor record cut short after its kind byte.
  head -c 1026 "$good" > "$tmp/cut.dat"
  "$tool" check "$tmp/cut.dat" > "$tmp/cut.out"; rc=$?
  [ $rc -eq 1 ] && grep -q 'cut short' "$tmp/cut.out" || fail "a cut record: exit $rc, $(cat "$tmp/cut.out")"
  "$tool" decompile "$tmp/cut.dat" > /dev/null 2>&1 && fail "decompile accepts a cut record"

  # A text with a bad cell character: compile and check refuse it, naming the line.
  "$tool" decompile "$good" | awk 'prev == "[cells]" { $0 = substr($0, 1, 5) "@" substr($0, 7) } { print; prev = $0 }' > "$tmp/bad.txt"
  "$tool" compile "$tmp/bad.txt" "$tmp/bad.dat" 2> "$tmp/bad.err" && fail "compile accepts a bad cell character"
  grep -q "line [0-9]*: column 5, row 0: '@'" "$tmp/bad.err" || fail "bad character not named: $(cat "$tmp/bad.err")"
  [ -e "$tmp/bad.dat" ] && fail "compile wrote a file for a bad source"
  "$tool" check "$tmp/bad.txt" > /dev/null 2>&1 && fail "check accepts a bad text"
fi
"$tool" > /dev/null 2>&1; rc=$?
[ $rc -eq 2 ] || fail "no arguments: exit $rc, not 2"
"$tool" check "$tmp/does-not-exist.dat" > /dev/null 2>&1 && fail "check accepts a missing file"

if [ $fails -ne 0 ]; then
  echo "$fails failures"
  exit 1
fi
echo "all stages good"
