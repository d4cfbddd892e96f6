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



# --- Every feature of the syntax ---------------------------------------------------------

def simple_block(kind, element_kind, size_code, count, data, padding=0, count_field=True):
    """A simple block property: header bits 0x10 element kind, 0x20 size code, 0x40 count,
    0x80 padding count, each field written only when flagged (all flagged here unless it is
    the default, the count unless count_field is off), then the zero padding and the data."""
    header = 0x04 if kind else 0x00
    fields = []
    if element_kind != 0:
        header |= 0x10
        fields += number(element_kind)
    if size_code != 3:
        header |= 0x20
        fields += number(size_code)
    if count_field:
        header |= 0x40
        fields += number(count)
    if padding:
        header |= 0x80
        fields += number(padding)
    out = [header] + (number(kind) if kind else [])
    return out + fields + [0x00] * padding + list(data)


def member(name, data_property, depth=1):
    """A variable (type 3, anonymous) of relation id 1 whose kind-1 property is given."""
    return (object_flags(depth, 3, True) + number(3) + number(-1) + name_property(name)
            + [0x18] + number(1) + data_property + end_byte(depth))


def le(fmt, *values):
    return list(struct.pack("<" + fmt, *values))


FEATURE_MEMBERS = [
    # element kind 0 (unsigned): 1-, 2-, 4-bit, 8-, 16-, 32-bit
    member(b"u1", simple_block(1, 0, 0, 3, [0b101])),                         # 1, 0, 1
    member(b"u2", simple_block(1, 0, 1, 3, [0b100111])),                      # 3, 1, 2
    member(b"u4", simple_block(1, 0, 2, 3, [0x2F, 0x0E])),                    # 15, 2, 14
    member(b"u8", simple_block(1, 0, 3, 3, [1, 2, 255])),
    member(b"u16", simple_block(1, 0, 4, 3, le("HHH", 1, 300, 65535))),
    member(b"u32", simple_block(1, 0, 5, 3, le("III", 7, 70000, 4294967295), padding=2)),
    # element kind 1 (signed), sign-extended from the width
    member(b"s1", simple_block(1, 1, 0, 3, [0b110])),                         # 0, -1, -1
    member(b"s2", simple_block(1, 1, 1, 3, [0b011011])),                      # -1, -2, 1
    member(b"s4", simple_block(1, 1, 2, 3, [0x7F, 0x08])),                    # -1, 7, -8
    member(b"s8", simple_block(1, 1, 3, 3, [0xFB, 0x05, 0x80])),              # -5, 5, -128
    member(b"s16", simple_block(1, 1, 4, 3, le("hhh", -1, 300, -32768))),
    member(b"s32", simple_block(1, 1, 5, 3, le("iii", -7, 70000, -2147483648))),
    # element kind 2 (real): floats widened, doubles
    member(b"f32", simple_block(1, 2, 5, 3, le("fff", 0.5, -1.25, 3.0))),
    member(b"f64", simple_block(1, 2, 6, 3, le("ddd", 0.1, -0.0, 1e308))),
    # a combination that makes no value: 64-bit unsigned; the variable keeps no data
    member(b"u64", simple_block(1, 0, 6, 3, le("QQQ", 1, 2, 3))),
    # a length that differs from the relation's 3 cases: no data
    member(b"short", simple_block(1, 2, 6, 2, le("dd", 1.0, 2.0))),
]

# The folder "features" (id 10) holds the relation "r" (id 1) first, which it takes the
# place of, then the members.
FEATURE_FOLDER = (object_flags(0, 0, True) + number(10) + name_property(b"features")
                  + byte_property(20, 1)                       # open
                  + [0x28]                                     # kind 0, object list
                  + object_flags(1, 2, True) + number(2) + number(1) + name_property(b"r")
                  + end_byte(1)
                  + sum(FEATURE_MEMBERS, [])
                  + LIST_END + end_byte(0))

# A socket (type 30, id 30) holding id 31 by a forward reference, with a frame of four
# 16-bit values (kind 10), flag bits 0 and 3 (kinds 13, 31) and an unknown property (99).
FEATURE_SOCKET = (object_flags(0, 30, True) + number(30) + number(30) + name_property(b"sock")
                  + [0x18] + number(31)                        # kind 0, reference to 31
                  + simple_block(10, 0, 4, 4, le("hhhh", 10, 20, 110, 220))
                  + byte_property(13, 1) + byte_property(31, 1)
                  + simple_block(99, 0, 3, 2, [7, 7])
                  + end_byte(0))

