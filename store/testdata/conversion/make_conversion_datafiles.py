#!/usr/bin/env python3
"""Whole datafiles of the other platform for the conversion's open tests.

Run from this folder: python3 make_conversion_datafiles.py. The files use the layout
writer of ../tables/make_table_fixtures.py (version 46, platform byte 0, everything after
the header big-endian, property entries of 10 bytes):

- kind30_46f.kvl: the error cell, the single-case relation, a window object of kind 30
  (which no conversion knows) and one variable window, each with a state block (-28).
- oversize_46f.kvl: one variable window whose state block is 600 bytes, past the 512 bytes
  its conversion reads.
- variables_46f.kvl: three variable windows whose state blocks, big-endian, convert to the
  current bytes given in this script's VARIABLE_STATES (the test compares them).

Each file's last cell is its desktop (an icon object of kind 10 without properties), which
its document state block names in role 11, as every datafile's does.
"""

import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'tables'))
sys.path.insert(0, os.path.join(HERE, '..', 'datafile'))
from make_table_fixtures import Datafile, cell  # noqa: E402
from make_layout_fixtures import StateBlock  # noqa: E402


def variable_state_big_endian(i):
    """W, Rect, W, B, B, L, L, L of a variable window, big-endian, longs at even offsets. The
    longs are the window's cells, none here: a cell id the file lacks would be damage."""
    return struct.pack('>h4hhBBiii', 25, 10 + i, 20, 110, 220, 7, 1, 0, -1, -1, -1)


def variable_state_current(i):
    """The same fields little-endian, the longs at multiples of four."""
    return struct.pack('<h4hhBBxxiii', 25, 10 + i, 20, 110, 220, 7, 1, 0, -1, -1, -1)


def windows_file(states):
    """One window object per (kind, state bytes), after the error cell and the relation."""
    f = Datafile(46, 0)
    B = lambda fmt, *v: struct.pack('>' + fmt, *v)
    cells = [cell('>', 9, 1, b''), cell('>', 13, 1, B('iii', -1, 1, 0))]
    entries = []
    for kind, state in states:
        block = f.block(state)
        cells.append(cell('>', 61, 1, B('ii', len(entries), -1) + B('H', kind)))
        entries.append((-28, -1, block))
    desktop = len(cells)
    cells.append(cell('>', 61, 1, B('ii', -1, -1) + B('H', 10)))
    s = StateBlock('>')
    s.pairs([(11, desktop)])
    s.rect(0, 0, 480, 640)
    s.word(0)
    s.ids([])
    s.pairs([])
    f.state_block = f.block(bytes(s.data))
    f.cell_table(cells, -1, 0, 1)
    f.property_table(entries, -1)
    f.name_table()
    f.link_table([], -1)
    return f


def main():
    files = {
        'kind30_46f.kvl': windows_file([(30, bytes(40)), (25, variable_state_big_endian(0))]),
        'oversize_46f.kvl': windows_file([(25, bytes(600))]),
        'variables_46f.kvl': windows_file([(25, variable_state_big_endian(i)) for i in range(3)]),
    }
    for name, f in files.items():
        with open(name, 'wb') as out:
            out.write(f.bytes())
    with open('variables_46_current.hex', 'w') as out:
        for i in range(3):
            out.write(variable_state_current(i).hex() + '\n')


if __name__ == '__main__':
    main()
