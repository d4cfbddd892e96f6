#!/usr/bin/env python3
"""Writes the datafiles of store/object_tables_test.cpp with Python's struct.

Run from this folder: python3 make_table_fixtures.py. Each file is a datafile as the layout
of the file states it: the map offset (big-endian) at 0, the block regions from offset 4,
the map, the version stamp, the state block id and the cell, property, name and link
tables (the tests read the tables as far as the links).

- Files of version 45 and later have the current map: three zero words, the header (tag 2,
  length 16, the version in the platform's order, the platform byte at +12), the triple,
  the region ids and ends, all in file order.
- Older files have the older map: the big-endian triple (not all zero), big-endian region
  ids and ends, then the header as the version stamp.

File order is little-endian for platform 1 and big-endian otherwise. Cells are 16 bytes
(kind, count, then the payload as each kind lays it out); property entries 12 bytes, or 10
(key, next, value, no padding) in big-endian files; name records 20 bytes (link, the
window rectangle's top, left, bottom and right, padding, created, modified), or 18 without
the padding in big-endian files, then the pool's end offsets and characters; links 28
bytes.
"""

import math
import struct


def extended(value):
    """The 10-byte big-endian extended real of a double."""
    if value == 0:
        return bytes(10)
    sign = 0x8000 if value < 0 else 0
    mantissa, exponent = math.frexp(abs(value))  # value = mantissa * 2**exponent
    biased = exponent - 1 + 16383
    return struct.pack('>HQ', sign | biased, int(mantissa * (1 << 64)))


class Datafile:
    def __init__(self, version, platform):
        self.version = version
        self.platform = platform
        self.order = '<' if platform == 1 else '>'
        self.blocks = []  # (id, bytes)
        self.capacity = 0
        self.tables = bytearray()
        self.state_block = -1  # the document state block's id, none by default
        self.table_ends = {}  # where each table ends, from the start of the tables
        self.tables_offset = 0

    def block(self, data):
        block_id = self.capacity
        self.blocks.append((block_id, bytes(data)))
        self.capacity += 1
        return block_id

    def word(self, fmt, *values):
        return struct.pack(self.order + fmt, *values)

    def header(self):
        version = struct.pack(self.order + 'i', self.version)
        block = version + bytes(8) + bytes([self.platform]) + bytes(3)
        return struct.pack('>II', 2, 16) + block

    def bytes(self):
        out = bytearray(4)
        ends = []
        for _, data in self.blocks:
            out += data
            ends.append(len(out))
        map_offset = len(out)
        struct.pack_into('>I', out, 0, map_offset)
        ids = [block_id for block_id, _ in self.blocks]
        if self.version >= 45:
            out += struct.pack('>III', 0, 0, 0)
            out += self.header()
            out += self.word('III', len(ids), map_offset, self.capacity)
            out += b''.join(self.word('i', i) for i in ids)
            out += b''.join(self.word('I', e) for e in ends)
        else:
            out += struct.pack('>III', len(ids), map_offset, self.capacity)
            out += b''.join(struct.pack('>i', i) for i in ids)
            out += b''.join(struct.pack('>I', e) for e in ends)
            out += self.header()
        out += self.word('i', self.state_block)
        self.tables_offset = len(out)
        out += self.tables
        return bytes(out)

    # The tables.

    def cell_table(self, cells, free_head, error_cell, single_case):
        self.tables += self.word('i', len(cells))
        for cell in cells:
            assert len(cell) == 16, cell
            self.tables += cell
        self.tables += self.word('iiii', free_head, error_cell, -1, single_case)
        self.table_ends['cells'] = len(self.tables)

    def property_table(self, entries, free_head):
        self.tables += self.word('ii', len(entries), free_head)
        for key, next_index, value in entries:
            if self.platform == 1:
                self.tables += struct.pack('<hHii', key, 0, next_index, value)
            else:
                self.tables += struct.pack('>hii', key, next_index, value)
        self.table_ends['properties'] = len(self.tables)

    def name_table(self, records=(), free_head=-1, strings=(), ends=None, characters=None):
        """records: (link, top, left, bottom, right, created, modified); strings the names,
        laid out as the pool unless ends or characters say otherwise."""
        pool = b''.join(strings)
        if ends is None:
            ends, total = [], 0
            for text in strings:
                total += len(text)
                ends.append(total)
        if characters is None:
            characters = pool
        self.tables += self.word('iiii', len(records), free_head, len(ends), len(characters))
        for link, top, left, bottom, right, created, modified in records:
            if self.platform == 1:
                self.tables += struct.pack('<hhhhhHII', link, top, left, bottom, right, 0,
                                           created, modified)
            else:
                self.tables += struct.pack('>hhhhhII', link, top, left, bottom, right, created,
                                           modified)
        self.tables += b''.join(self.word('i', end) for end in ends)
        self.tables += characters
        self.table_ends['names'] = len(self.tables)

    def link_table(self, links, free_head):
        self.tables += self.word('ii', len(links), free_head)
        for link in links:
            self.tables += self.word('hhiiiiii', *link)
        self.table_ends['links'] = len(self.tables)

    def cut(self, table):
        """The file, ending two bytes before the end of the table."""
        data = self.bytes()
        return data[:self.tables_offset + self.table_ends[table] - 2]