# The variable id 31, defined after the reference; id 1 now names the folder "features".
FEATURE_TARGET = (object_flags(0, 3, True) + number(3) + number(31) + name_property(b"late")
                  + [0x18] + number(1) + simple_block(1, 2, 6, 3, le("ddd", 4.0, 5.0, 6.0))
                  + end_byte(0))

# id 31 defined twice: a separate object, references stay with the first.
FEATURE_DOUBLE = (object_flags(0, 3, True) + number(3) + number(31) + name_property(b"again")
                  + end_byte(0))

# A socket holding id 99, which nothing defines: it ends as a socket of its own.
FEATURE_UNDEFINED = (object_flags(0, 30, True) + number(30) + number(32)
                     + name_property(b"hollow") + [0x18] + number(99) + end_byte(0))

# A statement of opcode 0 (type 427): kind 0 a reference list (31, 32, then 0xFF), kind 1
# an object list of one call of function 0 (type 12) whose argument 0 is the double 2.5.
FEATURE_CALL = (object_flags(1, 12, True) + number(12) + number(-1)
                + simple_block(0, 2, 6, 1, le("d", 2.5), count_field=False) + end_byte(1))
FEATURE_STATEMENT = (object_flags(0, 427, True) + number(427) + number(40)
                     + [0x38] + number(31) + number(32) + number(-1)
                     + [0x2C, 0x01] + FEATURE_CALL + LIST_END
                     + end_byte(0))

FEATURES = (list(b"Vosk") + [0x0F]                 # family, level, variations, checksum
            + number(0) + number(1)                # family 0, level 1
            + [0x02] + number(5)                   # variation: number A 5
            + [0x06] + [0xF3, 0x02] + [0xFD, 0x04, 0x34, 0x12]   # A 19, B 0x1234 escaped
            + [0x03]                               # end of the variation list
            + FEATURE_FOLDER + FEATURE_SOCKET + FEATURE_TARGET + FEATURE_DOUBLE
            + FEATURE_UNDEFINED + FEATURE_STATEMENT
            + TOP_LEVEL_END
            + [0xF9, 0x78, 0x56, 0x34, 0x12])      # the checksum, read and not checked


# --- Objects of every class, property by property -----------------------------------------

def reference(kind, target):
    """One reference (header 0x18, 0x1C with a kind) to the id."""
    return ([0x1C] + number(kind) if kind else [0x18]) + number(target)


def reference_list(kind, targets):
    """A reference list (header 0x38, 0x3C with a kind): the ids, then the marker 0xFF."""
    out = [0x3C] + number(kind) if kind else [0x38]
    for target in targets:
        out += number(target)
    return out + number(-1)


def one_object(kind, body):
    """One object (header 0x08, 0x0C with a kind) one level deeper."""
    return ([0x0C] + number(kind) if kind else [0x08]) + body


def object_list(kind, bodies):
    """An object list (header 0x28, 0x2C with a kind): the objects, then 0x2D."""
    return ([0x2C] + number(kind) if kind else [0x28]) + sum(bodies, []) + LIST_END


def socket(depth, name, stream_id=-1, body=()):
    """A socket (type 30), named, anonymous unless an id is given."""
    return (object_flags(depth, 30, True) + number(30) + number(stream_id)
            + name_property(name) + list(body) + end_byte(depth))


def top_object(type_code, properties, depth=0):
    """An anonymous object of the type code with the properties given."""
    return (object_flags(depth, type_code, True) + number(type_code) + number(-1)
            + sum(properties, []) + end_byte(depth))


