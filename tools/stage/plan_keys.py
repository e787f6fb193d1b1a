#!/usr/bin/env python3
"""Writes a key script that clears a stage, for the recorded clearing runs.

    plan_keys.py BUILD_DIR STAGE.txt OUT.keys --way papers|cake
                 [--opening FILE] [--seeds FIRST LAST]

The player's route is planned on the stage text: the shortest walk (breadth
first over Floor cells, standing dolls counted as blocked) through the papers
in order, or through the Shortcake, the three Tyaki (nearest first) and the
Yunomi. An optional opening (a hand-made key script, e.g. a dash) runs first;
its end position is read back from yuzumaru-sim. Enemies move at random, so
the finished script is played at each seed in turn until one run clears the
stage; that seed is written into the script as "# seed N".
"""
import argparse
import json
import subprocess
import sys
import tempfile
from collections import deque

STEP = [(1, 0), (0, 1), (-1, 0), (0, -1)]
FACINGS = {"right": 0, "down": 1, "left": 2, "up": 3}
FLOORS = ".,:;-~'`"


def parse_stage(path):
    lines = open(path, encoding="utf-8").read().split("\n")
    cells = lines[lines.index("[cells]") + 1:][:16]
    items_at = lines.index("[items]")
    items = lines[items_at + 1:items_at + 17]
    actors = []
    for l in lines[lines.index("[actors]") + 1:]:
        w = l.split()
        if len(w) == 4:
            actors.append((w[0], int(w[1]), int(w[2]), FACINGS.get(w[3], 0)))
    found = {}
    for r in range(16):
        for c in range(16):
            pair = items[r][2 * c:2 * c + 2]
            if pair != "..":
                found[pair] = (c, r)
    return cells, found, actors


def bfs(cells, blocked, start, goal):
    prev = {start: None}
    q = deque([start])
    while q:
        cur = q.popleft()
        if cur == goal:
            break
        for dc, dr in STEP:
            n = (cur[0] + dc, cur[1] + dr)
            if n in prev or not (0 <= n[0] < 16 and 0 <= n[1] < 16):
                continue
            if cells[n[1]][n[0]] not in FLOORS or n in blocked:
                continue
            prev[n] = cur
            q.append(n)
    if goal not in prev:
        return None
    path = []
    while goal is not None:
        path.append(goal)
        goal = prev[goal]
    return path[::-1]


def route_keys(path, facing):
    out = []
    for a, b in zip(path, path[1:]):
        d = STEP.index((b[0] - a[0], b[1] - a[1]))
        turns = (d - facing) % 4
        if turns == 1:
            out.append("1 Right\n4 -")
        elif turns == 3:
            out.append("1 Left\n4 -")
        elif turns == 2:
            out.append("1 Right\n4 -\n1 Right\n4 -")
        facing = d
        out.append("1 Up\n7 -")
    return out, facing


def ticks_of(text):
    return sum(int(l.split()[0]) for l in text.split("\n") if l.strip() and not l.startswith("#"))


def sim(build, dat, keys_text, seed, ticks):
    with tempfile.NamedTemporaryFile("w", suffix=".keys") as f:
        f.write(keys_text)
        f.flush()
        r = subprocess.run([f"{build}/yuzumaru-sim", "--stage", dat, "--keys", f.name,
                            "--seed", str(seed), "--ticks", str(ticks)], capture_output=True, text=True)
    return json.loads(r.stdout.strip().split("\n")[-1])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("stage")
    ap.add_argument("out")
    ap.add_argument("--way", choices=["papers", "cake"], required=True)
    ap.add_argument("--opening")
    ap.add_argument("--seeds", nargs=2, type=int, default=[1, 200])
    args = ap.parse_args()

    name = args.stage.rsplit("/", 1)[-1].replace(".txt", ".dat")
    dat = f"{args.build}/data/dat/{name}"
    cells, items, actors = parse_stage(args.stage)
    opening = open(args.opening).read() if args.opening else ""

    for seed in range(args.seeds[0], args.seeds[1] + 1):
        state = sim(args.build, dat, opening + "\n", seed, ticks_of(opening) or 1)
        p = state["player"]
        # Dolls stand still unless a dash moves them: plan around where they are now.
        blocked = {(a["column"], a["row"]) for a in state["actors"] if a["kind"] == "DummyDoll"}
        pos, facing = (p["column"], p["row"]), p["facing"]
        if args.way == "papers":
            targets = [items[f"P{n}"] for n in range(4)]
        else:
            targets = [items["S0"]]
            rest = [items[f"T{n}"] for n in range(3)]
            cur = targets[0]
            while rest:
                rest.sort(key=lambda t: len(bfs(cells, blocked, cur, t) or range(999)))
                cur = rest.pop(0)
                targets.append(cur)
            targets.append(items["Y0"])
        parts = []
        for t in targets:
            path = bfs(cells, blocked, pos, t)
            if path is None:
                sys.exit(f"no walk from {pos} to {t}")
            keys, facing = route_keys(path, facing)
            parts += keys
            pos = t
        body = opening.rstrip("\n") + ("\n" if opening else "") + "\n".join(parts) + "\n20 -\n"
        ticks = ticks_of(body)
        end = sim(args.build, dat, body, seed, ticks + 20)
        if end["outcome"] == 1:
            with open(args.out, "w") as f:
                f.write(f"# Clears {name} by the {args.way} at a fixed seed; {ticks} ticks.\n")
                f.write(f"# seed {seed}\n")
                f.write(body)
            print(f"{name}: cleared by the {args.way} at seed {seed} in {end['tick']} ticks, "
                  f"life {end['player']['life']}")
            return
    sys.exit(f"{name}: no seed in {args.seeds} clears it")


if __name__ == "__main__":
    main()