def cell(order, kind, count, payload):
    """A 16-byte cell: kind, count, then the payload padded with zeros."""
    data = struct.pack(order + 'HH', kind, count) + payload
    return data + bytes(16 - len(data))


def current_cells():
    """Version 46 of this platform: every kind, and runtime attribute words that are not -1,
    which loading sets to -1."""
    f = Datafile(46, 1)
    numbers = f.block(struct.pack('<dd', 1.5, -2.0))
    text = f.block(b'abc')
    ends = f.block(struct.pack('<ii', 1, 3))
    L = lambda *v: struct.pack('<' + 'i' * len(v), *v)
    cells = [
        cell('<', 9, 2, b''),                                          # 0 error cell
        cell('<', 13, 1, L(-1, 1) + struct.pack('<HH', 0, 0)),         # 1 single-case relation
        cell('<', 11, 1, struct.pack('<d', 2.75)),                     # 2 number
        cell('<', 1, 1, L(-123456)),                                   # 3 integer
        cell('<', 49, 1, L(-1, 0x1234)),                               # 4 object: fcdr runtime
        cell('<', 50, 1, L(-1) + struct.pack('<HH', 17, 0) + L(77)),   # 5 call: third runtime
        cell('<', 52, 1, L(-1) + struct.pack('<HH', 4, 0) + L(78)),    # 6 statement
        cell('<', 53, 1, L(-1) + struct.pack('<HH', 9, 0) + L(79)),    # 7 coded object
        cell('<', 57, 1, L(-1, 80, 81)),                               # 8 kind 57: fcdr runtime
        cell('<', 61, 1, L(-1, 82) + struct.pack('<H', 25)),           # 9 icon object
        cell('<', 63, 1, L(2, numbers) + struct.pack('<H', 11)),       # 10 vector of 2 doubles
        cell('<', 51, 1, L(text, ends, 2)),                            # 11 text vector (a, bc)
        cell('<', 70, 1, L(-1) + struct.pack('<HH', 257, 0xFFFF) + L(5)),  # 12 smoother
        cell('<', 10, 0, L(-1)),                                       # 13 free
        cell('<', 0x5A5A, 1, L(1, 2, 3)),                              # 14 an unknown kind
    ]
    f.cell_table(cells, 13, 0, 1)
    f.property_table([], -1)
    f.name_table()
    f.link_table([], -1)
    return f


def hundred_cells():
    """100 cells and no free one: the next allocation grows the space by 45."""
    f = Datafile(46, 1)
    cells = [cell('<', 9, 1, b''), cell('<', 13, 1, struct.pack('<ii', -1, 1))]
    cells += [cell('<', 1, 1, struct.pack('<i', i)) for i in range(2, 100)]
    f.cell_table(cells, -1, 0, 1)
    f.property_table([], -1)
    f.name_table()
    f.link_table([], -1)
    return f