# Four sockets the objects below refer to by their ids 1 to 4, then one object for each way
# the reader takes the properties 0, 1 and 2 of a statement (by its opcode), of a coded
# object and of a built-in call (by its function's argument form). Named sockets stand for
# the sub-objects, so that each can be found where it went.
TARGETS = [socket(0, name, n) for n, name in ((1, b"a"), (2, b"b"), (3, b"c"), (4, b"d"))]
CLASS_OBJECTS = [
    # statements, by the type codes of their opcodes
    top_object(37, [reference(0, 1), reference(1, 2)]),                     # 8: -36, -37
    top_object(95, [reference(0, 1), one_object(1, socket(1, b"s7"))]),    # 7: -36, -103
    top_object(120, [one_object(0, socket(1, b"s10")), reference(1, 2)]),  # 10: -101, -37
    top_object(426, [reference(0, 3), reference_list(1, [3, 4])]),        # 11: -36, -48
    # 12: -101, a list becoming a statement of opcode 3 holding it as sub-objects
    top_object(38, [object_list(0, [socket(1, b"p"), socket(1, b"q")])]),
    top_object(39, [reference(0, 1), reference(1, 2)]),                    # 14: nothing
    top_object(125, [reference(0, 4), reference(1, 1)]),                   # 15: -36 only
    top_object(96, [reference(0, 1), one_object(1, socket(1, b"t1")),      # 39: -36, -103,
                    one_object(2, socket(1, b"t2"))]),                    #     -104
    top_object(5, [reference(0, 1), reference(1, 2),                       # 52: -36, -37,
                   one_object(2, socket(1, b"u"))]),                      #     -103
    top_object(122, [reference_list(0, [1, 2]), reference_list(1, [3])]),  # 30: -47, -48
    # coded objects: code 0 (type 430) a sub-object list, code 1 (type 429) two references
    top_object(430, [object_list(0, [socket(1, b"k1"), socket(1, b"k2")])]),
    top_object(429, [reference(0, 3), reference(1, 4)]),
    # calls: function 173 (type 101) takes its argument list, unwrapping a call of function
    # 128 (type 111) to its argument; function 70 (type 13) two arguments, function 103
    # (type 64) three, function 164 (type 113) none
    top_object(101, [object_list(0, [top_object(111, [reference(0, 1)], depth=1),
                                     socket(1, b"m")])]),
    top_object(13, [reference(0, 1), reference(1, 2), reference(2, 3)]),
    top_object(64, [reference(0, 1), reference(1, 2), reference(2, 3)]),
    top_object(113, [reference(0, 1)]),
    # one property at a time where a form takes it or leaves it: function 167 (type 97, one
    # argument) its argument 0, then only its argument 1, which it drops; code 1 (type 429)
    # only its property 2 and code 0 (type 430) only its property 1, both dropped; opcode 9
    # (type 119) its sub-object 1 given as a reference, which is no sub-object
    top_object(97, [reference(0, 1)]),
    top_object(97, [reference(1, 2)]),
    top_object(429, [reference(2, 3)]),
    top_object(430, [reference(1, 3)]),
    top_object(119, [reference(1, 1)]),
    # common property 9: the socket "box" holding the socket "inside" as its content
    socket(0, b"box", body=one_object(9, socket(1, b"inside"))),
]
CLASSES = HEADER + sum(TARGETS, []) + sum(CLASS_OBJECTS, []) + TOP_LEVEL_END


def defined(type_code, stream_id, properties, depth=0):
    """An object of the type code with the id and the properties given."""
    return (object_flags(depth, type_code, True) + number(type_code) + number(stream_id)
            + sum(properties, []) + end_byte(depth))


# Three loops, each closed by the link of one form: a socket refers ahead to the id of the
# object that closes the loop, so that the walk reaches that object first and finds the
# link back to it last. A sub-object (-103 of opcode 7, type 95), a sub-object list (-105
# of code 0, type 430) each hold a statement of opcode 15 (type 125) that refers back to
# its holder; a reference list (-47 of opcode 30, type 122) holds one that refers to it
# through a second (the reader never links an object to one that already uses it).
LOOPS = (HEADER
         + socket(0, b"u1", body=reference(0, 21))
         + defined(95, 20, [one_object(1, defined(125, 21, [reference(0, 20)], depth=1))])
         + socket(0, b"u2", body=reference(0, 31))
         + defined(430, 30, [object_list(0, [defined(125, 31, [reference(0, 30)], depth=1)])])
         + socket(0, b"u3", body=reference(0, 41))
         + defined(122, 40, [reference_list(0, [41])])
         + defined(125, 41, [reference(0, 42)])
         + defined(125, 42, [reference(0, 40)])
         + TOP_LEVEL_END)

# The flag bits of the common properties 13 and 31, one set at a time: a socket with 13
# true, one with 31 true, one with both false.
FLAGS = (HEADER + socket(0, b"thirteen", body=byte_property(13, 1))
         + socket(0, b"thirty-one", body=byte_property(31, 1))
         + socket(0, b"neither", body=byte_property(13, 0) + byte_property(31, 0))
         + TOP_LEVEL_END)


# --- Damaged streams, one per error code -------------------------------------------------

def folder_with(body):
    """A top folder (anonymous) whose body is given, then the top-level terminator."""
    return HEADER + object_flags(0, 0, True) + number(-1) + body + end_byte(0) + TOP_LEVEL_END


def nested(depth_count):
    """depth_count objects, each the one-object property (0x08) of the one above."""
    out = []
    for d in range(depth_count):
        out += [((d % 16) << 4) | 0x02, 0x08]
    return out


