#!/usr/bin/env python3
"""Writes a handful of small BMP files, one per layout the decoder reads, as
starting points for the BMP fuzz target: 1, 4 and 8 bits with colour tables,
24 bits bottom-up and top-down, 32 bits with BI_BITFIELDS masks (in a V4
header and after a plain one), and the old 12-byte core header."""
import os
import struct
import sys


def row_bytes(width, bits):
    return ((width * bits + 31) // 32) * 4


def bmp(width, height, bits, pixels, palette=b"", header=40, compression=0, masks=b"", top_down=False,
        clr_used=0):
    stride = row_bytes(width, bits)
    assert len(pixels) == stride * abs(height)
    if header == 12:
        info = struct.pack("<IHHHH", 12, width, height, 1, bits)
    else:
        info = struct.pack("<IiiHHIIiiII", header, width, -height if top_down else height, 1, bits,
                           compression, len(pixels), 2835, 2835, clr_used, 0)
        if header > 40:
            info += masks + b"\0" * (header - 40 - len(masks))
            masks = b""
    off = 14 + len(info) + len(masks) + len(palette)
    head = struct.pack("<2sIHHI", b"BM", off + len(pixels), 0, 0, off)
    return head + info + masks + palette + pixels


def main(out):
    os.makedirs(out, exist_ok=True)
    seeds = {}
    # 1 bit, 8 x 2, two colours
    seeds["mono.bmp"] = bmp(8, 2, 1, bytes([0b10101010, 0, 0, 0, 0b01010101, 0, 0, 0]),
                            palette=bytes([0, 0, 0, 0, 255, 255, 255, 0]))
    # 4 bits, 3 x 3, a short table (clrUsed 3)
    seeds["nibble.bmp"] = bmp(3, 3, 4, bytes([0x01, 0x20, 0, 0, 0x12, 0x00, 0, 0, 0x20, 0x10, 0, 0]),
                              palette=bytes([255, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0]), clr_used=3)
    # 8 bits, 5 x 2, full 256-entry table
    pal = b"".join(bytes([i, 255 - i, (i * 7) & 255, 0]) for i in range(256))
    seeds["byte.bmp"] = bmp(5, 2, 8, bytes([0, 1, 2, 3, 255, 0, 0, 0, 9, 8, 7, 6, 5, 0, 0, 0]), palette=pal)
    # 24 bits, 4 x 3 bottom-up, with magenta key pixels
    px = bytearray()
    for y in range(3):
        for x in range(4):
            px += bytes([255, 0, 255]) if (x + y) % 2 else bytes([x * 60, y * 80, 10])
    seeds["true.bmp"] = bmp(4, 3, 24, bytes(px))
    seeds["true_topdown.bmp"] = bmp(4, 3, 24, bytes(px), top_down=True)
    # 24 bits, 32 x 48: one sprite of the game's size
    px = bytearray()
    for y in range(48):
        for x in range(32):
            px += bytes([255, 0, 255]) if x < 2 or y < 2 else bytes([x * 8, y * 5, 128])
    seeds["sprite.bmp"] = bmp(32, 48, 24, bytes(px))
    # 32 bits, BI_BITFIELDS in a V4 header (108 bytes) and after a 40-byte one
    px = b"".join(struct.pack("<I", 0xFF000000 | (x * 0x10203)) for x in range(6))
    masks = struct.pack("<III", 0x00FF0000, 0x0000FF00, 0x000000FF)
    seeds["bitfields_v4.bmp"] = bmp(3, 2, 32, px, header=108, compression=3, masks=masks)
    seeds["bitfields.bmp"] = bmp(3, 2, 32, px, header=40, compression=3,
                                 masks=struct.pack("<III", 0xF800, 0x07E0, 0x001F))
    seeds["plain32.bmp"] = bmp(3, 2, 32, px)
    # the 12-byte core header with a 3-byte colour table
    seeds["core.bmp"] = bmp(2, 2, 8, bytes([0, 1, 0, 0, 1, 0, 0, 0]), palette=bytes([0, 0, 0, 255, 255, 255] + [0] * 762),
                            header=12)
    for name, data in seeds.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "corpus-bmp")
