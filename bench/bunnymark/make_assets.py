#!/usr/bin/env python3
"""Draws the bunnymark's one picture, a 32 x 32 bunny, as a PNG file.

usage: make_assets.py OUT_DIR

The PNG writer is the sample game's (standard library only).
"""

import os
import sys

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "samples", "demo"))
from make_assets import write_png  # noqa: E402


def bunny(x, y):
    """A white head with two long ears and dark eyes on a clear ground."""
    head = (x - 15.5) ** 2 + (y - 21.5) ** 2 <= 10.0 ** 2
    ears = 6 <= y <= 16 and (9 <= x <= 12 or 19 <= x <= 22) or y < 6 and (10 <= x <= 11 or 20 <= x <= 21)
    eyes = 18 <= y <= 20 and (11 <= x <= 12 or 19 <= x <= 20)
    if eyes:
        return (40, 30, 60, 255)
    if head or ears:
        return (250, 245, 240, 255)
    return (0, 0, 0, 0)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write_png(os.path.join(out, "bunny.png"), 32, 32, bunny)


if __name__ == "__main__":
    main()
