#!/usr/bin/env bash
# The benchmark program, every benchmark once and briefly, and the renderer's
# table (scripts/bench-renderer.sh) from one short pass: a smoke, not a
# timing, so that neither can stop building or running unseen. The figures
# themselves come from `make bench` and the scripts on a quiet machine.
#   tests/bench.test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
B="$(cd "$1" && pwd)"
S="$(cd "$2" && pwd)"
if [ ! -x "$B/yuzumaru-bench" ]; then
  echo "skipped: this build was configured without -DYZ_BENCH=ON"
  exit 77
fi
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
"$B/yuzumaru-bench" --benchmark_min_time=0.001 --benchmark_format=console >"$out" 2>&1 || {
  cat "$out"
  echo "FAIL: the benchmark program failed"
  exit 1
}
if grep -E "ERROR OCCURRED|error" "$out"; then
  echo "FAIL: a benchmark reported an error"
  exit 1
fi
n=$(grep -c "^BM_" "$out" || true)
echo "ok: $n benchmarks ran once each"
[ "$n" -gt 0 ] || { cat "$out"; echo "FAIL: no benchmark ran"; exit 1; }

table="$(BENCH_BUILD="$B" BENCH_ARGS=--benchmark_min_time=0.001 bash "$S/scripts/bench-renderer.sh" 1)"
echo "$table"
for row in "frame \`memcpy\`" "play tick, busiest stage, changes only" "play tick, sixteen enemies, whole frame"; do
  grep -qF "| $row |" <<<"$table" || { echo "FAIL: the renderer's table has no row \"$row\""; exit 1; }
done
echo "ok: the renderer's table has its rows"
