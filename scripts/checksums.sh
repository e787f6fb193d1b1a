#!/usr/bin/env bash
# dist/SHA256SUMS over every other file in dist/, made again by each
# packaging script so that it always covers all of them.
set -euo pipefail
DIST="$(cd "$(dirname "$0")/.." && pwd)/dist"
cd "$DIST"
find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%f\n' | LC_ALL=C sort | xargs -r sha256sum >SHA256SUMS
