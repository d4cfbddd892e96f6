#!/usr/bin/env python3
"""Writes the "KVPref" fixtures of this folder with Python's struct, from the file's layout:
a big-endian version (4019, or 4018 without the next word), a big-endian byte-order word
(1: the body is little-endian), slot records (a 32-bit slot number, then the slot's data)
and the end marker -1.

Run from the repository root:  python3 testdata/preferences/make_kvpref_fixtures.py

  defaults.kvpref    what Korvel writes when every setting has its default
  settings.kvpref    every slot, little-endian, with values other than the defaults
  old4018.kvpref     an older file: version 4018, no byte-order word, little-endian body
  bigendian.kvpref   byte-order word 0: a big-endian body; the record is skipped
  flags97.kvpref     a flags slot that claims 97 flags, after a words slot
  length279.kvpref   a record slot of length 279
"""
import struct

FOLDER = "testdata/preferences/"

# (offset, struct code, default) of each option field of the 280-byte record.
OPTIONS = [
    (4, "h", 10), (6, "h", 10), (8, "h", 4), (10, "h", 0), (16, "i", 32000), (22, "h", 0),
    (30, "B", 1), (31, "B", 1), (32, "h", 0), (34, "h", 0),
    (112, "B", 1), (113, "B", 1), (114, "B", 1), (115, "B", 1), (116, "B", 1), (117, "B", 1),
    (118, "B", 0), (119, "B", 0), (120, "B", 1), (121, "B", 0), (122, "B", 0), (123, "B", 0),
    (124, "B", 0), (125, "B", 0),
    (126, "B", 0), (127, "B", 1), (128, "B", 0), (129, "B", 0), (130, "B", 0), (131, "B", 0),
    (132, "B", 0), (133, "B", 0), (134, "B", 0),
    (136, "h", 0), (138, "B", 1), (139, "B", 1), (140, "B", 1), (141, "B", 1), (158, "B", 1),
    (160, "h", 0), (162, "B", 0), (194, "h", 0), (196, "h", 0), (266, "B", 0), (274, "B", 1),
]
# (offset, struct code, value) of the fields always written with one value.
CONSTANTS = [
    (20, "B", 0), (21, "B", 1), (24, "h", 1), (26, "h", 12), (28, "B", 0), (29, "B", 0),
    (142, "B", 1), (143, "B", 0), (144, "B", 0), (145, "B", 0), (146, "B", 1), (147, "B", 1),
    (148, "B", 0), (149, "B", 0), (150, "B", 0), (152, "B", 1), (153, "B", 1), (154, "B", 0),
    (155, "B", 0), (156, "B", 0), (230, "h", 0), (232, "i", 0), (236, "h", 8), (238, "h", 1),
    (240, "h", 8), (244, "h", 0), (248, "i", 0), (261, "B", 1), (262, "B", 1), (263, "B", 0),
    (268, "i", 21), (272, "B", 0), (273, "B", 0), (276, "B", 1),
]

# The option values of settings.kvpref, in the order of OPTIONS.
SETTINGS = [7, 9, 2, 3, 117342, 1, 0, 0, 1, 2,
            0, 0, 0, 0, 0, 0,
            1, 1, 0, 1, 1, 1, 1, 1,
            1, 0, 1, 1, 1, 1, 1, 1, 1,
            3, 0, 0, 0, 0, 0,
            2, 1, 5, 1, 1, 0]


def record(values, constants=True, filler=0):
    data = bytearray([filler]) * 280
    struct.pack_into("<i", data, 0, 4018)
    for (offset, code, _), value in zip(OPTIONS, values):
        struct.pack_into("<" + code, data, offset, value)
    if constants:
        for offset, code, value in CONSTANTS:
            struct.pack_into("<" + code, data, offset, value)
    return bytes(data)


def style(font, reserved, bold, size, red, green, blue):
    # 16-bit fields big-endian in every file, bytes 2 and 3 as they are.
    return struct.pack(">HBBHHHH", font, reserved, bold, size, red, green, blue)


def header(order="<"):
    return struct.pack(">ii", 4019, 1 if order == "<" else 0)


def slot(number, data, order="<"):
    return struct.pack(order + "i", number) + data


def end(order="<"):
    return struct.pack(order + "i", -1)


def table(order, code, values):
    return struct.pack(order + "I", len(values)) + struct.pack(order + code * len(values), *values)


def write(name, data):
    with open(FOLDER + name, "wb") as out:
        out.write(data)


DEFAULTS = [default for _, _, default in OPTIONS]
write("defaults.kvpref",
      header() + slot(0, struct.pack("<i", 280) + record(DEFAULTS)) + end())

FLAGS = [0] * 40
for i in (1, 2, 3, 39):
    FLAGS[i] = 1
RECTS = [(i, -i, 100 + i, 200 + 2 * i) for i in range(7)] + [(-32768, 32767, 0, 1)]
settings = header()
settings += slot(0, struct.pack("<i", 280) + record(SETTINGS, constants=False, filler=0xAA))
settings += slot(1, struct.pack("<I", 3) + style(4, 7, 1, 14, 0x1234, 0x5678, 0x9ABC)
                 + style(3, 0, 0, 9, 0, 0, 0) + style(21, 0, 2, 18, 65535, 0, 1))
settings += slot(2, table("<", "B", FLAGS))
settings += slot(3, table("<", "H", [3, 12, 4, 2, 1, 2]))
settings += slot(4, table("<", "d", [9.5, 10.0, 2.0, 33.3, 45.0, 12.5, 0.01, -1e300]))
settings += slot(5, struct.pack("<I", 8) + b"".join(struct.pack("<hhhh", *r) for r in RECTS))
settings += slot(6, table("<", "i", [-5, 2147483647]))
settings += slot(7, struct.pack("<i", 5) + b"\x00\x01KV\xff")
settings += end()
write("settings.kvpref", settings)

old = struct.pack(">i", 4018)
old += slot(0, struct.pack("<i", 280) + record(DEFAULTS[:2] + [7] + DEFAULTS[3:]))
old += slot(3, table("<", "H", [1, 16]))
old += end()
write("old4018.kvpref", old)

big = header(">")
big += slot(0, struct.pack(">i", 280) + bytes(range(256)) + bytes(24), ">")
big += slot(1, struct.pack(">I", 2) + style(5, 0, 1, 11, 1, 2, 3) + style(6, 0, 0, 7, 0, 0, 0),
            ">")
big += slot(2, table(">", "B", [1, 0, 1]), ">")
big += slot(3, table(">", "H", [0x0102, 9, 65535]), ">")
big += slot(4, table(">", "d", [1.5, -0.25]), ">")
big += slot(5, struct.pack(">I", 1) + struct.pack(">hhhh", 1, 2, 3, 4), ">")
big += slot(6, table(">", "i", [0x01020304]), ">")
big += end(">")
write("bigendian.kvpref", big)

flags97 = header() + slot(3, table("<", "H", [5])) + slot(2, table("<", "B", [1] * 97))
flags97 += slot(6, table("<", "i", [77])) + end()
write("flags97.kvpref", flags97)

length279 = header() + slot(0, struct.pack("<i", 279) + record(SETTINGS)[:279])
length279 += slot(3, table("<", "H", [5])) + end()
write("length279.kvpref", length279)
