#!/usr/bin/env bash
# scripts/measure.sh (`make measure`) once through, briefly, on this build:
# one start, two seconds of play, two of the tick clock. A smoke, not a
# timing: the script's figures come from a quiet machine and a full run; this
# only keeps the script and the program it times from drifting apart.
#   tests/e2e_measure.test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
B="$(cd "$1" && pwd)"
S="$(cd "$2" && pwd)"
if [ ! -x "$B/yuzumaru-tickclock" ]; then
  echo "skipped: this build was configured without -DYZ_BENCH=ON"
  exit 77
fi
out="$(NO_BUILD=1 STARTS=1 PLAY_SECONDS=2 DRIFT_SECONDS=2 timeout 300 bash "$S/scripts/measure.sh" "$B" 2>&1)"
rc=$?
echo "$out"
fails=0
expect() {  # a line the run must print
  if grep -qE "$1" <<<"$out"; then echo "ok   $2"; else echo "FAIL $2"; fails=$((fails + 1)); fi
}
expect '^median: first title frame after [0-9.]+ ms' "start-up timed"
expect '^CPU: .* % of one core' "CPU over play measured"
expect '^peak memory: [0-9]+ kB' "peak memory read"
expect 'close box during play: exit status 0' "the close box ends the game with status 0"
expect 'still running after the stage start: yes' "no audio device"
expect 'still running in play: yes' "no WAVE files"
if grep -q FAILED <<<"$out"; then echo "FAIL the run printed FAILED"; fails=$((fails + 1)); fi
[ $rc = 0 ] || { echo "FAIL measure.sh exited $rc"; fails=$((fails + 1)); }
exit $((fails > 0))
