#!/usr/bin/env python3
"""Draws and writes the demo game's resources.

usage: make_assets.py OUT_DIR

Standard library only: each picture is computed pixel by pixel (straight
RGBA) and written with zlib and struct, and each data file (bitmap font,
particle definition, tile map, sprite-frame list, armature export, sounds)
is written as text or samples here, so the game needs no asset from
anywhere else.
"""

import math
import os
import struct
import sys
import zlib

sys.dont_write_bytecode = True  # no cache files in the source tree


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) with y = 0 at the top."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # filter: none
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def ball(x, y, size=64):
    """A shaded orange disc with a soft edge."""
    c = (size - 1) / 2
    d = math.hypot(x - c, y - c) / c
    if d > 1:
        return (0, 0, 0, 0)
    light = 1 - 0.6 * math.hypot(x - c * 0.7, y - c * 0.7) / (2 * c)
    alpha = int(255 * min(1.0, (1 - d) * c / 1.5))
    return (int(250 * light), int(140 * light), int(40 * light), alpha)


def star(x, y, size=64):
    """A yellow five-pointed star."""
    c = (size - 1) / 2
    dx, dy = x - c, c - y
    r = math.hypot(dx, dy) / c
    angle = math.atan2(dy, dx) - math.pi / 2
    # Radius of the star's outline at this angle: 1 at the points, 0.45 between.
    t = abs(((angle % (2 * math.pi / 5)) / (2 * math.pi / 5)) * 2 - 1)
    edge = 0.45 + 0.55 * t
    if r > edge:
        return (0, 0, 0, 0)
    return (255, 220, 60, 255)


def tile(x, y, size=64):
    """A blue tile with a light border, for the background grid."""
    border = x < 2 or y < 2 or x >= size - 2 or y >= size - 2
    return (90, 140, 220, 255) if border else (30, 60, 120, 255)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, draw in (("ball.png", ball), ("star.png", star), ("tile.png", tile)):
        write_png(os.path.join(out, name), 64, 64, draw)
    # The tour's resources, one module per kind.
    import font_assets
    import scene_assets
    import sound_assets

    font_assets.write_all(out)
    scene_assets.write_all(out)
    sound_assets.write_all(out)


if __name__ == "__main__":
    main()
