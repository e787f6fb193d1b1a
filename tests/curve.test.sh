#!/usr/bin/env bash
# The difficulty tool on one shipped stage and one seed: both players play to
# an end and the table comes out; what they score is a measurement for the
# stage notes, not something to hold the stages to. Then its refusals.
#   bash curve.test.sh BUILD_DIR SOURCE_DIR
set -u
build=$1
tool=$build/yuzumaru-curve
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

[ -x "$tool" ] || { echo "FAIL: $tool is missing"; exit 1; }

out=$("$tool" --seeds 1 --way papers "$build/data/dat/MzMap01.dat"); rc=$?
[ $rc -eq 0 ] || fail "one seed of stage 1: exit $rc"
echo "$out" | grep -q '^| stage | way | careless | careful |$' || fail "no table head: $out"
echo "$out" | grep -Eq '^\| MzMap01\.dat \| papers \| [01]/1 \| [01]/1 \|$' || fail "no row for stage 1: $out"

# The cake way of the same stage, careless only.
out=$("$tool" --seeds 1 --way cake --player careless "$build/data/dat/MzMap01.dat")
echo "$out" | grep -Eq '^\| MzMap01\.dat \| cake \| [01]/1 \|$' || fail "no cake row: $out"

"$tool" > /dev/null 2>&1; rc=$?
[ $rc -eq 64 ] || fail "no stage: exit $rc, not 64"
"$tool" --way sideways "$build/data/dat/MzMap01.dat" > /dev/null 2>&1; rc=$?
[ $rc -eq 64 ] || fail "a bad way: exit $rc, not 64"
"$tool" --seeds 1 /does/not/exist.dat > /dev/null 2>&1; rc=$?
[ $rc -eq 2 ] || fail "a missing stage: exit $rc, not 2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
head -c 1026 "$build/data/dat/MzMap01.dat" > "$tmp/cut.dat"
"$tool" --seeds 1 "$tmp/cut.dat" > /dev/null 2>&1; rc=$?
[ $rc -eq 2 ] || fail "a stage the game refuses: exit $rc, not 2"

if [ $fails -ne 0 ]; then
  echo "$fails failures"
  exit 1
fi
echo "curve tool good"
