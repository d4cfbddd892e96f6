#!/usr/bin/env python3
"""Records of older datafiles and the same records in the current layout.

Run from this folder: python3 make_conversion_fixtures.py > conversion_records.txt

Each case is one record as an older file keeps it (its version and byte order given) and the
bytes the current layout holds for it, both written here from the layouts of the records
field by field (standard library only). Block ids in the records are -1, so that the
records alone decide the bytes, except where a record's step list converts the records of a
block it names (side-by-side groups, layout items and their rectangles and texts, the model's
term lists, the case flags): such a block is given in the case as its old and new bytes, and
the record names it by a marker, 0x7B000000 plus its number, which the test replaces by the
block's id in the old and the new bytes alike. A block is given before any block or record
that names it.

Old form: 16-bit values at even offsets, 32-bit values at multiples of 4 (even offsets on
the other platform), doubles at multiples of 8 (even on the other platform), reals 10-byte
big-endian extended below version 43, counts 16-bit below version 24. Current form:
little-endian, 16-bit values even, 32-bit at multiples of 4, doubles at multiples of 8,
zero padding.

Output lines: "case NAME", "key K" or "kind K", "version V", "platform P", then for each
block "block N OLDHEX NEWHEX", "old HEX", "new HEX", "end". An empty block is "-"; a freed one's new bytes are "x".
"""

import struct
import math

MARKER = 0x7B000000


def extended(value):
    """A double as a 10-byte big-endian extended real."""
    if value == 0:
        return bytes(10)
    sign = 0x8000 if value < 0 else 0
    m, e = math.frexp(abs(value))  # value = m * 2**e, 0.5 <= m < 1
    exponent = e - 1 + 16383
    mantissa = int(m * (1 << 64))
    return struct.pack(">HQ", sign | exponent, mantissa)


