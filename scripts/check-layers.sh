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
# It also fails on an include circle among the files of one folder: a file
# and its header count as one piece, and no piece may need, through the
# includes of its folder, a piece that needs it back. (Circles across
# folders go upward somewhere, which the layer rule above already finds.)
# A circle allowed for now is named in `allowed_circles` below.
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

# Circles allowed for now, each its pieces in order, one to a line.
allowed_circles=(
)
if ! python3 - "$ROOT" "${allowed_circles[@]}" <<'PY'
import os, re, sys, collections
root = sys.argv[1]
allowed = set(sys.argv[2:])
inc_re = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
files = []
for top in ("src", "tools"):
    for d, _, fs in os.walk(os.path.join(root, top)):
        for f in fs:
            if f.endswith((".cpp", ".h", ".c")):
                files.append(os.path.relpath(os.path.join(d, f), root))
def module(path):
    return os.path.splitext(path)[0]
def resolve(file, inc):
    for cand in (os.path.join("src", inc), os.path.join(os.path.dirname(file), inc)):
        if os.path.exists(os.path.join(root, cand)):
            return os.path.normpath(cand)
    return None
graph = collections.defaultdict(set)
for f in sorted(files):
    with open(os.path.join(root, f), encoding="utf-8", errors="replace") as h:
        for line in h:
            m = inc_re.match(line)
            if not m: continue
            t = resolve(f, m.group(1))
            if not t or os.path.dirname(t) != os.path.dirname(f): continue
            a, b = module(f), module(t)
            if a != b: graph[a].add(b)
# Tarjan's strongly connected components
index = {}; low = {}; stack = []; on = set(); sccs = []; n = [0]
sys.setrecursionlimit(10000)
def visit(v):
    index[v] = low[v] = n[0]; n[0] += 1; stack.append(v); on.add(v)
    for w in sorted(graph[v]):
        if w not in index:
            visit(w); low[v] = min(low[v], low[w])
        elif w in on:
            low[v] = min(low[v], index[w])
    if low[v] == index[v]:
        comp = []
        while True:
            w = stack.pop(); on.discard(w); comp.append(w)
            if w == v: break
        if len(comp) > 1: sccs.append(sorted(comp))
for v in sorted(set(graph) | {w for s in graph.values() for w in s}):
    if v not in index: visit(v)
bad = 0
for comp in sccs:
    name = " ".join(comp)
    if name in allowed:
        print("allowed circle: " + name, file=sys.stderr); continue
    print("include circle: " + " ".join(c + "" for c in comp))
    bad = 1
sys.exit(bad)
PY
then
  echo "layer check: files of one folder include each other in a circle (see docs/HACKING.md)"
  exit 1
fi
echo "layer check: every include points to the same layer or a lower one"