def version20():
    """Version 20 of the other platform: old kinds, 16-bit counts, 10-byte reals, the old
    text format, 16-bit integer blocks; 10-byte property entries with old keys."""
    f = Datafile(20, 0)
    reals = f.block(extended(1.0) + extended(3.0))              # 0: two extended reals
    shorts = f.block(struct.pack('>hhh', 1, -2, 300))           # 1: three 16-bit values
    ids = f.block(struct.pack('>ii', 2, 3))                     # 2: a list's cell ids
    # 3, 4: the old text format: counted strings "ab" and "c", then the 48-byte trailer
    # (read as little-endian words: 1 is "TXET", 4 the size less 48, 9 is 48, 11 the size).
    items = b'\x02ab\x01c'
    size = len(items) + 48
    trailer = bytearray(48)
    for word, value in ((1, 0x54455854), (4, size - 48), (9, 48), (11, size)):
        struct.pack_into('<I', trailer, word * 4, value)
    text = f.block(items + bytes(trailer))
    ends = f.block(struct.pack('>ii', 3, 5))
    B = lambda fmt, *v: struct.pack('>' + fmt, *v)
    cells = [
        cell('>', 10, 1, b''),                                  # 0 old error kind
        cell('>', 13, 1, B('ih', -1, 1)),                       # 1 relation, 16-bit count
        cell('>', 5, 1, extended(2.5)),                         # 2 old number
        cell('>', 3, 1, B('i', 77)),                            # 3 old 32-bit integer
        cell('>', 11, 1, B('B', 0x42)),                         # 4 old byte
        cell('>', 1, 0, B('i', -1)),                            # 5 old free cell
        cell('>', 63, 1, B('hiH', 2, reals, 5)),                # 6 vector of extended reals
        cell('>', 63, 1, B('hiH', 3, shorts, 9)),               # 7 vector of 16-bit values
        cell('>', 19, 1, B('hi', 2, ids)),                      # 8 list of two cells
        cell('>', 51, 1, B('iih', text, ends, 2)),              # 9 text vector, old format
        cell('>', 9, 1, B('h', 0x1234)),                        # 10 old 16-bit integer
        cell('>', 49, 1, B('ii', 0, 0x55)),                     # 11 object with properties
    ]
    f.cell_table(cells, 5, 0, 1)
    f.property_table([
        (-9, 1, 3),             # 0 becomes -96, a cached cell
        (-7, 2, 2),             # 1 becomes -8
        (-66, 3, 0),            # 2 kept for the conversion
        (-85, 4, 0),            # 3 becomes -127
        (-162, 5, 0x41424344),  # 4 a 4-byte record: "ABCD" in file order
        (-107, 6, 0x00010002),  # 5 two 16-bit halves
        (-157, -1, 7),          # 6 held a vector cell: becomes its block
        (-5, -1, 9),            # 7 free, though its key says otherwise
    ], 7)
    f.name_table()
    f.link_table([(-13, -12, 11, 11, -1, -1, -1, -1)], -1)
    return f


def version30():
    """Version 30 of the other platform: kind 0 is an extended real, vector types 0 and 2
    are extended reals and 16-bit values; 32-bit counts."""
    f = Datafile(30, 0)
    reals = f.block(extended(-0.5) + extended(1024.0) + extended(0.0))
    shorts = f.block(struct.pack('>hh', -32768, 7))
    B = lambda fmt, *v: struct.pack('>' + fmt, *v)
    cells = [
        cell('>', 9, 1, b''),
        cell('>', 13, 1, B('iiHH', -1, 1, 7, 8)),               # 1 relation: W, W copied
        cell('>', 0, 1, extended(6.25)),                        # 2 old number kind
        cell('>', 63, 1, B('iiH', 3, reals, 0)),                # 3 vector of extended reals
        cell('>', 63, 1, B('iiH', 2, shorts, 2)),               # 4 vector of 16-bit values
        cell('>', 11, 1, B('d', -7.5)),                         # 5 a number as a double
    ]
    f.cell_table(cells, -1, 0, 1)
    f.property_table([], -1)
    f.name_table()
    f.link_table([], -1)
    return f


