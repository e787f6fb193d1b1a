#!/usr/bin/env bash
# Builds the libFuzzer targets with clang-14 (AddressSanitizer and
# UndefinedBehaviorSanitizer included) and runs them.
#
#   scripts/fuzz.sh [bmp|stage|demo|play|settings|highscore|stage_text|pack_ini|keyscript|midi_length|commandline|all] [RUNS] [SECONDS]
#
# bmp: the BMP decoder; stage: the stage reader and its refusals; demo: the
# demo reader (what it accepts must write back to the same demo); play: the
# stage reader followed by a few play ticks on every stage it accepts (about
# a thousand times slower per input, so give it fewer runs); settings: the
# settings reader and writer; highscore: the kept high score's reader;
# stage_text, pack_ini, keyscript: the readers of a stage's text form, of a
# pack's pack.ini and of key scripts; midi_length: the tune's length
# reader; commandline: the command line, arguments split at NUL bytes; all:
# every one of them but play. RUNS defaults to 10000000
# executions per target, SECONDS (a wall-clock cap per target) to 3600. The
# run is niced; findings land in build-fuzz/findings/<target>-crash-*, the
# grown corpus in build-fuzz/corpus/<target>. Seeds: the hand-made BMPs of
# fuzz/make_bmp_seeds.py, the game's own pictures, the eight stage files and
# the eight shipped demos the build generates into build-fuzz/data, and the
# files of fuzz/make_text_seeds.py.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
WHICH="${1:-all}"
RUNS="${2:-10000000}"
SECONDS_CAP="${3:-3600}"
B="$ROOT/build-fuzz"

bash "$ROOT/scripts/setup.sh" --with-fuzz
CC=clang-14 CXX=clang++-14 cmake -S "$ROOT" -B "$B" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DYZ_FUZZ=ON -DYZ_TESTS=OFF >/dev/null
targets=()
case "$WHICH" in
  bmp) targets=(fuzz_bmp) ;;
  stage) targets=(fuzz_stage) ;;
  demo) targets=(fuzz_demo) ;;
  play) targets=(fuzz_stage_play) ;;
  settings) targets=(fuzz_settings) ;;
  highscore) targets=(fuzz_highscore) ;;
  stage_text | pack_ini | keyscript | midi_length | commandline) targets=("fuzz_$WHICH") ;;
  all) targets=(fuzz_bmp fuzz_stage fuzz_demo fuzz_settings fuzz_highscore fuzz_stage_text fuzz_pack_ini
    fuzz_keyscript fuzz_midi_length fuzz_commandline) ;;
  *) echo "usage: $0 [bmp|stage|demo|play|settings|highscore|stage_text|pack_ini|keyscript|midi_length|commandline|all] [RUNS] [SECONDS]" >&2; exit 2 ;;
esac
# The game's data, when its generators are part of the tree.
help="$(cmake --build "$B" --target help)"
for data in game-assets game-stages game-demos; do
  if grep -q "^\.\.\. $data\$" <<<"$help"; then
    nice -n 10 cmake --build "$B" -j2 --target "$data" >/dev/null
  fi
done
nice -n 10 cmake --build "$B" -j2 --target "${targets[@]}"

mkdir -p "$B/findings" "$B/corpus/seeds-bmp" "$B/corpus/seeds-stage" "$B/corpus/seeds-demo" \
  "$B/corpus/seeds-settings" "$B/corpus/seeds-highscore" "$B/corpus/seeds-stage_text" "$B/corpus/seeds-keyscript"
python3 "$ROOT/fuzz/make_bmp_seeds.py" "$B/corpus/seeds-bmp"
cp -f "$B"/data/bmp/*.bmp "$B/corpus/seeds-bmp/" 2>/dev/null || true
cp -f "$B"/data/dat/*.dat "$B/corpus/seeds-stage/" 2>/dev/null || true
cp -f "$B"/data/demos/*.demo "$B/corpus/seeds-demo/" 2>/dev/null || true
python3 "$ROOT/fuzz/make_stage_seeds.py" "$B/corpus/seeds-stage"
python3 "$ROOT/fuzz/make_text_seeds.py" "$B/corpus/seeds-settings" "$B/corpus/seeds-highscore"
cp -f "$ROOT"/data/stages/*.txt "$B/corpus/seeds-stage_text/" 2>/dev/null || true
cp -f "$ROOT"/data/stages/keys/*.keys "$B/corpus/seeds-keyscript/" 2>/dev/null || true
python3 "$ROOT/fuzz/make_reader_seeds.py" "$B/corpus/seeds-pack_ini" "$B/corpus/seeds-midi_length" \
  "$B/corpus/seeds-commandline"
cp -f "$B"/data/mid/*.mid "$B/corpus/seeds-midi_length/" 2>/dev/null || true

status=0
for t in "${targets[@]}"; do
  kind="${t#fuzz_}"
  kind="${kind%_play}"
  mkdir -p "$B/corpus/$t"
  # Sheets run to a megabyte; longer inputs only slow the search down, and
  # truncated copies of them still reach every header path.
  maxlen=16384
  [ "$kind" = stage ] && maxlen=4096
  [ "$kind" = demo ] && maxlen=4096
  [ "$kind" = settings ] && maxlen=4096
  [ "$kind" = highscore ] && maxlen=256
  [ "$kind" = stage_text ] && maxlen=4096
  [ "$kind" = pack_ini ] && maxlen=4096
  [ "$kind" = keyscript ] && maxlen=4096
  [ "$kind" = commandline ] && maxlen=1024
  echo "== $t: $RUNS runs, at most ${SECONDS_CAP}s"
  start=$(date +%s)
  if ! nice -n 10 "$B/$t" -runs="$RUNS" -max_total_time="$SECONDS_CAP" -max_len="$maxlen" \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$B/findings/$t-" \
      "$B/corpus/$t" "$B/corpus/seeds-$kind" 2>"$B/$t.log"; then
    status=1
    echo "!! $t found a fault; see $B/$t.log and $B/findings/" >&2
  fi
  end=$(date +%s)
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$B/$t.log" || true
  tail -n 3 "$B/$t.log" | grep -E 'Done|DONE' || true
  echo "   wall time $((end - start)) s"
done
exit $status
