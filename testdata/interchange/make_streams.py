#!/usr/bin/env python3
"""Writes the interchange streams of this folder byte by byte, each field spelled out from the
stream's layout; no text codec is used (Python's mac_roman puts the euro sign at 0xDB, where
the stream's table has the currency sign), so every text below is written as the Mac Roman
bytes it must be.

Run from the repository root:  python3 testdata/interchange/make_streams.py

README.md in this folder gives each stream's worksheet and what Korvel must see of it. A
stream is a list of byte values built by the helpers below; add a new one to STREAMS.
"""
import struct

FOLDER = "testdata/interchange/"


# --- Fields -----------------------------------------------------------------------------

def number(n):
    """An InterchangeNumber in its shortest form; -1 and -2 are the markers 0xFF and 0xFE."""
    if n == -1:
        return [0xFF]
    if n == -2:
        return [0xFE]
    assert n >= 0
    if n < 0xF0:
        return [n]                                 # one byte
    if n < 0x800:
        return [0xF0 + (n & 7), n >> 3]            # low 3 bits, then bits 3-10
    if n < 0x10000:
        return [0xF8, n & 0xFF, n >> 8]            # 0xF8 and 16 bits
    return [0xF9] + list(struct.pack("<I", n))     # 0xF9 and 32 bits


def double(x):
    """The 8 IEEE bytes of a double, little-endian."""
    return list(struct.pack("<d", x))


MISSING = [0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0xFF]  # the quiet NaN 0xFFF8000000000000


def object_flags(depth, type_code, has_id):
    """Object flag byte: bit 1, bit 2 when a type code follows, bit 3 when an id follows,
    the depth in bits 4-7."""
    return [(depth << 4) | 0x02 | (0x04 if type_code else 0) | (0x08 if has_id else 0)]


def end_byte(depth):
    return [depth * 16 + 7]


LIST_END = [0x2D]
TOP_LEVEL_END = [0x01]
HEADER = list(b"Vosk") + [0x02] + number(1)        # magic, flags: level follows, level 1


def name_property(name):
    """Kind 8, a simple block of the name's bytes (unsigned, one byte each): header 0x44
    with the count, or 0x04 and no count for one character."""
    if len(name) == 1:
        return [0x04, 0x08] + list(name)
    return [0x44, 0x08] + number(len(name)) + list(name)


def byte_property(kind, value):
    """A simple block of one unsigned byte: header 0x04 and the kind."""
    return [0x04] + number(kind) + [value]


# --- The send -----------------------------------------------------------------------------

def variable_head(name, relation):
    """A variable at depth 2 (type 3, anonymous), its name, its relation by reference."""
    return (object_flags(2, 3, True) + number(3) + number(-1) + name_property(name)
            + [0x18] + number(relation))


def numeric_variable(name, relation, values):
    """Kind 1 as a block of doubles (element kind 2, size code 6): header 0x74 with the
    count, or 0x34 without it for one row."""
    if len(values) == 1:
        block = [0x34, 0x01, 0x02, 0x06]
    else:
        block = [0x74, 0x01, 0x02, 0x06] + number(len(values))
    return variable_head(name, relation) + block + sum(values, []) + end_byte(2)


def text_variable(name, relation, texts):
    """Kind 1 as one object (0x0C 0x01): a text-vector node at depth 3 (type 4) holding the
    characters of every row (kind 0) and one length byte a row (kind 1)."""
    characters = b"".join(texts)
    node = object_flags(3, 4, True) + number(4) + number(-1)
    if len(characters) == 1:
        node += [0x00]
    else:
        node += [0x40] + number(len(characters))
    node += list(characters)
    if len(texts) == 1:
        node += [0x04, 0x01]
    else:
        node += [0x44, 0x01] + number(len(texts))
    node += [len(t) for t in texts] + end_byte(3)
    return variable_head(name, relation) + [0x0C, 0x01] + node + end_byte(2)


def group(workbook, relation, variables, merging=False):
    """The group folder at depth 1 named after the workbook (open unless merging), holding the
    relation (type 2, id given, the same name) and the variables."""
    out = object_flags(1, 0, True) + number(-1) + name_property(workbook)
    if not merging:
        out += byte_property(20, 1)
    out += [0x28]
    out += object_flags(2, 2, True) + number(2) + number(relation)
    out += name_property(workbook) + end_byte(2)
    for v in variables:
        out += v
    return out + LIST_END + end_byte(1)