class Record:
    def __init__(self, version, little):
        self.version = version
        self.little = little
        self.old = bytearray()
        self.new = bytearray()
        self.counter = 0
        self.blocks = []  # (number, old, new or None when freed), each before what names it
        self.freed = False

    def block(self, fill, count=1):
        """A block of count records written by fill, in this record's version and byte
        order; its marker, the id the record holds for it."""
        sub = Record(self.version, self.little)
        sub.counter = self.counter + 100
        sub.blocks = self.blocks  # one numbering for the blocks of a case
        for _ in range(count):
            fill(sub)
        number = len(self.blocks)
        self.blocks.append((number, bytes(sub.old), None if sub.freed else bytes(sub.new)))
        self.counter = sub.counter
        return MARKER + number

    def freed_block(self, fill):
        """A block the conversion frees: written by fill, gone afterwards."""
        def gone(sub):
            fill(sub)
            sub.freed = True
        return self.block(gone)

    # Blocks of a field, converted in place: their values in the file's byte order before,
    # in the current one after.
    def words_block(self, count, kept=None):
        def fill(b):
            for i in range(count):
                v = b.next(30000) - 15000
                b.old_w(v)
                if kept is None or i < kept:
                    b.new_w(v)
        return self.block(fill)

    def longs_block(self, count):
        def fill(b):
            for _ in range(count):
                b.L()
        return self.block(fill)

    def doubles_block(self, count):
        def fill(b):
            for _ in range(count):
                b.D()
        return self.block(fill)

    # Values: distinct small numbers, so that a field out of place shows.
    def next(self, limit):
        self.counter += 1
        return (self.counter * 37 + 11) % limit

    def o(self):
        return "<" if self.little else ">"

    def old_align(self, n):
        while len(self.old) % n:
            self.old.append(0)

    def new_align(self, n):
        while len(self.new) % n:
            self.new.append(0)

    # Old-side primitives.
    def old_b(self, v):
        self.old += struct.pack("B", v & 0xFF)

    def old_w(self, v):
        self.old_align(2)
        self.old += struct.pack(self.o() + "h", v)

    def old_l(self, v):
        self.old_align(4 if self.little else 2)
        self.old += struct.pack(self.o() + "i", v)

    def old_cnt(self, v):
        if self.version < 24:
            self.old_w(v)
        else:
            self.old_l(v)

    def old_d(self, v):
        self.old_align(8 if self.little else 2)
        self.old += struct.pack(self.o() + "d", v)

    def old_r(self, v):
        if self.version < 43:
            self.old_align(2)
            self.old += extended(v)
        else:
            self.old_d(v)

    # New-side primitives.
    def new_b(self, v):
        self.new += struct.pack("B", v & 0xFF)

    def new_w(self, v):
        self.new_align(2)
        self.new += struct.pack("<h", v)

    def new_l(self, v):
        self.new_align(4)
        self.new += struct.pack("<i", v)

    def new_d(self, v):
        self.new_align(8)
        self.new += struct.pack("<d", v)

    # Copied fields.
    def B(self, v=None):
        v = self.next(200) if v is None else v
        self.old_b(v)
        self.new_b(v)
        return v

    def W(self, v=None):
        v = self.next(30000) - 15000 if v is None else v
        self.old_w(v)
        self.new_w(v)
        return v

    def L(self, v=None):
        v = self.next(2000000) * 1000 - 999999 if v is None else v
        self.old_l(v)
        self.new_l(v)
        return v

    def Cnt(self, v=None):
        v = self.next(9) + 1 if v is None else v
        self.old_cnt(v)
        self.new_l(v)
        return v

    def R(self, v=None):
        v = (self.next(1000) - 500) / 8 if v is None else v
        self.old_r(v)
        self.new_d(v)

    def D(self):
        v = (self.next(1000) - 500) / 4
        self.old_d(v)
        self.new_d(v)

    def Rect(self):
        for _ in range(4):
            self.W()

    def Bytes(self, n):
        for _ in range(n):
            self.B()

    def A8(self):
        if self.little:
            self.old_align(8)
        self.new_align(8)

    def A4(self):
        if self.little:
            self.old_align(4)
        self.new_align(4)

    def Blk(self):
        """Any block field: the id -1 stays -1."""
        self.L(-1)

    def Pair(self):
        if self.version >= 24:
            self.L()
            self.L()
        else:
            self.new_l(-1)
            self.new_l(-1)


def foreign_or_below(r, v):
    return r.version < v or not r.little


# Window state blocks.

def head(r):
    r.W(); r.Rect(); r.W()
    for _ in range(5):
        r.B()
    r.L(); r.Blk(); r.Rect()


def plot_head(r):
    head(r)
    r.Blk(); r.Blk(); r.L(); r.Cnt(); r.Blk(); r.Blk()
    b1, b2, w1, w2, b3, b4, b5 = 3, 7, 1234, -4321, 9, 11, 13
    for v, kind in ((b1, "b"), (b2, "b"), (w1, "w"), (w2, "w"), (b3, "b"), (b4, "b"), (b5, "b")):
        getattr(r, "old_" + kind)(v)
    if r.version < 24:
        if b5 != 0:
            b1 = 1
        b2 = 0
    for v, kind in ((b1, "b"), (b2, "b"), (w1, "w"), (w2, "w"), (b3, "b"), (b4, "b"), (b5, "b")):
        getattr(r, "new_" + kind)(v)


def axis(r, t, count=0):
    r.A8()
    r.W(t)
    for _ in range(4):
        r.W()
    r.Cnt()
    for _ in range(3):
        r.W()
    r.Bytes(32)
    r.A8()
    old_start, new_start = len(r.old), len(r.new)
    if t == 0:
        r.R(); r.R(); r.B(); r.W(); r.R(); r.R()
    elif t == 1:
        r.Cnt(count)
        r.L()
    r.old += bytes(max(0, old_start + 44 - len(r.old)))
    r.new += bytes(max(0, new_start + 44 - len(r.new)))
    r.A8()


def folder(r):
    r.W(); r.Rect()


