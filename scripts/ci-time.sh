#!/usr/bin/env bash
# CI's time, stage by stage, as CI meets it: .ci/run in a fresh clone of HEAD
# in a temporary folder, and the table of stage times it prints.
#
#   scripts/ci-time.sh warm   # with the caches as they are
#   scripts/ci-time.sh cold   # with every cache moved aside first: ccache,
#                             # the Windows and browser libraries, npm's
#
# The packages stay installed either way (scripts/setup*.sh install what is
# missing; that cost is the machine's, not the run's). A cold run leaves new
# caches behind, built by the run itself; the ones moved aside are kept in
# ~/.cache/ci-time-aside-DATE (delete them, or move them back by hand).
# Measure on a quiet machine: the table is only as good as the machine is idle.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
MODE="${1:-warm}"
case "$MODE" in warm | cold) ;; *)
  echo "usage: scripts/ci-time.sh warm|cold" >&2
  exit 64
  ;;
esac
CACHE="${XDG_CACHE_HOME:-$HOME/.cache}"
if [ "$MODE" = cold ]; then
  aside="$CACHE/ci-time-aside-$(date +%Y%m%d-%H%M%S)"
  mkdir -p "$aside"
  for d in "${CCACHE_DIR:-$CACHE/ccache}" "$CACHE/yuzumaru-windows-deps" "$CACHE/yuzumaru-web-deps" "$HOME/.npm/_cacache"; do
    [ -e "$d" ] && mv "$d" "$aside/$(basename "$d")"
  done
  echo "ci-time: caches moved aside to $aside" >&2
fi
clone="$(mktemp -d /tmp/yuzumaru-ci.XXXXXX)"
git clone -q "$ROOT" "$clone/yuzumaru"
log="/tmp/ci-time-$MODE-$(date +%Y%m%d-%H%M%S).log"
# The clone's builds take gigabytes: only the log is kept.
trap 'rm -rf "$clone"' EXIT
echo "ci-time: $MODE run of $(git -C "$ROOT" rev-parse --short HEAD) in $clone, log in $log" >&2
echo "ci-time: load before: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
rc=0
(cd "$clone/yuzumaru" && CI=true bash .ci/run) >"$log" 2>&1 </dev/null || rc=$?
echo "ci-time: load after: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
sed -n '/^ci stage times/,$p' "$log"
echo "ci-time: .ci/run exited $rc" >&2
exit $rc
