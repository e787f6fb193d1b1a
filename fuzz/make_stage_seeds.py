#!/usr/bin/env python3
"""Writes a few small stage files as starting points for the stage fuzz
target: a plain playable stage, one with every kind of enemy and item, and
the borderline files the reader must refuse or accept (an empty actor
section, a record cut short, a bad facing, a second player)."""
import os
import sys

FLOOR, OBSTACLE = 0x80, 0x90
PLAYER = 0x01
ENEMIES = [0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x7F]
SHORTCAKE, TYAKI, YUNOMI, PAPER, SCORE = 0xC0, 0xC1, 0xC2, 0xD0, 0xE0


def stage(items=(), actors=(), pillars=()):
    cells = bytearray()
    for row in range(16):
        for col in range(16):
            ring = row in (0, 15) or col in (0, 15)
            if ring or (col, row) in pillars:
                cells += bytes([(col + row) % 48, OBSTACLE])
            else:
                cells += bytes([(col * row) % 8, FLOOR])
    item = bytearray(512)
    for kind, index, col, row in items:
        item[(row * 16 + col) * 2] = index
        item[(row * 16 + col) * 2 + 1] = kind
    act = bytearray()
    for kind, col, row, facing in actors:
        act += bytes([0, kind, col & 255, row & 255, facing & 255])
    return bytes(cells + item + act)


SPECIALS = [(TYAKI, 0, 2, 2), (TYAKI, 1, 12, 2), (TYAKI, 2, 2, 12), (YUNOMI, 0, 12, 12)]


def main(out):
    os.makedirs(out, exist_ok=True)
    plain = stage(SPECIALS, [(PLAYER, 7, 7, 0)])
    busy_items = SPECIALS + [(SHORTCAKE, 1, 7, 2), (PAPER, 0, 4, 4), (PAPER, 1, 10, 4), (PAPER, 2, 4, 10),
                             (PAPER, 3, 10, 10), (SCORE, 9, 8, 8)]
    busy_actors = [(PLAYER, 7, 7, 1)] + [(k, 2 + 2 * i % 12, 3 + i, i % 4) for i, k in enumerate(ENEMIES)]
    seeds = {
        "plain.dat": plain,
        "busy.dat": stage(busy_items, busy_actors, pillars={(5, 5), (9, 9), (5, 9), (9, 5)}),
        "no_actors.dat": plain[:1024],
        "cut_record.dat": plain[:1024] + bytes([0, PLAYER, 7]),
        "bad_facing.dat": plain[:1024] + bytes([0, PLAYER, 7, 7, 4]),
        "two_players.dat": plain + bytes([0, PLAYER, 8, 8, 0]),
        "outside.dat": stage(SPECIALS, [(PLAYER, 0, 0, 0)]),
    }
    for name, data in seeds.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "corpus-stage")
