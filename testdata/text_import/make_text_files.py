#!/usr/bin/env python3
"""Writes the text import fixtures: one table, written as real-world text files are.

Run from the repository root: python3 testdata/text_import/make_text_files.py

Every file holds the same table. Read with its delimiter (".csv" commas, else tabs; the
space-aligned file spaces), each must give the variables of table_utf8_lf.tsv, the plain
original: the names of the first row, the items of the rest, "Köln" and "Übung" as Mac Roman.
"""

import os

HEADER = ["name", "city", "count"]
ROWS = [
    ["Anna", "Köln", "3"],
    ["Übung, eins", "Bonn", "12"],
    ['say "hi"', "Graz", "7"],
    ["two lines", "Linz", ""],
]
# The comma file writes the last row's first field with a line end inside its quotes, which
# reads as a space.
CSV_LINE_BREAK = {(3, 0): "two\r\nlines"}

HERE = os.path.dirname(os.path.abspath(__file__))


def tab_text(newline):
    return "".join("\t".join(row) + newline for row in [HEADER] + ROWS)


def quoted(field):
    return '"' + field.replace('"', '""') + '"'


def csv_text(newline):
    lines = [",".join(HEADER)]
    for r, row in enumerate(ROWS):
        fields = []
        for c, field in enumerate(row):
            field = CSV_LINE_BREAK.get((r, c), field)
            needs = any(ch in field for ch in ',"\r\n')
            fields.append(quoted(field) if needs else field)
        lines.append(",".join(fields))
    return newline.join(lines) + newline


def space_text(newline):
    # Columns padded to one width, every line ending in blanks; fields with spaces or
    # quotes are quoted.
    table = [[quoted(f) if (" " in f or '"' in f) else f for f in row] for row in [HEADER] + ROWS]
    widths = [max(len(row[c]) for row in table) + 2 for c in range(3)]
    # An empty last field would vanish among the blanks: quote it.
    out = []
    for row in table:
        cells = [(cell if cell else '""').ljust(widths[c]) for c, cell in enumerate(row)]
        out.append("".join(cells) + "  " + newline)
    return "".join(out)


FILES = [
    ("table_utf8_lf.tsv", tab_text("\n"), "utf-8", b""),
    ("table_utf8_bom_crlf.csv", csv_text("\r\n"), "utf-8", b"\xef\xbb\xbf"),
    ("table_utf8_lf.csv", csv_text("\n"), "utf-8", b""),
    ("table_utf16le_crlf.txt", tab_text("\r\n"), "utf-16-le", b"\xff\xfe"),
    ("table_utf16be_lf.txt", tab_text("\n"), "utf-16-be", b"\xfe\xff"),
    ("table_cp1252_crlf.csv", csv_text("\r\n"), "cp1252", b""),
    ("table_cp1252_lf.txt", tab_text("\n"), "cp1252", b""),
    ("table_macroman_cr.txt", tab_text("\r"), "mac_roman", b""),
    ("table_utf8_cr.csv", csv_text("\r"), "utf-8", b""),
    ("table_spaces_lf.txt", space_text("\n"), "utf-8", b""),
]


def main():
    for name, text, encoding, mark in FILES:
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(mark + text.encode(encoding))


if __name__ == "__main__":
    main()