def other_platform46():
    """Version 46 of the other platform: only byte order differs."""
    f = Datafile(46, 0)
    B = lambda fmt, *v: struct.pack('>' + fmt, *v)
    longs = f.block(B('ii', 1, -70000))                         # 0 vector of longs
    doubles = f.block(B('d', 0.1))                              # 1 vector of one double
    words = f.block(B('hh', 258, -3))                           # 2 vector of 16-bit values
    indices = f.block(B('II', 1, 0))                            # 3 case indices
    ids = f.block(B('ii', 2, 3))                                # 4 list of cells
    text = f.block(b'xyz')                                      # 5 characters
    ends = f.block(B('ii', 2, 3))                               # 6 end offsets
    records = f.block(B('i', 0x01020304))                       # 7 -157's block
    members = f.block(B('ii', 9, 10))                           # 8 an owned id list
    listed = f.block(B('ii', 0, 1))                             # 9 a block list
    cells = [
        cell('>', 9, 1, b''),
        cell('>', 13, 2, B('iiHH', -1, 1, 0, 0)),               # 1 relation
        cell('>', 63, 1, B('iiH', 2, longs, 1)),                # 2
        cell('>', 63, 1, B('iiH', 1, doubles, 11)),             # 3
        cell('>', 63, 1, B('iiH', 2, words, 2)),                # 4
        cell('>', 16, 1, B('iii', indices, 1, 1)),              # 5 case mapping
        cell('>', 19, 1, B('ii', 2, ids)),                      # 6 list
        cell('>', 51, 1, B('iii', text, ends, 2)),              # 7 text vector (xy, z)
        cell('>', 49, 1, B('ii', 0, -1)),                       # 8 object with properties
        cell('>', 61, 1, B('iiH', -1, -1, 25)),                 # 9 icon
        cell('>', 61, 1, B('iiH', -1, -1, 25)),                 # 10 icon
        cell('>', 20, 1, B('ff', 1.5, -2.0)),                   # 11 float pair
    ]
    f.cell_table(cells, -1, 0, 1)
    f.property_table([
        (-162, 1, 0x41424344),   # 0 a 4-byte record: "ABCD" in file order
        (-59, 2, 0x58595A00),    # 1 a short name: "XYZ"
        (-107, 3, 0x00010002),   # 2 two 16-bit halves
        (-157, 4, records),      # 3 a block of 32-bit values
        (-6, 5, members),        # 4 an owned id list
        (-167, 6, listed),       # 5 a block list
        (-13, -1, 0),            # 6 the head of a context chain
    ], -1)
    f.name_table()
    f.link_table([(-13, -12, 8, 1, -1, -1, -1, -1)], -1)
    return f


def version35():
    """Version 35 of this platform: the cells are current; old keys are rewritten."""
    f = Datafile(35, 1)
    L = lambda *v: struct.pack('<' + 'i' * len(v), *v)
    cells = [
        cell('<', 9, 1, b''),
        cell('<', 13, 1, L(-1, 1, 0)),
        cell('<', 49, 1, L(0, -1)),
        cell('<', 1, 1, L(5)),
    ]
    f.cell_table(cells, -1, 0, 1)
    f.property_table([(-9, 1, 3), (-7, 2, -1), (-66, 3, 0), (-85, 4, 0), (-18, -1, 12)], -1)
    f.name_table()
    f.link_table([], -1)
    return f


def version40():
    """Version 40 of this platform: a slot list that held a typed vector's cell, a raw block
    key that held a cell of another kind, and -9, which from 36 on is kept."""
    f = Datafile(40, 1)
    slots = f.block(struct.pack('<ii', -1, -1))
    L = lambda *v: struct.pack('<' + 'i' * len(v), *v)
    cells = [
        cell('<', 9, 1, b''),
        cell('<', 13, 1, L(-1, 1, 0)),
        cell('<', 49, 1, L(0, -1)),
        cell('<', 63, 1, L(2, slots) + struct.pack('<H', 1)),   # 3 the slot list's vector
        cell('<', 1, 1, L(8)),                                  # 4 an integer
    ]
    f.cell_table(cells, -1, 0, 1)
    f.property_table([(-156, 1, 3), (-158, 2, 4), (-9, -1, 0)], -1)
    f.name_table()
    f.link_table([], -1)
    return f


