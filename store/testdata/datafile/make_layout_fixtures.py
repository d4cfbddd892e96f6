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


if __name__ == '__main__':
    block_map_files()