DAMAGED = {
    1: TWO_COLUMNS[:60],                                          # ends inside a name
    2: list(b"Vosx") + TWO_COLUMNS[4:],                           # wrong magic
    3: list(b"Vosk") + [0x03] + number(1) + number(1) + [0x0A, 0xFF, 0x07, 0x01],  # family 1
    4: list(b"Vosk") + [0x12] + number(1) + [0x0A, 0xFF, 0x07, 0x01],  # header bit 4
    5: list(b"Vosk") + [0x06] + number(1) + [0x08, 0x03, 0x0A, 0xFF, 0x07, 0x01],  # entry bit 3
    6: list(b"Vosk") + [0x06] + number(1) + [0x05, 0x0A, 0xFF, 0x07, 0x01],  # entry 0x05
    7: HEADER + [0x0A, 0xFF, 0x07] + [0x05],                      # terminator 0x05
    8: HEADER + [0x08, 0xFF, 0x07, 0x01],                         # flag byte without bit 1
    9: HEADER + [0x1A, 0xFF, 0x17, 0x01],                         # depth 1 at the top
    10: HEADER + [0x0A, 0xFF, 0x17, 0x01],                        # end byte of depth 1
    11: folder_with([0x02]),                                      # an object for a property
    12: folder_with([0x48, 0x0A, 0xFF, 0x17]),                    # object header with bit 6
    13: folder_with([0x20, 0xF8, 0x00, 0x01]),                    # size code 256
    14: folder_with([0x80, 0x01, 0x01, 0x00]),                    # padding byte 1
    15: folder_with([0x08, 0x2D]),                                # one object, a list end
    16: folder_with([0x28, 0x1A, 0xFF, 0x17, 0x01]),              # list ended by 0x01
    17: folder_with([0x18, 0xFF]),                                # reference to none
    18: folder_with([0x40, 0xFE]),                                # count as a marker
    19: folder_with([0x40, 0xFD, 0x0F, 0x00]),                    # escape width 15
    20: HEADER + nested(256) + [0x02] + [0x07] * 257 + TOP_LEVEL_END,  # depth 256
}

# A note (type 29) and a scratch pad (type 1) named "memo" and "pad", each with a text value
# as property 0: a text-vector node of two rows, the first holding a CR LF line end and the
# second a lone LF, which the window's text must show as carriage returns.
def text_node(depth, texts):
    characters = b"".join(texts)
    node = object_flags(depth, 4, True) + number(4) + number(-1)
    node += [0x40] + number(len(characters)) + list(characters)
    node += [0x44, 0x01] + number(len(texts)) + [len(t) for t in texts] + end_byte(depth)
    return node


TEXT_WINDOWS = (HEADER
                + top_object(29, [name_property(b"memo"),
                                  one_object(0, text_node(1, [b"first\r\nline", b"two\nthree"]))])
                + top_object(1, [name_property(b"pad"),
                                 one_object(0, text_node(1, [b"x = 1", b"y"]))])
                + TOP_LEVEL_END)

# A socket "a" (id 1); a corkboard (type 28) "board" holding, as its property 0, the socket
# "inside" and a link (type 267) "ln" to the socket "a"; a link "solo" to "a" at the top.
SMALL_WINDOWS = (HEADER
                 + socket(0, b"a", 1)
                 + top_object(28, [name_property(b"board"),
                                   object_list(0, [socket(1, b"inside"),
                                                   top_object(267, [name_property(b"ln"),
                                                                    reference(0, 1)],
                                                              depth=1)])])
                 + top_object(267, [name_property(b"solo"), reference(0, 1)])
                 + TOP_LEVEL_END)

# The same objects with a property 0 in a form their readers cannot take: the corkboard's a
# reference list, the link's a block of bytes. Each is skipped, the stream partly ignored.
SMALL_WINDOWS_DAMAGED = (HEADER
                         + socket(0, b"a", 1)
                         + top_object(28, [name_property(b"board"), reference_list(0, [1])])
                         + top_object(267, [name_property(b"solo"),
                                            [0x40] + number(2) + list(b"xy")])
                         + TOP_LEVEL_END)

# A layout (type 265) "pages" with the common properties of a window object: a frame of four
# 16-bit values (kind 10), flag bit 0 (kind 13) and an unknown property (99); then a socket
# "after", which must be read as well.
LAYOUTS = (HEADER
           + top_object(265, [name_property(b"pages"),
                              simple_block(10, 0, 4, 4, le("hhhh", 40, 30, 240, 330)),
                              byte_property(13, 1),
                              simple_block(99, 0, 3, 2, [7, 7])])
           + socket(0, b"after")
           + TOP_LEVEL_END)

