#!/usr/bin/env bash
# yuzumaru-sim.exe under Wine against the Linux yuzumaru-sim: the recorded
# clearing runs of stages 1 and 8 give the same JSON bytes, tick by tick for
# stage 1.
#   sim.test.sh WINDOWS_BUILD SOURCE_DIR LINUX_BUILD EMULATOR...
set -u
win=$1 src=$2 linux=$3
shift 3
emulator=("$@")
[ -x "$linux/yuzumaru-sim" ] || { echo "FAIL: the Linux simulator $linux/yuzumaru-sim is missing (make build)"; exit 1; }
[ -f "$win/yuzumaru-sim.exe" ] || { echo "FAIL: $win/yuzumaru-sim.exe is missing"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fails=0
for n in 01 08; do
  keys=$src/data/stages/keys/MzMap$n.keys
  seed=$(sed -n 's/^# seed \([0-9]*\)$/\1/p' "$keys")
  ticks=$(grep -v '^#' "$keys" | awk 'NF { t += $1 } END { print t + 50 }')
  args=(--stage "$linux/data/dat/MzMap$n.dat" --keys "$keys" --seed "$seed" --ticks "$ticks")
  [ "$n" = 01 ] && args+=(--trace)
  "$linux/yuzumaru-sim" "${args[@]}" >"$tmp/linux-$n.json" || { echo "FAIL: stage $n: the Linux run failed"; fails=$((fails + 1)); continue; }
  (cd "$win" && "${emulator[@]}" ./yuzumaru-sim.exe "${args[@]}") >"$tmp/windows-$n.json" ||
    { echo "FAIL: stage $n: the Windows run failed"; fails=$((fails + 1)); continue; }
  grep -q '"outcome":1' "$tmp/linux-$n.json" || { echo "FAIL: stage $n: the run does not clear the stage"; fails=$((fails + 1)); }
  if cmp "$tmp/linux-$n.json" "$tmp/windows-$n.json"; then
    echo "ok   stage $n: $(wc -c <"$tmp/linux-$n.json") bytes, $(wc -l <"$tmp/linux-$n.json") lines, the same on both"
  else
    echo "FAIL: stage $n: the Windows simulator's JSON differs from the Linux one"
    fails=$((fails + 1))
  fi
done
exit $((fails > 0))
