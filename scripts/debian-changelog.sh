#!/usr/bin/env bash
# Writes the package's changelog in Debian's form from CHANGELOG.md: one entry
# per release, newest first, its lines the release's items.
#   scripts/debian-changelog.sh CHANGELOG.md VERSION OUT
set -euo pipefail
in=$1 version=$2 out=$3
maintainer="The Yuzumaru developers <yuzumaru@example.org>"
awk -v version="$version" -v who="$maintainer" '
  function flush() {
    if (ver == "") return
    printf "yuzumaru (%s) unstable; urgency=medium\n\n", ver
    printf "%s", items
    cmd = "LC_ALL=C date -u -d \"" day " 12:00\" \"+%a, %d %b %Y %H:%M:%S +0000\""
    cmd | getline when; close(cmd)
    printf "\n -- %s  %s\n\n", who, when
    ver = ""; items = ""
  }
  /^## \[[0-9]+\.[0-9]+\.[0-9]+\] - [0-9-]+$/ {
    flush()
    ver = substr($2, 2, length($2) - 2); day = $4; next
  }
  /^## / { flush(); ver = ""; next }
  ver != "" && /^- / { items = items "  * " substr($0, 3) "\n"; next }
  ver != "" && /^  [^ ]/ && items != "" { items = items "   " substr($0, 2) "\n"; next }
  END { flush() }
' "$in" >"$out"
# The version being packed leads, even before CHANGELOG.md has dated it.
if ! head -n 1 "$out" | grep -q "^yuzumaru ($version) "; then
  { printf 'yuzumaru (%s) unstable; urgency=medium\n\n  * Built from the development tree.\n\n -- %s  %s\n\n' \
      "$version" "$maintainer" "$(LC_ALL=C date -u '+%a, %d %b %Y %H:%M:%S +0000')"; cat "$out"; } >"$out.new"
  mv "$out.new" "$out"
fi
