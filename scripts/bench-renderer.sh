#!/usr/bin/env bash
# The renderer's figures against their goals, as table rows for
# docs/PERFORMANCE.md: the bare frame copy, a sprite against SDL's RLE
# colour-key blit, and the play tick composed whole (the reference) and
# changes only, on the busiest shipped stage and on the sixteen-enemy stage.
# All in one run of the benchmark program, repeated; each row gives the
# median CPU time, the spread (lowest to highest) and the load average.
#
#   scripts/bench-renderer.sh [REPETITIONS]   (default 9)
#   BENCH_BUILD=build BENCH_ARGS=--benchmark_min_time=0.01 scripts/bench-renderer.sh 1
#
# A goal counts only on a quiet machine: look at the load average printed.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
REPS="${1:-9}"
# BENCH_BUILD names a folder already built with -DYZ_BENCH=ON (the brief run
# in the test suite); by default build-bench is configured and built here.
B="${BENCH_BUILD:-$ROOT/build-bench}"
if [ -z "${BENCH_BUILD:-}" ]; then
  cmake -S "$ROOT" -B "$B" -DCMAKE_BUILD_TYPE=Release -DYZ_BENCH=ON >/dev/null
  cmake --build "$B" -j "$(nproc)" --target yuzumaru-bench >/dev/null
fi
OUT="$(mktemp)"
trap 'rm -f "$OUT"' EXIT
LOAD_BEFORE="$(cut -d' ' -f1-3 /proc/loadavg)"
"$B/yuzumaru-bench" --benchmark_filter='BM_FrameMemcpy|BM_DrawPicture/|BM_SdlBlitRleColourKey|BM_PlayTick' \
  --benchmark_repetitions="$REPS" --benchmark_format=json ${BENCH_ARGS:-} >"$OUT" 2>/dev/null
LOAD_AFTER="$(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$OUT" "$REPS" "$LOAD_BEFORE" "$LOAD_AFTER" <<'PY'
import json, statistics, sys
data = json.load(open(sys.argv[1]))
runs = {}
for b in data["benchmarks"]:
    if b.get("run_type") != "iteration":
        continue
    runs.setdefault(b["run_name"], []).append(b["cpu_time"] * {"ns": 1, "us": 1e3, "ms": 1e6}[b["time_unit"]])
med = {k: statistics.median(v) for k, v in runs.items()}
memcpy = med.get("BM_FrameMemcpy")
sdl = med.get("BM_SdlBlitRleColourKey/padded:0")
sdlPadded = med.get("BM_SdlBlitRleColourKey/padded:1")
names = {
    "BM_FrameMemcpy": "frame `memcpy`",
    "BM_DrawPicture/kernel:1": "`DrawPicture` 32 x 48, wide masked stores",
    "BM_DrawPicture/kernel:2": "`DrawPicture` 32 x 48, AVX2 masked stores (Intel without AVX-512)",
    "BM_DrawPicture/kernel:0": "`DrawPicture` 32 x 48, fixed copies (other processors)",
    "BM_SdlBlitRleColourKey/padded:0": "SDL RLE colour-key blit, SDL's own surface",
    "BM_SdlBlitRleColourKey/padded:1": "SDL RLE colour-key blit, rows padded as the frame's",
    "BM_PlayTick/stage:0/changes:0": "play tick, busiest stage, whole frame",
    "BM_PlayTick/stage:0/changes:1": "play tick, busiest stage, changes only",
    "BM_PlayTick/stage:1/changes:0": "play tick, sixteen enemies, whole frame",
    "BM_PlayTick/stage:1/changes:1": "play tick, sixteen enemies, changes only",
}
print(f"load average {sys.argv[3]} before, {sys.argv[4]} after; {sys.argv[2]} repetitions, CPU time")
print("| benchmark | median | spread (min-max) | against |")
print("|---|---|---|---|")
for key, label in names.items():
    if key not in runs:
        continue
    v = runs[key]
    unit = lambda t: f"{t/1000:.2f} µs" if t >= 1000 else f"{t:.0f} ns"
    against = ""
    if key.startswith("BM_PlayTick") and memcpy:
        against = f"{med[key]/memcpy:.2f}x memcpy"
    elif key.startswith("BM_DrawPicture") and sdl:
        against = f"{med[key]/sdl:.2f}x SDL blit"
        if sdlPadded:
            against += f" ({med[key]/sdlPadded:.2f}x on padded rows)"
    print(f"| {label} | {unit(med[key])} | {unit(min(v))}-{unit(max(v))} | {against} |")
PY
