#!/usr/bin/env python3
"""Writes the datafiles of store/datafile_layouts_test.cpp and store/document_test.cpp with
Python's struct.

Run from this folder: python3 make_layout_fixtures.py. Each file is laid out as a datafile
is: the map offset (big-endian) at 0, the block regions from offset 4, then the map.

- The current map: three zero words, the version header (tag 2 and length 16 big-endian,
  then the 16-byte block: the version in the platform's order, 8 bytes, the platform byte,
  3 bytes), and, for version 45 and later, the region count, the end of the region area and
  the block-id capacity, the region ids and the region ends, all in file order.
- The older map: the big-endian triple (not all zero), big-endian region ids and ends, then
  the version stamp: the header as above, or one big-endian legacy word.
- After the map: the state block id, then the cell, property, name and link tables in file
  order (little-endian for platform 1, big-endian otherwise). A file whose map is current
  but whose version is below 45 carries a second stamp before the state block id.

The document state block is a block of its own: the role pairs {16-bit role, 32-bit id}
ended by a negative word, the desktop rectangle (four 16-bit words at a multiple of 4) and
its 16-bit flag, the reopen list (a 32-bit byte count at a multiple of 4, then the ids) and
the constant pairs, each list ended by a negative 16-bit word; older versions differ as the
docstrings of the state-block writers say.
"""

import struct


def pad(data, multiple):
    return data + bytes((-len(data)) % multiple)


class Datafile:
    def __init__(self, version=46, platform=1, older_map=False, stamp=None):
        """stamp: for an older map, the stamp after the arrays: None for the header of
        version and platform, or an integer legacy word."""
        self.version = version
        self.platform = platform
        self.order = '<' if platform == 1 else '>'
        self.older_map = older_map
        self.stamp = stamp
        self.second_stamp = None  # (version, platform) for a current map below 45
        self.regions = []  # (id, bytes)
        self.capacity = 0
        self.state_block = -1
        self.tables = b''

    def block(self, data, block_id=None):
        if block_id is None:
            block_id = self.capacity
        self.regions.append((block_id, bytes(data)))
        self.capacity = max(self.capacity, block_id + 1)
        return block_id

    def w(self, fmt, *values):
        return struct.pack(self.order + fmt, *values)

    def header(self, version, platform):
        order = '<' if platform == 1 else '>'
        block = struct.pack(order + 'i', version) + bytes(8) + bytes([platform]) + bytes(3)
        return struct.pack('>II', 2, 16) + block

    def bytes(self):
        out = bytearray(4)
        ends = []
        for _, data in self.regions:
            out += data
            ends.append(len(out))
        m = len(out)
        struct.pack_into('>I', out, 0, m)
        ids = [i for i, _ in self.regions]
        if self.older_map:
            out += struct.pack('>III', len(ids), m, self.capacity)
            out += b''.join(struct.pack('>i', i) for i in ids)
            out += b''.join(struct.pack('>I', e) for e in ends)
            if self.stamp is None:
                out += self.header(self.version, self.platform)
            else:
                out += struct.pack('>i', self.stamp)
        else:
            out += struct.pack('>III', 0, 0, 0)
            out += self.header(self.version, self.platform)
            if self.version >= 45:
                out += self.w('III', len(ids), m, self.capacity)
                out += b''.join(self.w('i', i) for i in ids)
                out += b''.join(self.w('I', e) for e in ends)
            elif self.second_stamp is not None:
                out += self.header(*self.second_stamp)
        out += self.w('i', self.state_block)
        out += self.tables
        return bytes(out)


def write(name, data):
    with open(name, 'wb') as f:
        f.write(data)


def block_map_files():
    # Capacity 1000 and two small blocks (ids 3 and 7): 998 of its ids are free, in a file
    # of 83 bytes.
    f = Datafile()
    f.block(b'first', 3)
    f.block(b'second', 7)
    f.capacity = 1000
    write('capacity1000.kvl', f.bytes())
    # 216 bytes: capacity 0 and 20 empty regions naming ids 0 to 19, all past the capacity.
    f = Datafile()
    for i in range(20):
        f.block(b'', i)
    f.capacity = 0
    data = f.bytes()
    assert len(data) == 216, len(data)
    write('retired20.kvl', data)


class StateBlock:
    """A document state block: 16-bit words at even positions, 32-bit ones at multiples of
    4, zero padding."""

    def __init__(self, order):
        self.order = order
        self.data = bytearray()

    def word(self, value):
        self.data += bytes(len(self.data) % 2)
        self.data += struct.pack(self.order + 'h', value)

    def long(self, value):
        self.data += bytes((-len(self.data)) % 4)
        self.data += struct.pack(self.order + 'i', value)

    def pairs(self, pairs):
        for slot, cell in pairs:
            self.word(slot)
            self.long(cell)
        self.word(-1)

    def rect(self, top, left, bottom, right):
        self.data += bytes((-len(self.data)) % 4)
        for v in (top, left, bottom, right):
            self.word(v)

    def stream_block(self, payload):
        self.long(len(payload))
        self.data += payload

    def ids(self, ids):
        self.stream_block(b''.join(struct.pack(self.order + 'i', i) for i in ids))


def cell(order, kind, refs, a, b, c):
    return struct.pack(order + 'hhiii', kind, refs, a, b, c)


