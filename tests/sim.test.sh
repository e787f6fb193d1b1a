#!/usr/bin/env bash
# Short key scripts against yuzumaru-sim: walking, a crush, a cleared stage,
# traces, frames and the exit codes.
set -u
BUILD=$1
SIM=$BUILD/yuzumaru-sim
[ -x "$SIM" ] || { echo "yuzumaru-sim not built"; exit 1; }
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
source "$(dirname "$0")/lib/checks.sh"

# Stage file: open floor in a wall ring; extra walls "c,r"; items "kind,index,c,r"
# (kind in hex); actors "kind,c,r,facing". The Tyaki and Yunomi lie in row 12.
make_stage() {  # file, walls, items, actors
  local file=$1 walls=" $2 " items="$3 c1,0,10,12 c1,1,11,12 c1,2,12,12 c2,0,13,12" actors=$4
  declare -A item
  for i in $items; do IFS=, read -r k x c r <<<"$i"; item[$c,$r]="$x $k"; done
  {
    for r in $(seq 0 15); do for c in $(seq 0 15); do
      if [ "$r" = 0 ] || [ "$r" = 15 ] || [ "$c" = 0 ] || [ "$c" = 15 ] || [[ $walls == *" $c,$r "* ]]; then
        printf '\x00\x90'
      else
        printf '\x00\x80'
      fi
    done; done
    for r in $(seq 0 15); do for c in $(seq 0 15); do
      if [ -n "${item[$c,$r]:-}" ]; then
        set -- ${item[$c,$r]}
        printf "\\x$(printf %02x "$1")\\x$2"
      else
        printf '\x00\x00'
      fi
    done; done
    for a in $actors; do
      IFS=, read -r k c r f <<<"$a"
      printf "\\x00\\x$k\\x$(printf %02x "$c")\\x$(printf %02x "$r")\\x$(printf %02x "$f")"
    done
  } >"$file"
}
field() { grep -o "\"$1\":[^,}]*" | head -n "${2:-1}" | tail -n 1 | cut -d: -f2; }

# A walk: one cell east in 8 ticks, eased.
make_stage "$T/walk.dat" "" "" "01,2,2,0"
printf '# one tap of X\n1 X\n' >"$T/walk.keys"
out=$("$SIM" --stage "$T/walk.dat" --keys "$T/walk.keys" --ticks 8 --trace)
check "trace has one line per tick and a final line" '[ "$(printf "%s\n" "$out" | wc -l)" = 9 ]'
xs=$(printf '%s\n' "$out" | head -n 8 | grep -o '"player":{[^}]*' | grep -o '"x":[0-9]*' | cut -d: -f2 | tr '\n' ' ')
check "walk pixels 68 74 79 83 87 91 94 96" '[ "$xs" = "68 74 79 83 87 91 94 96 " ]'
last=$(printf '%s\n' "$out" | tail -n 1)
check "walk ends idle on column 3" '[[ $last == *"\"column\":3,\"row\":2,\"x\":96"*"\"state\":\"Idle\""* ]]'
check "final line says why it stopped" '[[ $last == *"\"end\":\"ticks\""* ]]'

# A dash into a doll with a wall right behind it.
make_stage "$T/crush.dat" "4,5" "" "01,1,5,0 7f,3,5,1"
printf '6 Z\n' >"$T/crush.keys"
out=$("$SIM" --stage "$T/crush.dat" --keys "$T/crush.keys" --ticks 20)
check "crushed doll adds its crush value" '[ "$(printf "%s" "$out" | field spawn_points)" = 2 ]'
check "crushed doll is dizzy" '[[ $out == *"\"kind\":\"DummyDoll\",\"column\":3,\"row\":5"*"\"state\":\"Dizzy\""* ]]'
check "nobody dashes any more" '[[ $out == *"\"dasher\":null"* ]]'

# Four papers in order clear the stage; the run stops in that tick.
make_stage "$T/papers.dat" "" "d0,0,3,3 d0,1,4,3 d0,2,5,3 d0,3,6,3" "01,2,3,0"
printf '40 X\n' >"$T/papers.keys"
out=$("$SIM" --stage "$T/papers.dat" --keys "$T/papers.keys" --ticks 500 --frame "$T/last.bmp")
check "fourth paper clears the stage" '[ "$(printf "%s" "$out" | field outcome)" = 1 ]'
check "stops in the clearing tick" '[ "$(printf "%s" "$out" | field tick)" -lt 40 ]'
check "score of four papers" '[ "$(printf "%s" "$out" | field score)" = 2000 ]'
check "no items left but the hidden specials" '[[ $out == *"\"items\":[]"* ]]'
check "frame written as BMP" '[ "$(head -c 2 "$T/last.bmp")" = BM ]'

# The same seed gives the same run.
make_stage "$T/seed.dat" "" "" "01,2,2,0 14,8,8,1 10,4,10,0"
a=$("$SIM" --stage "$T/seed.dat" --ticks 300 --seed 7)
b=$("$SIM" --stage "$T/seed.dat" --ticks 300 --seed 7)
check "runs repeat with a seed" '[ "$a" = "$b" ]'

# Exit codes.
"$SIM" --stage "$T/none.dat" >/dev/null 2>"$T/err"; rc=$?
check "missing stage exits 2" '[ $rc = 2 ]'
check "with the open error text" 'grep -q "ファイルオープンエラーが発生しました。" "$T/err"'
head -c 1028 "$T/walk.dat" >"$T/short.dat"
"$SIM" --stage "$T/short.dat" >/dev/null 2>"$T/err"; rc=$?
check "short stage exits 2" '[ $rc = 2 ]'
check "with the read error text" 'grep -q "ファイル読み込みエラーが発生しました。" "$T/err"'
make_stage "$T/noplayer.dat" "" "" "7f,5,5,0"
"$SIM" --stage "$T/noplayer.dat" >/dev/null 2>&1; rc=$?
check "stage without a player exits 2" '[ $rc = 2 ]'
"$SIM" >/dev/null 2>&1; rc=$?
check "no stage argument exits 64" '[ $rc = 64 ]'
"$SIM" --stage "$T/walk.dat" --ticks many >/dev/null 2>&1; rc=$?
check "bad tick count exits 64" '[ $rc = 64 ]'
printf '3 Up+Jump\n' >"$T/bad.keys"
"$SIM" --stage "$T/walk.dat" --keys "$T/bad.keys" >/dev/null 2>&1; rc=$?
check "unknown key name exits 64" '[ $rc = 64 ]'
# --help answers on standard output with status 0, for both tools.
for tool in yuzumaru-sim yuzumaru-stage; do
  "$BUILD/$tool" --help >"$T/help" 2>"$T/help-err"; rc=$?
  check "$tool --help exits 0" '[ $rc = 0 ]'
  check "$tool --help prints its usage" 'grep -q "^usage: $tool" "$T/help"'
  check "$tool --help is quiet on stderr" '[ ! -s "$T/help-err" ]'
done

exit $((fails > 0))