def merge46(cut=None, unknown_record=False, bad_shared=False):
    """A current file to merge: its cells name its own error cell and single-case relation,
    a list and a reference value hold them, its links name its own cells and each other, and
    its object and icon have names, beside two free records. cut ends the file inside the named table; bad_shared names an integer cell as
    its error cell and a cell it does not have as its single-case relation."""
    f = Datafile(46, 1)
    L = lambda *v: struct.pack('<' + 'i' * len(v), *v)
    listed = f.block(L(0, 3))                                   # 0 list of cell 4
    members = f.block(L(7))                                     # 1 the -6 list of object 2
    window = f.block(struct.pack('<H', 22) + bytes(30))         # 2 an XY plot's state block
    cells = [
        cell('<', 9, 3, b''),                                   # 0 error: own, 3 and 4 hold it
        cell('<', 13, 2, L(-1, 1, 0)),                          # 1 single case: own and 3
        cell('<', 49, 1, L(0, 0x77)),                           # 2 object
        cell('<', 28, 1, L(0, 1)),                              # 3 reference value
        cell('<', 19, 1, L(2, listed)),                         # 4 list
        cell('<', 10, 0, L(-1)),                                # 5 free
        cell('<', 1, 1, L(42)),                                 # 6 integer
        cell('<', 61, 1, L(5, -1) + struct.pack('<H', 25)),     # 7 icon object
    ]
    f.cell_table(cells, 5, 6 if bad_shared else 0, 99 if bad_shared else 1)
    entries = [
        (-8, 1, 6),        # 0 object 2: a cached cell
        (-13, 2, 0),       # 1 its context chain
        (-6, 3, members),  # 2 its contents
        (-18, 6, 99),      # 3 a plain value
        (0, -1, -1),       # 4 free
        (-12, 7, 0),       # 5 icon 7: its dependent chain
        (-1, -1, 0),       # 6 object 2: name record 0
        (-1, -1, 2),       # 7 icon 7: name record 2
    ]
    if unknown_record:
        entries[3] = (-28, -1, window)
    f.property_table(entries, 4)
    # Records 1 and 3 are free, chained from 3.
    f.name_table([
        (-1, 1, 2, 3, 4, 100, 200),
        (-1, 0, 0, 0, 0, 0, 0),
        (-1, 5, 6, 7, 8, 300, 400),
        (1, 0, 0, 0, 0, 0, 0),
    ], 3, [b'Weight', b'', b'Income', b''])
    f.link_table([
        (-13, -12, 2, 7, -1, 1, -1, 1),
        (-13, -12, 2, 7, 0, -1, 0, -1),
        (0, 0, -1, 0, -1, -1, -1, -1),
    ], 2)
    return f.bytes() if cut is None else f.cut(cut)


def damaged_counts():
    """Counts the file cannot hold, and free heads that name cells and records in use."""
    out = {}
    for name, count in (('negative_cell_count', -1), ('huge_cell_count', 0x08000000)):
        f = Datafile(46, 1)
        f.tables += struct.pack('<i', count) + bytes(64)
        out[name] = f.bytes()
    f = Datafile(46, 1)
    f.cell_table([cell('<', 9, 1, b''), cell('<', 13, 1, struct.pack('<ii', -1, 1))], -1, 0, 1)
    f.tables += struct.pack('<ii', 0x10000000, -1)
    out['huge_property_count'] = f.bytes()
    f = Datafile(46, 1)
    f.cell_table([cell('<', 9, 1, b''), cell('<', 13, 1, struct.pack('<ii', -1, 1))], -1, 0, 1)
    f.property_table([], -1)
    f.name_table()
    f.tables += struct.pack('<ii', -5, -1)
    out['negative_link_count'] = f.bytes()
    # A cell free head naming the error cell; a property free list that loops (0 to 1 to 0)
    # after a head inside the table; a link free head naming a record in use.
    f = Datafile(46, 1)
    f.cell_table([
        cell('<', 9, 1, b''),
        cell('<', 13, 1, struct.pack('<iii', -1, 1, 0)),
        cell('<', 49, 1, struct.pack('<ii', 2, -1)),
    ], 0, 0, 1)
    f.property_table([(0, 1, -1), (0, 0, -1), (-18, -1, 5)], 0)
    f.name_table()
    f.link_table([(-13, -12, 2, 2, -1, -1, -1, -1)], 0)
    out['damaged_free_heads'] = f.bytes()
    f = Datafile(46, 1)
    f.cell_table([cell('<', 9, 1, b''), cell('<', 13, 1, struct.pack('<iii', -1, 1, 0))],
                 7, 0, 1)
    f.property_table([(0, -1, -1)], 3)
    f.name_table()
    f.link_table([], 9)
    out['free_heads_outside'] = f.bytes()
    return out


