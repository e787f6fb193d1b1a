#!/usr/bin/env bash
# The long soak: the eight shipped stages played with random key scripts
# under the sanitizer build, the world checked after every tick.
#
#   scripts/soak.sh [TICKS_PER_STAGE] [SEED] [BUILD_DIR]
#
# Defaults: 125000 ticks per stage (1,000,000 in all), seed 1, build-asan.
# Stage n plays seed + n; a failure names stage, seed and tick, and replays
# with the same arguments. Runs niced, with a two-hour limit.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
TICKS="${1:-125000}"
SEED="${2:-1}"
B="${3:-$ROOT/build-asan}"
cmake -S "$ROOT" -B "$B" -DCMAKE_BUILD_TYPE=Debug -DYZ_SANITIZE=ON >/dev/null
nice -n 10 cmake --build "$B" -j 2 --target test_soak_short
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
start=$(date +%s)
(cd "$B" && YZ_SOAK_TICKS="$TICKS" YZ_SOAK_SEED="$SEED" timeout 7200 nice -n 10 ./tests/test_soak_short)
end=$(date +%s)
echo "soak: $((TICKS * 8)) ticks in $((end - start)) s"
