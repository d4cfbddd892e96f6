#!/usr/bin/env python3
"""Writes the byte-stream fixtures of foundation/byte_streams_test.cpp with Python's struct.

Run from this folder: python3 make_fixtures.py. The layouts follow the stream rules as
stated for stored data: big-endian data aligns every value to an even position; in
little-endian data a 32-bit value sits at a multiple of 4 and a double at a multiple of 8;
extended reals are 10 big-endian bytes at an even position in both orders; positions count
from where the stream was bound. Padding the reader must skip is 0xEE; padding a writer
must produce is zero.
"""

import struct


class Layout:
    def __init__(self, order, pad):
        self.order = order  # '<' or '>'
        self.pad = pad
        self.data = bytearray()

    def align(self, multiple):
        while len(self.data) % multiple:
            self.data.append(self.pad)

    def value(self, fmt, value, multiple):
        self.align(multiple)
        self.data += struct.pack(self.order + fmt, value)

    def raw(self, data):
        self.data += data


def extended(value):
    # The old 80-bit big-endian form, built by hand for the few values used here.
    table = {1.0: bytes([0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0]),
             3.0: bytes([0x40, 0x00, 0xC0, 0, 0, 0, 0, 0, 0, 0])}
    return table[value]


def typed(order):
    """The sequence read by TypedReads: byte, long, byte, word, byte, double, unaligned
    word, long and double, extended."""
    big = order == '>'
    out = Layout(order, 0xEE)
    out.value('B', 0xA5, 1)
    out.value('i', -2, 2 if big else 4)
    out.value('B', 0x01, 1)
    out.value('h', 0x1234, 2)
    out.value('B', 0x02, 1)
    out.value('d', 1.5, 2 if big else 8)
    out.value('h', -32767, 1)
    out.value('i', 123456789, 1)
    out.value('d', -0.1, 1)
    out.align(2)
    out.raw(extended(1.0))
    return bytes(out.data)


def written():
    """What the writers produce for the same values (the extended one as an unaligned
    double, as CopyStreamExtended writes it)."""
    out = Layout('<', 0x00)
    out.value('B', 0xA5, 1)
    out.value('i', -2, 4)
    out.value('B', 0x01, 1)
    out.value('h', 0x1234, 2)
    out.value('B', 0x02, 1)
    out.value('d', 1.5, 8)
    out.value('h', -32767, 1)
    out.value('i', 123456789, 1)
    out.value('d', -0.1, 1)
    out.value('d', 1.0, 1)
    return bytes(out.data)


def copy_source():
    """Big-endian input of CopiesConvertToTheWrittenForm, data version 43: byte, long,
    byte, word, rectangle, count (a long from version 24), double, unaligned double,
    extended, real (a double from version 43), three raw bytes."""
    out = Layout('>', 0xEE)
    out.value('B', 0xA5, 1)
    out.value('i', -2, 2)
    out.value('B', 0x01, 1)
    out.value('h', 0x1234, 2)
    for side in (-1, 2, 300, -400):
        out.value('h', side, 2)
    out.value('i', 70000, 2)
    out.value('d', 1.5, 2)
    out.value('d', -0.1, 1)
    out.align(2)
    out.raw(extended(3.0))
    out.value('d', 2.25, 2)
    out.raw(b'xyz')
    return bytes(out.data)


def copy_expected():
    out = Layout('<', 0x00)
    out.value('B', 0xA5, 1)
    out.value('i', -2, 4)
    out.value('B', 0x01, 1)
    out.value('h', 0x1234, 2)
    for side in (-1, 2, 300, -400):
        out.value('h', side, 2)
    out.value('i', 70000, 4)
    out.value('d', 1.5, 8)
    out.value('d', -0.1, 1)
    out.value('d', 3.0, 1)
    out.value('d', 2.25, 8)
    out.raw(b'xyz')
    return bytes(out.data)


def main():
    files = {
        'typed_le.bin': typed('<'),
        'typed_be.bin': typed('>'),
        # Bound after three bytes that are not part of the data.
        'typed_le_after3.bin': b'\x99\x99\x99' + typed('<'),
        'typed_le_cut20.bin': typed('<')[:20],
        'written.bin': written(),
        'copy_source_be.bin': copy_source(),
        'copy_expected.bin': copy_expected(),
    }
    for name, data in files.items():
        with open(name, 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