def tables(order):
    """Six cells: 0 the error value, 1 the single-case relation, 2 to 4 icon objects (the
    root folder, the trash, a window), 5 a number; then empty property, name and link
    tables."""
    # An icon object: no properties (-1), its runtime word, its window kind.
    cells = [cell(order, 9, 1, 0, 0, 0), cell(order, 13, 1, 1, -1, -1),
             cell(order, 61, 1, -1, -1, 10), cell(order, 61, 1, -1, -1, 11),
             cell(order, 61, 1, -1, -1, 23), cell(order, 11, 1, 0, 0x40450000, 0)]
    out = struct.pack(order + 'i', len(cells)) + b''.join(cells)
    out += struct.pack(order + 'iiii', -1, 0, 0, 1)  # free head, error, unused, single case
    out += struct.pack(order + 'ii', 0, -1)  # properties
    out += struct.pack(order + 'iiii', 0, -1, 0, 0)  # names
    out += struct.pack(order + 'ii', 0, -1)  # links
    return out


def current_state():
    s = StateBlock('<')
    s.pairs([(11, 2), (12, 3)])
    s.rect(40, 0, 480, 640)
    s.word(1)
    s.ids([4, 3])
    s.pairs([(3, 5)])
    return bytes(s.data)


def document(state, version=46, platform=1, payload=b'payload'):
    f = Datafile(version, platform)
    f.state_block = f.block(state)
    f.block(payload)
    f.tables = tables(f.order)
    return f


def layout_files():
    # A current document: roles 11 and 12, the desktop rectangle {40, 0, 480, 640} with its
    # flag 1, windows 4 and 3 to reopen, constant 3 = cell 5.
    write('current46.kvl', document(current_state()).bytes())
    # Without a root folder role: no desktop section, the reopen list (4) follows the roles;
    # a document without its desktop is damaged, and its open fails.
    s = StateBlock('<')
    s.pairs([(12, 3)])
    s.ids([4])
    s.pairs([])
    write('noroot46.kvl', document(bytes(s.data)).bytes())
    # Ids that name no object: role 7 names cell 5 (a number), role 8 cell 77 (none), the
    # reopen list names 99 and 4, constant 4 names 88.
    s = StateBlock('<')
    s.pairs([(11, 2), (7, 5), (8, 77)])
    s.rect(1, 2, 3, 4)
    s.word(0)
    s.ids([99, 4])
    s.pairs([(4, 88), (3, 5)])
    write('badids46.kvl', document(bytes(s.data)).bytes())
    # A reopen list whose count is longer than the block.
    s = StateBlock('<')
    s.pairs([(11, 2)])
    s.rect(1, 2, 3, 4)
    s.word(0)
    s.long(4000)
    s.long(4)
    write('longcount46.kvl', document(bytes(s.data)).bytes())

    # Refused when opened: a newer version, a header of length 20, an older one.
    write('version47.kvl', document(current_state(), version=47).bytes())
    f = document(current_state())
    data = bytearray(f.bytes())
    m = struct.unpack_from('>I', data, 0)[0]
    struct.pack_into('>I', data, m + 16, 20)
    write('length20.kvl', bytes(data))
    write('version15.kvl', document(current_state(), version=15).bytes())
    # Converted when opened (and refused when merged): 46 of the other platform, 45, an
    # older map with a header stamp of 40, legacy stamps 3999 and 4000, and a current
    # marker with version 44 and a second stamp. A legacy stamp of 1 means version 0 (2 is
    # the header's tag).
    write('version46be.kvl', document(current_state(), platform=0).bytes())
    write('version45.kvl', document(current_state(), version=45).bytes())
    for name, stamp in (('older40.kvl', None), ('legacy3999.kvl', 3999),
                        ('legacy4000.kvl', 4000), ('legacy1.kvl', 1)):
        f = Datafile(version=40, platform=0, older_map=True, stamp=stamp)
        f.state_block = f.block(b'')
        f.tables = tables('>')
        write(name, f.bytes())
    f = Datafile(version=44, platform=0)
    f.second_stamp = (44, 0)
    f.tables = tables('>')
    write('marker44.kvl', f.bytes())

    # State blocks of older versions, for the state block reader alone.
    # Version 41, little-endian: icon positions {4: 1, 2} and {3: 5, 6}; after the reopen
    # list (4) a block of 8 bytes that is skipped; then constant 3 = cell 5.
    s = StateBlock('<')
    s.pairs([(11, 2), (12, 3)])
    s.rect(10, 20, 300, 400)
    for obj, first, second in ((4, 1, 2), (3, 5, 6)):
        s.long(obj)
        s.word(first)
        s.word(second)
    s.long(-1)
    s.word(1)
    s.ids([4])
    s.stream_block(bytes(8))
    s.pairs([(3, 5)])
    write('state41.bin', bytes(s.data))
    # Version 33, big-endian: the root folder 2 opens the desktop section; icon position
    # {4: 7, 8}; the trash 3, role 7 none, role 1 none, role 0 object 4; flag 0; the reopen
    # list (4); a skipped block of 4 bytes; the slide 4 (role 3); then the role list: role
    # 14 = object 3.
    s = StateBlock('>')
    s.long(2)
    s.rect(5, 6, 205, 306)
    s.long(4)
    s.word(7)
    s.word(8)
    s.long(-1)
    for obj in (3, -1, -1, 4):
        s.long(obj)
    s.word(0)
    s.ids([4])
    s.stream_block(bytes(4))
    s.long(4)
    s.pairs([(14, 3)])
    write('state33.bin', bytes(s.data))


if __name__ == '__main__':
    block_map_files()
    layout_files()