def note(r):
    r.W(); r.Rect(); r.W()
    a, b, x = 1, 5, -77
    r.old_b(a); r.old_b(b); r.old_l(x)
    if r.version < 36 and x < 0:
        a = 2
    r.new_b(a); r.new_b(b); r.new_l(x)
    r.L(); r.B(); r.Cnt(); r.Cnt()
    if r.version >= 24:
        r.L()
    else:
        r.new_l(-1)
    r.Pair()


def variable_table(r):
    r.W(); r.Rect()
    if r.version >= 24:
        r.W()
    else:
        r.new_w(-1)
    if r.version < 46:
        r.old_b(9)
        r.new_b(2)
    else:
        r.B()
    for _ in range(4):
        r.B()
    if r.version >= 24:
        r.L()
    else:
        r.new_l(-1)
    r.Blk(); r.Rect()
    n = r.Cnt()
    r.L(); r.L(); r.Blk()
    r.L(r.words_block(n + 2, kept=n))  # the 16-bit block sized from the count
    for _ in range(4):
        r.W()
    r.Cnt(); r.Cnt(); r.Cnt(); r.W()
    if r.version < 24:
        r.new_l(-1); r.new_b(0); r.new_l(0); r.new_l(-1)
    else:
        r.L(); r.B()
        if r.version < 46:
            r.old_b(4); r.old_l(5); r.old_l(6); r.old_l(7)
            r.new_l(0); r.new_l(-1)
        else:
            r.Cnt(); r.L(r.longs_block(3))
    r.Pair()


def block_list(r):
    """A block of block ids, in the file's byte order, each a block of 32-bit values."""
    listed = [r.longs_block(2), r.longs_block(1)]
    def fill(b):
        for marker in listed:
            b.L(marker)
    return r.block(fill)


def reals_block(r, n):
    """DBlk(n): from 36 on n doubles swapped in place; below, a new block (tested apart)."""
    if r.version >= 36:
        r.L(r.doubles_block(n))
    else:
        r.Blk()


def rotating_plot(r):
    plot_head(r)
    n = r.Cnt()
    reals_block(r, n)
    r.L(block_list(r))
    r.L(); r.B(); r.L(); r.Cnt(); r.Cnt(); r.Cnt(); r.L(); r.L(); r.L(); r.W(); r.W(); r.L()
    r.L(); r.B(); r.B(); r.Pair()


def result(r):
    r.W(); r.Rect(); r.W()
    if foreign_or_below(r, 46):
        r.old_b(5)
        r.new_b(2)
    else:
        r.B()
    r.B(); r.W()
    for _ in range(5):
        r.L()
    r.Rect()
    if r.version >= 46:
        r.L()
    else:
        r.old_l(-1)
        r.new_l(-1)
    r.Pair()


def xy_plot(r):
    plot_head(r)
    if r.version < 24:
        r.old_b(6)
        r.new_b(255)
    else:
        r.B()
    r.Rect(); r.W(); r.W(); r.L(); r.L()
    axis(r, 0)
    axis(r, 1, 3)
    r.L(); r.B(); r.B(); r.B(); r.R(); r.R(); r.B()
    for _ in range(7):
        r.Blk()
    r.L(); r.Pair(); r.A8()


def histogram(r):
    head(r)
    r.Cnt(); r.Blk(); r.Blk(); r.Blk(); r.L(); r.L(); r.R(); r.R()
    for _ in range(6):
        r.W()
    r.L(); r.B(); r.B()
    axis(r, 1, 2)
    axis(r, 0)
    r.W(); r.A8()


def side_by_side(r):
    head(r)
    r.L(); r.L(); r.L(); r.B()
    if r.version < 24:
        r.old_b(8)
        r.new_b(0)
    else:
        r.B()
    r.W(); r.W(); r.W(); r.L(); r.W(); r.L(); r.B(); r.B()
    axis(r, 0)
    axis(r, 2)
    r.L(r.block(group_record, 2))
    r.Cnt(2)
    if r.version < 24:
        r.old_cnt(4)
        r.new_l(-1)
    else:
        r.Cnt()
    r.B(); r.B(); r.A8()