def wrapping_counts():
    """One table each whose records, counted in 32 bits, would take a few bytes: 0x10000001
    cells of 16 bytes, 0x15555556 property entries of 12, 0x40000001 name end offsets of 4
    and 153391690 links of 28 each take 2**32 bytes and 16, 8, 4 and 24 more. The tables
    before the one in question are sound; the file ends with the head of that table, and the
    tests extend it with a hole to 5 GiB so that the records fit in the file."""
    out = {}
    shared = [cell('<', 9, 1, b''), cell('<', 13, 1, struct.pack('<ii', -1, 1))]
    f = Datafile(46, 1)
    f.tables += struct.pack('<i', 0x10000001)
    out['wrapping_cell_count'] = f.bytes()
    f = Datafile(46, 1)
    f.cell_table(shared, -1, 0, 1)
    f.tables += struct.pack('<ii', 0x15555556, -1)
    out['wrapping_property_count'] = f.bytes()
    f = Datafile(46, 1)
    f.cell_table(shared, -1, 0, 1)
    f.property_table([], -1)
    f.tables += struct.pack('<iiii', 0, -1, 0x40000001, 0)
    out['wrapping_name_string_count'] = f.bytes()
    f = Datafile(46, 1)
    f.cell_table(shared, -1, 0, 1)
    f.property_table([], -1)
    f.name_table()
    f.tables += struct.pack('<ii', 153391690, -1)
    out['wrapping_link_count'] = f.bytes()
    return out


def named_objects(f, records_of_objects):
    """The error cell, the single-case relation, then one icon object (window kind 25) per
    record index given, each with its -1 entry; returns the cells and entries."""
    L = lambda *v: struct.pack(f.order + 'i' * len(v), *v)
    cells = [cell(f.order, 9, 1, b''), cell(f.order, 13, 1, L(-1, 1, 0))]
    entries = []
    for i, record in enumerate(records_of_objects):
        cells.append(cell(f.order, 61, 1, L(i, -1) + struct.pack(f.order + 'H', 25)))
        entries.append((-1, -1, record))
    f.cell_table(cells, -1, 0, 1)
    f.property_table(entries, -1)


def names(version, platform, trailer=False):
    """Three named objects (records 0, 2 and 3; record 1 is free), with window rectangles
    and times; the characters end in three bytes past the last name, which a file of
    version 35 or later keeps. With trailer, the old text format's 48-byte trailer follows
    the names instead."""
    f = Datafile(version, platform)
    named_objects(f, [0, 2, 3])
    strings = [b'Age', b'', b'Sales Price', b'']
    tail = bytes(range(48)) if trailer else b'xyz'
    f.name_table([
        (-1, 40, 20, 140, 220, 1000, 2000),
        (-1, 0, 0, 0, 0, 0, 0),
        (-1, -5, 7, 25, 300, 0x80000001, 0xFFFFFFFF),
        (-1, 30, 30, 30, 30, 3, 4),
    ], 1, strings, characters=b''.join(strings) + tail)
    f.link_table([], -1)
    return f


def damaged_names():
    """End offsets that run backwards and past the characters, fewer strings than records,
    a free list that loops (1 to 2 to 1) and a -1 entry naming no record."""
    f = Datafile(46, 1)
    named_objects(f, [0, 9])
    f.name_table([
        (-1, 0, 0, 0, 0, 0, 0),
        (2, 0, 0, 0, 0, 0, 0),
        (1, 0, 0, 0, 0, 0, 0),
    ], 1, [], ends=[6, 3], characters=b'abcd')
    f.link_table([], -1)
    return f


def main():
    files = {
        'current_cells.kvl': current_cells().bytes(),
        'hundred_cells.kvl': hundred_cells().bytes(),
        'version20.kvl': version20().bytes(),
        'version30.kvl': version30().bytes(),
        'other_platform46.kvl': other_platform46().bytes(),
        'version35.kvl': version35().bytes(),
        'version40.kvl': version40().bytes(),
        'merge46.kvl': merge46(),
        'merge46_cut_cells.kvl': merge46('cells'),
        'merge46_cut_properties.kvl': merge46('properties'),
        'merge46_cut_names.kvl': merge46('names'),
        'merge46_cut_links.kvl': merge46('links'),
        'merge46_unknown_record.kvl': merge46(unknown_record=True),
        'merge46_bad_shared.kvl': merge46(bad_shared=True),
        'names46.kvl': names(46, 1).bytes(),
        'names_other46.kvl': names(46, 0).bytes(),
        'names41.kvl': names(41, 1).bytes(),
        'names34.kvl': names(34, 1, trailer=True).bytes(),
        'names_damaged46.kvl': damaged_names().bytes(),
    }
    for name, data in list(damaged_counts().items()) + list(wrapping_counts().items()):
        files[name + '.kvl'] = data
    for name, data in files.items():
        with open(name, 'wb') as out:
            out.write(data)


if __name__ == '__main__':
    main()
