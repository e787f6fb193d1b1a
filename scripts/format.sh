#!/usr/bin/env bash
# Lays out every C and C++ source by .clang-format.
#   scripts/format.sh          rewrite the files in place
#   scripts/format.sh --check  change nothing; fail and name the files that differ
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
CF="${CLANG_FORMAT:-clang-format}"
command -v "$CF" >/dev/null || { echo "format: $CF is missing (scripts/setup.sh installs it)"; exit 2; }
# Only our files: the page's test drivers (tests/web/node_modules) are npm's.
mapfile -t files < <(find src tools tests bench fuzz -path tests/web/node_modules -prune -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print | sort)
if [ "${1:-}" = "--check" ]; then
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  if ! "$CF" --dry-run --Werror "${files[@]}" 2>"$log"; then
    grep -o '^[^:]*:[0-9]*:[0-9]*: error' "$log" | cut -d: -f1 | sort -u | sed 's/^/not formatted: /'
    echo "format check: run 'make format' and commit the result"
    exit 1
  fi
  echo "format check: ${#files[@]} files as .clang-format lays them out"
else
  "$CF" -i "${files[@]}"
fi
