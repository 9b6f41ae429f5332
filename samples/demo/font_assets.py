"""The demo's bitmap fonts: a lettering font (a .fnt description in its text
form and its page image) and a digit strip for character-map labels.

Glyphs come from a 3 x 5 dot pattern per character, each dot drawn as a
4 x 4 square, so a glyph is 12 x 20 pixels in a 16 x 24 cell.
"""

import os

from make_assets import write_png

# Rows of three dots, top row first.
GLYPHS = {
    "0": "111 101 101 101 111", "1": "010 110 010 010 111", "2": "111 001 111 100 111",
    "3": "111 001 111 001 111", "4": "101 101 111 001 001", "5": "111 100 111 001 111",
    "6": "111 100 111 101 111", "7": "111 001 010 010 010", "8": "111 101 111 101 111",
    "9": "111 101 111 001 111", "A": "010 101 111 101 101", "B": "110 101 110 101 110",
    "C": "011 100 100 100 011", "D": "110 101 101 101 110", "E": "111 100 110 100 111",
    "F": "111 100 110 100 100", "G": "011 100 101 101 011", "H": "101 101 111 101 101",
    "I": "111 010 010 010 111", "J": "001 001 001 101 010", "K": "101 101 110 101 101",
    "L": "100 100 100 100 111", "M": "101 111 111 101 101", "N": "110 101 101 101 101",
    "O": "010 101 101 101 010", "P": "110 101 110 100 100", "Q": "010 101 101 110 011",
    "R": "110 101 110 101 101", "S": "011 100 010 001 110", "T": "111 010 010 010 010",
    "U": "101 101 101 101 111", "V": "101 101 101 101 010", "W": "101 101 111 111 101",
    "X": "101 101 010 101 101", "Y": "101 101 010 010 010", "Z": "111 001 010 100 111",
    "!": "010 010 010 000 010", ".": "000 000 000 000 010", ":": "000 010 000 010 000",
    "-": "000 000 111 000 000", " ": "000 000 000 000 000",
}

DOT = 4
CELL_W, CELL_H = 16, 24
GLYPH_W, GLYPH_H = 3 * DOT, 5 * DOT
COLUMNS = 8


def dot_on(char, gx, gy):
    """Whether the glyph of char covers pixel (gx, gy) of its 12 x 20 box."""
    if not (0 <= gx < GLYPH_W and 0 <= gy < GLYPH_H):
        return False
    row = GLYPHS[char].split()[gy // DOT]
    return row[gx // DOT] == "1"


def sheet(chars, columns, colour):
    """A pixel function drawing chars in cells, and each char's cell origin."""
    origins = {c: ((i % columns) * CELL_W, (i // columns) * CELL_H) for i, c in enumerate(chars)}
    cells = {origin: c for c, origin in origins.items()}

    def pixel(x, y):
        c = cells.get((x - x % CELL_W, y - y % CELL_H))
        if c is None or not dot_on(c, x % CELL_W - 2, y % CELL_H - 2):
            return (0, 0, 0, 0)
        return colour(y % CELL_H - 2)

    return pixel, origins


def lettering_colour(row):
    """Yellow at the top to red at the bottom of a glyph."""
    t = row / (GLYPH_H - 1)
    return (255, int(230 - 170 * t), int(60 - 40 * t), 255)


def write_lettering(out):
    """font.fnt and font.png: every glyph, 2 pixels of margin in its cell."""
    chars = sorted(GLYPHS)
    rows = (len(chars) + COLUMNS - 1) // COLUMNS
    width, height = COLUMNS * CELL_W, rows * CELL_H
    pixel, origins = sheet(chars, COLUMNS, lettering_colour)
    write_png(os.path.join(out, "font.png"), width, height, pixel)
    lines = [
        'info face="Dots" size=24 bold=0 italic=0 charset="" unicode=1 stretchH=100 smooth=0 aa=1 '
        "padding=0,0,0,0 spacing=1,1",
        f"common lineHeight={CELL_H} base=22 scaleW={width} scaleH={height} pages=1 packed=0",
        'page id=0 file="font.png"',
        f"chars count={len(chars)}",
    ]
    for c in chars:
        x, y = origins[c]
        lines.append(
            f"char id={ord(c)} x={x + 2} y={y + 2} width={GLYPH_W} height={GLYPH_H} "
            f"xoffset=0 yoffset=2 xadvance={GLYPH_W + 4} page=0 chnl=0"
        )
    write_text(os.path.join(out, "font.fnt"), "\n".join(lines) + "\n")


def write_digits(out):
    """digits.png: "0" to "9" in one row of 16 x 24 cells, cyan."""
    pixel, _ = sheet("0123456789", 10, lambda row: (80, 230, 255, 255))
    write_png(os.path.join(out, "digits.png"), 10 * CELL_W, CELL_H, pixel)


def write_text(path, text):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def write_all(out):
    write_lettering(out)
    write_digits(out)