# Pictures (type 266) take their picture from a sub-object: a call of function 166 (type 107)
# whose argument 0 is the frame, four signed 16-bit words {top, left, bottom, right}, and
# argument 1 the pixels, a colour index a byte, row after row; or a call of GetNamedPictLib
# (function 286, type 447) whose argument 0 is the Library name's text.
def pixel_call(depth, frame_words, pixels, frame_kind=1, frame_size=4):
    return top_object(107, [simple_block(0, frame_kind, frame_size, len(frame_words),
                                         le("h" * len(frame_words), *frame_words)),
                            simple_block(1, 0, 3, len(pixels), list(pixels))], depth=depth)


def named_call(depth, text):
    return top_object(447, [simple_block(0, 0, 3, len(text), list(text))], depth=depth)


def picture(depth, name, calls, stream_id=-1):
    """A picture, named, each call its own property 1 one level deeper."""
    return (object_flags(depth, 266, True) + number(266) + number(stream_id)
            + name_property(name) + sum((one_object(1, call) for call in calls), [])
            + end_byte(depth))


# A corkboard "board" holding a picture "pix" (id 5) of 3 x 2 pixels, a Library picture "lib"
# named "Flower" (its text's first line) and a link "ln" to "pix"; at the top a picture
# "both" given a name and then pixels, which replace the name.
PICTURES = (HEADER
            + top_object(28, [name_property(b"board"),
                              object_list(0, [
                                  picture(1, b"pix", [pixel_call(2, (0, 0, 2, 3),
                                                                 [5, 6, 7, 8, 9, 10])], 5),
                                  picture(1, b"lib", [named_call(2, b"Flower\rold")]),
                                  top_object(267, [name_property(b"ln"), reference(0, 5)],
                                             depth=1)])])
            + picture(0, b"both", [named_call(1, b"Tree"), pixel_call(1, (1, 2, 2, 4), [3, 4])])
            + TOP_LEVEL_END)

# Pictures whose frame or pixels cannot be trusted, each skipped: a side past 32767 ("wide",
# "tall"), a negative side ("backward"), fewer pixels than the frame's ("short", "vast": a
# frame of 32767 x 32767 over 6 bytes), a frame of three words ("three"), a sub-object that is
# no picture call ("other"); then "good", read as usual.
PICTURES_DAMAGED = (HEADER
                    + picture(0, b"wide", [pixel_call(1, (0, -10, 1, 32767), [1] * 6)])
                    + picture(0, b"tall", [pixel_call(1, (-32768, 0, 32767, 1), [1] * 6)])
                    + picture(0, b"backward", [pixel_call(1, (0, 5, 2, 3), [1] * 6)])
                    + picture(0, b"short", [pixel_call(1, (0, 0, 2, 3), [1] * 5)])
                    + picture(0, b"vast", [pixel_call(1, (0, 0, 32767, 32767), [1] * 6)])
                    + picture(0, b"three", [pixel_call(1, (0, 0, 2), [1] * 6)])
                    + picture(0, b"other", [socket(1, b"s")])
                    + picture(0, b"good", [pixel_call(1, (0, 0, 1, 1), [7])])
                    + TOP_LEVEL_END)

STREAMS = {
    "send_two_columns.vsk": TWO_COLUMNS,
    "dialog_send.vsk": DIALOG_SEND,
    "send_one_row.vsk": ONE_ROW,
    "merge_two_groups.vsk": merged_sheet_w(2),
    "merge_colliding_ids.vsk": merged_sheet_w(1),
    "send_wide_unnamed.vsk": WIDE_UNNAMED,
    "send_chunks_dates.vsk": CHUNKS_DATES,
    "features.vsk": FEATURES,
    "classes.vsk": CLASSES,
    "flags.vsk": FLAGS,
    "loops.vsk": LOOPS,
    "text_windows.vsk": TEXT_WINDOWS,
    "small_windows.vsk": SMALL_WINDOWS,
    "small_windows_damaged.vsk": SMALL_WINDOWS_DAMAGED,
    "layouts.vsk": LAYOUTS,
    "pictures.vsk": PICTURES,
    "pictures_damaged.vsk": PICTURES_DAMAGED,
}
STREAMS.update({"damaged_%02d.vsk" % code: stream for code, stream in DAMAGED.items()})


def main():
    for name, stream in STREAMS.items():
        with open(FOLDER + name, "wb") as f:
            f.write(bytes(stream))


if __name__ == "__main__":
    main()
