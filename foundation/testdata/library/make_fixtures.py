#!/usr/bin/env python3
"""Writes the Library fixtures of foundation/library_picture_test.cpp and
foundation/file_specs_test.cpp. Run from this folder: python3 make_fixtures.py.

Library/Dots.bmp: an uncompressed 8-bit palette bitmap, 5 x 3 pixels, 256 colours, rows
padded to 4 bytes (8 bytes each), bottom row first, as Windows writes it.
Library/Mono.bmp: 1 bit per pixel, 9 x 2, 2 colours, rows of 2 bytes padded to 4.
Library/Gap.bmp: 4 bits per pixel, 3 x 1, with 6 unused bytes between the colour table and
the pixel bits (the bits offset says where they start).
Library/NonLin/Exponent.vsk: a stand-in template; only its presence matters.
"""

import struct


def bmp(width, height, bits, table_entries, pixel_rows, gap=b''):
    row_bytes = ((width * bits + 31) // 32) * 4
    table = b''.join(struct.pack('<BBBB', i % 256, (2 * i) % 256, (3 * i) % 256, 0)
                     for i in range(table_entries))
    image = b''.join(row.ljust(row_bytes, b'\x00') for row in pixel_rows)
    offset = 14 + 40 + len(table) + len(gap)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, 0, len(image), 2835, 2835,
                       0, 0)
    header = struct.pack('<2sIHHI', b'BM', offset + len(image), 0, 0, offset)
    return header + info + table + gap + image


def main():
    files = {
        'Library/Dots.bmp': bmp(5, 3, 8, 256, [bytes([1, 2, 3, 4, 5]),
                                               bytes([6, 7, 8, 9, 10]),
                                               bytes([11, 12, 13, 14, 15])]),
        'Library/Mono.bmp': bmp(9, 2, 1, 2, [bytes([0xAA, 0x80]), bytes([0x55, 0x00])]),
        'Library/Gap.bmp': bmp(3, 1, 4, 16, [bytes([0x12, 0x30])], gap=b'\xEE' * 6),
        'Library/NonLin/Exponent.vsk': b'template',
    }
    for name, data in files.items():
        with open(name, 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
