#!/usr/bin/env python3
"""The glyph tables as drawn, one record a glyph, for the tests to compare the pool and the
screen with row by row.

Run from this folder: python3 make_glyph_tables.py > glyph_tables.txt

The text font and the symbols are drawn in the source lists foundation/*.inc; this script
copies each glyph's header and rows out of them into one plain table, which is committed
and reviewed as the glyphs' reference. A pixel changed in a source list, or lost on its way
to the pool or the frame buffer, then fails the tests until the table is written again on
purpose (after a glyph is redrawn).

Output: "text CODE ADVANCE TOP LEFT BOTTOM RIGHT" or "symbol NUMBER TOP LEFT BOTTOM RIGHT",
then bottom - top lines of right - left characters ('+' ink, '-' paper), then "end".
"""

import glob
import os
import re

FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
ENTRY = re.compile(r"GlyphSource\{\s*(-?\d+),\s*(-?\d+),\s*(-?\d+),\s*(-?\d+),\s*(-?\d+),"
                   r"\s*(-?\d+),((?:\s*\"[^\"]*\")*)\s*\}")
STRING = re.compile(r"\"([^\"]*)\"")


def glyphs(path):
    with open(path) as f:
        source = re.sub(r"//[^\n]*", "", f.read())
    for m in ENTRY.finditer(source):
        code, top, left, bottom, right, advance = (int(m.group(i)) for i in range(1, 7))
        rows = "".join(STRING.findall(m.group(7))).replace("\\n", "\n").split("\n")
        rows = [r for r in rows if r]
        assert len(rows) == bottom - top, (path, code)
        assert all(len(r) == right - left for r in rows), (path, code)
        yield code, top, left, bottom, right, advance, rows


def main():
    text, symbols = [], []
    for path in sorted(glob.glob(os.path.join(FOLDER, "text_font_*.inc"))):
        text += glyphs(path)
    for path in sorted(glob.glob(os.path.join(FOLDER, "symbol_glyphs_*.inc"))):
        symbols += glyphs(path)
    assert len(text) == 196 and len(symbols) == 263
    for code, top, left, bottom, right, advance, rows in sorted(text):
        print("text", code, advance, top, left, bottom, right)
        print("\n".join(rows + ["end"]))
    for number, top, left, bottom, right, _, rows in sorted(symbols):
        print("symbol", number, top, left, bottom, right)
        print("\n".join(rows + ["end"]))


if __name__ == "__main__":
    main()