def group_record(r):
    r.L(); r.Blk(); r.Blk(); r.W(); r.Bytes(18)
    for _ in range(7):
        r.R()
        if r.version >= 43:
            r.W()
        else:
            r.new_w(0)
    r.Cnt(); r.Cnt(); r.Blk(); r.Blk(); r.A8()


def variable(r):
    r.W(); r.Rect(); r.W(); r.B(); r.B(); r.L(); r.L(); r.L()


def pie_chart(r):
    head(r)
    n = r.Cnt()
    if r.version >= 24:
        r.L(r.longs_block(2))  # IBlk
    else:
        r.Blk()
    r.L(); r.L(); r.L()
    # FreeIdBlk: the list and the blocks it lists freed, -1 in their place, when converted
    converted = foreign_or_below(r, 43)
    made = r.freed_block if converted else r.block
    listed = [made(lambda b: b.L()), made(lambda b: b.L())]
    def ids(b):
        for marker in listed:
            b.L(marker)
    if converted:
        r.old_l(r.freed_block(ids))
        r.new_l(-1)
    else:
        r.L(r.block(ids))
    reals_block(r, n)
    r.L(); r.L(); r.W(); r.W(); r.Rect()
    for _ in range(8):
        r.W()
    r.Cnt(); r.B(); r.B(); r.A4()


def bar_chart(r):
    head(r)
    r.Cnt(); r.Blk(); r.Blk(); r.Blk(); r.L(); r.L(); r.R(); r.R()
    for _ in range(6):
        r.W()
    r.L(); r.B(); r.B()
    axis(r, 0)
    axis(r, 0)


def cluster_tree(r):
    head(r)
    r.Blk(); r.Blk(); r.L(); r.Cnt(); r.Blk(); r.Blk(); r.Blk(); r.Blk(); r.W(); r.W(); r.Pair()


def layout(r):
    r.W(); r.Rect(); r.W()
    for _ in range(6):
        r.B()
    items = [(1, layout_rectangle), (-3, layout_text), (0, None)]
    r.L(len(items)); r.Blk(); r.Rect()
    r.L(r.block(lambda s: [layout_item(s, t, f) for t, f in items]))
    for _ in range(4):
        r.W()
    if r.version >= 45:
        r.L()
    else:
        r.new_l(-1)
    r.Pair()


def layout_item(r, item_type, fill):
    """A 16-byte layout item of type t (its complement when negative): a rectangle (1) or
    a text (2) names a block of its record, any other type a block left alone."""
    r.W(item_type)
    for _ in range(4):
        r.W()
    r.B()
    r.L(r.block(fill) if fill else -1)


def layout_rectangle(r):
    for _ in range(4):
        r.L()
    for _ in range(4):
        r.W()


def layout_text(r):
    r.L(); r.L(); r.B(); r.L(); r.L(); r.L(); r.L()


def slider(r):
    r.W(); r.Rect(); r.W()
    for _ in range(4):
        r.B()
    r.L(); r.L(); r.W(); r.W()
    axis(r, 1, 6)
    r.R(); r.B(); r.B(); r.Pair(); r.A8()


# Keyed records.

def smoother_work(r):
    r.L(); r.W()
    if r.version < 44:
        r.old_w(99)
    r.B(); r.B(); r.W(); r.W(); r.L(); r.B(); r.B(); r.L(); r.L(); r.A8()


def case_index(r):
    r.W(); r.Blk(); r.Blk(); r.Blk(); r.Blk(); r.L(); r.Blk()


def plot_cases(r):
    for _ in range(7):
        r.L()
    r.Blk(); r.Blk(); r.R(); r.L(); r.R(); r.L(); r.R(); r.L()
    for _ in range(8):
        r.B()
    r.L(); r.L(); r.A8()


