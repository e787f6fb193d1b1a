#!/usr/bin/env bash
# The long soak: the eight shipped stages played with random key scripts
# under the sanitizer build, the world checked after every tick.
#
#   scripts/soak.sh [TICKS_PER_STAGE] [SEED] [BUILD_DIR]
#
# Defaults: 125000 ticks per stage (1,000,000 in all), seed 1, build-asan.
# Stage n plays seed + n; a failure names stage, seed and tick, and replays
# with the same arguments. Then the walled rooms of enemy lines, many more
# rounds than the normal test run plays (YZ_SOAK_ROOMS, default 20000; a
# failure names the round, and YZ_SOAK_ROOMS_SEED, default 12, replays it).
# Runs niced, with a two-hour limit each.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
TICKS="${1:-125000}"
SEED="${2:-1}"
B="${3:-$ROOT/build-asan}"
cmake -S "$ROOT" -B "$B" -DCMAKE_BUILD_TYPE=Debug -DYZ_SANITIZE=ON >/dev/null
nice -n 10 cmake --build "$B" -j 2 --target yuzumaru-tests
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
start=$(date +%s)
(cd "$B" && YZ_SOAK_TICKS="$TICKS" YZ_SOAK_SEED="$SEED" timeout 7200 nice -n 10 ./tests/yuzumaru-tests --gtest_filter='SoakShippedStages.*')
end=$(date +%s)
echo "soak: $((TICKS * 8)) ticks in $((end - start)) s"
start=$(date +%s)
(cd "$B" && YZ_SOAK_ROOMS="${YZ_SOAK_ROOMS:-20000}" timeout 7200 nice -n 10 ./tests/yuzumaru-tests \
  --gtest_filter=Soak.DashesIntoWalledRoomsOfLines)
end=$(date +%s)
echo "soak: ${YZ_SOAK_ROOMS:-20000} rooms in $((end - start)) s"