def send_stream(workbook, variables):
    """The top folder "Data" (role 1) holding one group, then the top-level terminator."""
    top = object_flags(0, 0, True) + number(-1) + name_property(b"Data") + byte_property(18, 1)
    top += [0x28] + group(workbook, 1, variables) + LIST_END + end_byte(0)
    return HEADER + top + TOP_LEVEL_END


def merged(stream, workbook, relation, variables):
    """A group merged in: it replaces the last three bytes and writes them again."""
    assert stream[-3:] == LIST_END + end_byte(0) + TOP_LEVEL_END
    return (stream[:-3] + group(workbook, relation, variables, merging=True)
            + LIST_END + end_byte(0) + TOP_LEVEL_END)


# --- The sheets ---------------------------------------------------------------------------

BOOK1 = b"[Book1.xls]Sheet1"

TWO_COLUMNS = send_stream(BOOK1, [
    numeric_variable(b"height", 1, [double(1.5), MISSING, double(-2.0)]),
    text_variable(b"name", 1, [b"ab", b"", b"caf\x8e"]),
])

# The same sheet through the Send dialog, which sends every column as text: the numbers by
# "%g", the empty cell as the empty text.
DIALOG_SEND = send_stream(BOOK1, [
    text_variable(b"height", 1, [b"1.5", b"", b"-2"]),
    text_variable(b"name", 1, [b"ab", b"", b"caf\x8e"]),
])

ONE_ROW = send_stream(b"Untitled", [
    numeric_variable(b"Col C", 1, [double(7.0)]),
    text_variable(b"Col D", 1, [b"x"]),
])


def merged_sheet_w(relation):
    return merged(TWO_COLUMNS, b"w", relation, [
        numeric_variable(b"Col A", relation, [double(3.0), double(-0.5)]),
    ])


def column_letters(index):
    letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    prefix = letters[index // 26 - 1] if index >= 26 else ""
    return (prefix + letters[index % 26]).encode("ascii")


WIDE_UNNAMED = send_stream(b"[wide.xls]Sheet1", [
    numeric_variable(b"Col " + column_letters(i), 1, [double(i + 1.0)]) for i in range(28)
])

CHUNK_ROWS = 4100


def chunk_number(k):
    if k == 1:
        return MISSING                      # an empty cell
    if k == 2:
        return double(12.0)                 # the text "12abc"
    if k == 3:
        return double(0.0)                  # an error cell
    if k == 4095:
        return double(-0.0)
    if k == 4096:
        return double(5e-324)
    if k == 4099:
        return double(1e308)
    return double(k * 0.5)


def chunk_date(k):
    if k == 5:
        return b""                          # an empty cell
    if k == 6:
        return b"soon"                      # a text cell
    return b"%d-Jan-24" % (1 + k % 28)      # the displayed text of the number


def chunk_text(k):
    if k == 3:
        return b"2.5"                       # the number 2.5 by "%g"
    if k == 4:
        return b"true"                      # the boolean TRUE
    if k == 5:
        return (b"abcdefghij" * 25)[:239]   # 250 characters, cut to 239
    if k == 7:
        return b"?"                         # the euro sign, which Mac Roman lacks
    if k == 8:
        return b"caf\x8e"                   # e acute is 0x8E in Mac Roman
    return bytes([ord("a") + k % 26])


CHUNKS_DATES = send_stream(b"[chunks.xlsx]Dates", [
    numeric_variable(b"n", 1, [chunk_number(k) for k in range(CHUNK_ROWS)]),
    text_variable(b"when", 1, [chunk_date(k) for k in range(CHUNK_ROWS)]),
    text_variable(b"what", 1, [chunk_text(k) for k in range(CHUNK_ROWS)]),
])

STREAMS = {
    "send_two_columns.vsk": TWO_COLUMNS,
    "dialog_send.vsk": DIALOG_SEND,
    "send_one_row.vsk": ONE_ROW,
    "merge_two_groups.vsk": merged_sheet_w(2),
    "merge_colliding_ids.vsk": merged_sheet_w(1),
    "send_wide_unnamed.vsk": WIDE_UNNAMED,
    "send_chunks_dates.vsk": CHUNKS_DATES,
}


def main():
    for name, stream in STREAMS.items():
        with open(FOLDER + name, "wb") as f:
            f.write(bytes(stream))


if __name__ == "__main__":
    main()