def case_flags(r):
    """Cnt, Cnt, Cnt and a block of 16-bit flags, whose low bytes older files kept 127
    lower."""
    r.Cnt(); r.Cnt(); r.Cnt()
    def flags(b):
        for v in (0x0102, 0x03FF, 0x7F81, -1):
            b.old_w(v)
            if b.version < 33:
                v = (v & ~0xFF) | ((v + 127) & 0xFF)
            b.new_w(struct.unpack("<h", struct.pack("<H", v & 0xFFFF))[0])
    r.L(r.block(flags))


def text_styles(r):
    """The style mask, kept in the high byte below 42, then a 12-byte entry a style."""
    mask = 0x0500
    r.old_w(mask if r.version < 42 else mask >> 8)
    r.new_w(mask >> 8)
    for _ in range(2):
        r.W(); r.B(); r.B(); r.W(); r.W(); r.W(); r.W()


def smoother_record(kind):
    def fill(r):
        r.old_w(kind)
        k = -1 if r.version < 39 else kind
        r.new_w(k)
        if k == 257:
            for _ in range(5):
                r.Blk()
            r.B(); r.B()
        elif k == 259:
            for _ in range(6):
                r.Blk()
            r.B(); r.B()
    return fill


def smoother_curve(r):
    r.Rect(); r.L(); r.Blk(); r.Blk(); r.Blk()


def smoother_result(r):
    for _ in range(5):
        r.L()


def model_head(r):
    r.B()
    if r.version >= 46:
        r.W()
    else:
        # 13, a record type of its own: the record's type is never taken from this field
        r.old_b(3)
        r.old_w(13)
        r.new_l(0 if r.version < 24 else 13)
        if r.version >= 24:
            r.old_l(-1)  # a cell, released
            r.old_w(5)
            for _ in range(7):
                r.old_l(8)
        else:
            for _ in range(3):
                r.old_l(-1)
            for _ in range(6):
                r.old_w(2)
            for _ in range(32):
                r.old_l(-1)


def model_record(r):
    model_head(r)
    r.W()
    if r.version < 24:
        r.old_b(1); r.old_b(2)
        r.new_b(0); r.new_b(0)
    else:
        r.B(); r.B()
    r.W()
    if r.version < 24:
        r.old_w(77)
    # W[24:-1]
    if r.version >= 24:
        r.W()
    else:
        r.new_w(-1)
    r.W()
    a, b, c, d = r.block(first_term, 3), 3, r.block(second_term, 2), 2
    if r.version < 24:
        r.old_l(a); r.old_cnt(b); r.old_l(c); r.old_cnt(d)
    for x in (1, 0, -1):  # W[24:1], W[24:0], W[24:-1]
        if r.version >= 24:
            r.W()
        else:
            r.new_w(x)
    if r.version >= 24:
        r.L()
    else:
        r.new_l(0)
    if r.version < 24:
        r.new_l(843842)  # no selector
    else:
        r.L()
    for _ in range(2):
        if r.version >= 24:
            r.L()
        else:
            r.new_l(0)
    if r.version >= 24:
        r.old_l(b); r.old_l(d)
    r.new_l(b); r.new_l(d)
    if r.version < 24:
        for _ in range(3):
            r.old_l(-1)
    for _ in range(4):  # Cell[24,44]
        if r.version >= 44:
            r.L()
        elif r.version >= 24:
            r.old_l(-1)
            r.new_l(-1)
        else:
            r.new_l(-1)
    if r.version >= 24:
        r.old_l(a); r.old_l(c)
    r.new_l(a); r.new_l(c)
    if r.version < 44:
        r.old_l(-1); r.new_l(-1)
    else:
        r.Blk()
    for _ in range(7):  # Blk[0,44]
        if r.version >= 44:
            r.Blk()
        else:
            r.old_l(-1); r.new_l(-1)
    if r.version < 24:
        r.old_l(-1); r.new_l(-1)
    else:
        r.L()
    for _ in range(2):
        if r.version >= 44:
            r.Blk()
        else:
            r.old_l(-1); r.new_l(-1)
    for _ in range(13):  # Blk[24,44]
        if r.version >= 44:
            r.Blk()
        elif r.version >= 24:
            r.old_l(-1); r.new_l(-1)
        else:
            r.new_l(-1)
    for x in (-1, -1, 0, -1, 0, 0):  # L[24,44:x]
        if r.version >= 44:
            r.L()
        elif r.version >= 24:
            r.old_l(12345)
            r.new_l(x)
        else:
            r.new_l(x)
    current = r.version >= 46 and r.little
    for _ in range(32):
        if current:
            r.L()
        elif r.version >= 24:
            r.old_l(-1); r.new_l(-1)
        else:
            r.new_l(-1)


