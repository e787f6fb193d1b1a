#!/usr/bin/env bash
# Fails when a file includes from a layer above its own. The layers, lowest
# first: platform, graphics, objects, stage, characters, enemies, shell, tools.
# A file may include from its own layer or any lower one; src/main.cpp and
# everything under tools/ sit at the top. Tests, benchmarks and fuzz targets
# may include anything.
#
# The game's world is still one knot: the stage holds the actors, items react
# to the player, the status bar reads the world. Those upward includes that
# exist today are listed in scripts/layers.allow ("file include" a line); the
# check fails on any other upward include, and on a listed one that is gone,
# so the list can only shrink.
#
#   scripts/check-layers.sh [ROOT]
set -euo pipefail
ROOT="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$ROOT"
layers=(platform graphics objects stage characters enemies shell tools)
rank() {
  local i
  for i in "${!layers[@]}"; do
    if [ "${layers[$i]}" = "$1" ]; then echo "$i"; return; fi
  done
  echo -1
}
top=$(rank tools)
allow="$ROOT/scripts/layers.allow"
declare -A allowed=() seen=()
if [ -f "$allow" ]; then
  while read -r f i _; do
    case $f in '' | '#'*) continue ;; esac
    allowed["$f $i"]=1
  done < "$allow"
fi
bad=0
while IFS= read -r file; do
  case $file in
    src/main.cpp | tools/*) own=$top ;;
    src/*/*) own=$(rank "$(echo "$file" | cut -d/ -f2)") ;;
    *) continue ;;
  esac
  [ "$own" -ge 0 ] || { echo "$file: not in any layer"; bad=1; continue; }
  while IFS=: read -r line inc; do
    inc=${inc#*\"}
    inc=${inc%%\"*}
    target=$(rank "${inc%%/*}")
    [ "$target" -ge 0 ] || continue  # a file of its own folder, or not ours
    if [ "$target" -gt "$own" ] && [ -n "${allowed["$file $inc"]:-}" ]; then
      seen["$file $inc"]=1
    elif [ "$target" -gt "$own" ]; then
      echo "$file:$line: includes $inc, a layer above its own (${layers[$own]})"
      bad=1
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
done < <(find src tools -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) | sort)
for k in "${!allowed[@]}"; do
  if [ -z "${seen[$k]:-}" ]; then
    echo "scripts/layers.allow: '$k' is no longer included; take the line out"
    bad=1
  fi
done
if [ "$bad" -ne 0 ]; then
  echo "layer check: some files include from a layer above their own (see docs/HACKING.md)"
  exit 1
fi
echo "layer check: every include points to the same layer or a lower one"
