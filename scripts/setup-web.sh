#!/usr/bin/env bash
# Installs what the browser build and its tests need on top of scripts/setup.sh:
# Debian's Emscripten, Chromium to run the page headless, the font subsetter,
# the OGG encoder and the tools that unpack Debian source packages (only what
# is missing); then puppeteer-core, from the npm registry, into the tests'
# own git-ignored node_modules, at the versions of the committed lock file.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
PKGS=(emscripten chromium fonttools vorbis-tools dpkg-dev zip unzip)
missing=()
for p in "${PKGS[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ ! -f "$ROOT/tests/web/node_modules/puppeteer-core/package.json" ]; then
  (cd "$ROOT/tests/web" && npm ci --no-audit --no-fund --silent)
fi