def first_term(r):
    r.W()
    if r.version < 24:
        r.new_w(0)
        r.old_l(-1)  # a block, freed
    else:
        r.W()
    r.L(); r.B(); r.B(); r.A4()


def second_term(r):
    r.L(); r.W()
    if r.version < 24:
        r.old_w(5)
        r.new_l(0)
    else:
        r.L()


def estimate_record(r):
    r.W(); r.W(); r.B(); r.B()
    for _ in range(4):
        r.D()
    r.W(); r.D(); r.B(); r.B(); r.Pair(); r.A8()


def analysis(kind):
    def fill(r):
        r.W(kind)
        if kind == 2:
            model_head(r)
        elif kind == 4:
            r.Bytes(12)
        elif kind == 5:
            model_record(r)
        elif kind in (13, 14):
            estimate_record(r)
    return fill


WINDOWS = {
    11: ("folder", folder), 13: ("note", note), 14: ("formula", note), 15: ("formula 15", note),
    17: ("text", note), 28: ("scratch pad", note), 18: ("variable table", variable_table),
    19: ("rotating plot", rotating_plot), 20: ("result", result), 22: ("xy plot", xy_plot),
    23: ("histogram", histogram), 24: ("side by side", side_by_side), 25: ("variable", variable),
    26: ("pie chart", pie_chart), 27: ("bar chart", bar_chart), 29: ("cluster tree", cluster_tree),
    31: ("layout", layout), 34: ("slider", slider),
}

KEYS = {
    -80: ("smoother work", smoother_work), -63: ("case index", case_index),
    -81: ("plot cases", plot_cases), -83: ("smoother curve", smoother_curve),
    -82: ("smoother result", smoother_result), -45: ("case flags", case_flags),
    -130: ("text styles", text_styles),
}

# (version, little-endian) pairs on both sides of the gates.
FILES = [(23, False), (24, False), (33, False), (35, False), (36, False), (40, False),
         (41, True), (43, True), (44, True), (45, True), (46, False)]


def emit(name, what, number, version, little, fill):
    r = Record(version, little)
    fill(r)
    print("case", name)
    print(what, number)
    print("version", version)
    print("platform", 1 if little else 0)
    for number, old, new in r.blocks:
        print("block", number, old.hex() or "-", "x" if new is None else new.hex() or "-")
    print("old", r.old.hex())
    print("new", r.new.hex())
    print("end")


def main():
    for version, little in FILES:
        tag = "v%d%s" % (version, "" if little else "f")
        for kind, (name, fill) in WINDOWS.items():
            emit("%s %s" % (name, tag), "kind", kind, version, little, fill)
        for key, (name, fill) in KEYS.items():
            emit("%s %s" % (name, tag), "key", key, version, little, fill)
        for smoother in (257, 259, 258):
            emit("smoother %d %s" % (smoother, tag), "key", -84, version, little,
                 smoother_record(smoother))
        for record in (2, 4, 5, 13, 14):
            emit("analysis %d %s" % (record, tag), "key", -52, version, little,
                 analysis(record))


if __name__ == "__main__":
    main()
