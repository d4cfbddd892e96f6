#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into fuzz/corpus/<target>/seed-*.

Run from the repository root: python3 fuzz/make_seeds.py. The seeds are the existing tests'
fixtures (copied as they are) and, where the tests build their inputs in code, the same
inputs built here from the formats with Python's struct: the datafile images of
store/block_maps_test.cpp (testing/datafile_image.cpp), the old text blocks of
store/text_vector_matching_test.cpp, the number texts of foundation/number_parsing_test.cpp,
the formula trees of lang/evaluation_test.cpp and lang/builtin_catalogue_test.cpp.
Each target's input layout is described at the top of its fuzz/<target>_fuzz.cpp.
Inputs that once failed are kept beside the seeds as regression-*; this script leaves them
alone.
"""

import glob
import os
import shutil
import struct

CORPUS = 'fuzz/corpus'


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, 'seed-' + name), 'wb') as f:
        f.write(data)


def copy_fixtures(target, pattern):
    for path in sorted(glob.glob(pattern)):
        if os.path.getsize(path) < 8192:
            os.makedirs(os.path.join(CORPUS, target), exist_ok=True)
            shutil.copyfile(path, os.path.join(CORPUS, target, 'seed-' + os.path.basename(path)))


def datafile(regions, capacity, version=46, platform=1, older=False):
    """A datafile's block area and map: regions is a list of (block id, bytes)."""
    body = b''
    ends = []
    for _, data in regions:
        body += data
        ends.append(4 + len(body))
    map_offset = 4 + len(body)
    out = struct.pack('>I', map_offset) + body
    if older:
        out += struct.pack('>III', len(regions), map_offset, capacity)
        out += b''.join(struct.pack('>i', b) for b, _ in regions)
        out += b''.join(struct.pack('>I', e) for e in ends)
    else:
        order = '<' if platform == 1 else '>'
        out += struct.pack('>IIIII', 0, 0, 0, 2, 16)
        out += struct.pack(order + 'I', version) + bytes(8) + bytes([platform]) + bytes(3)
        if version >= 45:
            out += struct.pack(order + 'III', len(regions), map_offset, capacity)
            out += b''.join(struct.pack(order + 'i', b) for b, _ in regions)
            out += b''.join(struct.pack(order + 'I', e) for e in ends)
    return out + b'\xff\xff\xff\xff'


def block_maps():
    small = [(2, b'abc'), (-1, b'zz'), (0, b'hello')]
    write('block_maps', 'small', datafile(small, 5))
    write('block_maps', 'small-older-layout', datafile(small, 5, older=True))
    write('block_maps', 'small-version-44', datafile(small, 5, version=44))
    write('block_maps', 'small-other-platform', datafile(small, 5, platform=0))
    write('block_maps', 'merged', datafile([(9, b'nine'), (-1, b'--'), (0, b'zero')], 10))
    write('block_maps', 'past-capacity',
          datafile([(1, b'a'), (7, b'bb'), (2, b'ccc'), (1, b'dddd')], 3))
    write('block_maps', 'many',
          datafile([(39 - i, bytes([i]) * (5 + i % 7)) for i in range(40)], 41))


def old_text_vector(items, trailer_by_target):
    """Byte 0, the count, the end offsets, then the old character block: each item a length
    byte and its text; the trailer is appended by the target when bit 0 is set."""
    chars = b''
    ends = []
    for item in items:
        chars += bytes([len(item)]) + item
        ends.append(len(chars))
    out = bytes([1 if trailer_by_target else 0, len(items)])
    out += b''.join(struct.pack('<i', e) for e in ends)
    if trailer_by_target:
        return out + chars
    size = len(chars) + 48
    words = [7, 0x54455854, 9, 0, size - 48, 1, 2, 3, 0, 48, 0, size]
    return out + chars + b''.join(struct.pack('<I', w) for w in words)


def old_text_vectors():
    write('old_text_vectors', 'three-items', old_text_vector([b'ab', b'', b'cde'], True))
    write('old_text_vectors', 'two-items-own-trailer', old_text_vector([b'ab', b'cd'], False))
    write('old_text_vectors', 'none', old_text_vector([], True))
    # A vector in the current format: "ab", "c".
    write('old_text_vectors', 'current', bytes([0, 2]) + struct.pack('<ii', 2, 3) + b'abc')


def byte_streams():
    copy_fixtures('byte_streams', 'foundation/testdata/byte_streams/*.bin')
    # Programs: flags, then operation bytes each followed by its data (see the target).
    op = {name: i for i, name in enumerate(
        ['wordu', 'word', 'longu', 'long', 'doubleu', 'double', 'extended', 'real', 'byte',
         'wordvalue', 'longvalue', 'long4', 'count', 'skip', 'align8', 'align4', 'handle',
         'block', 'longblock', 'skipblock', 'raw', 'left', 'farskip'])}
    write('byte_streams', 'every-read-little-endian', bytes([1 | 3 << 1]) + bytes([
        op['byte'], 0xA5, op['long'], 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, op['wordu'], 0x34, 0x12,
        op['double'], 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F, op['extended'],
        0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0, op['left'], op['raw'], 3, 1, 2, 3]))
    write('byte_streams', 'blocks-big-endian', bytes([0]) + bytes([
        op['handle'], 0, 0, 0, 0, 0, 0, 0, 4, 1, 2, 3, 4, op['longblock'], 0, 0,
        0, 0, 0, 4, 0, 0, 0, 1, op['skipblock'], 0, 0, 0, 0, 2, 9, 9, op['block'],
        0xFF, 0xFF, 0xFF, 0xFF]))
    write('byte_streams', 'counts-and-skips-version-20', bytes([0]) + bytes([
        op['count'], 0, 0x80, 0x01, op['skip'], 3, 1, 2, 3, op['align4'], op['align8'],
        op['long4'], 0, 0, 1, 0, 0, 0, 0, op['real'], 0x40, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0,
        op['farskip'], 1]))


def number_text():
    texts = ['3.5', ' 3.5 ', '\t\r\n 4', '+7', '-2.25e2', '1E-2', '5.', '.5', '1e400',
             '-1e400', '1.7976931348623159e308', '1e-400', '2.4703282292062327e-324',
             '4.9406564584124654e-324', 'inf', '-Infinity', 'INF ', '0001e0003', '', '   ',
             '12abc', '4\t', '.', '-', '1e', '1e+', '0x10', 'nan', 'infinit', '1,5', '1..2',
             '- 1', '1 2', '\xb0']
    write('number_text', 'point-fields', b'\x00' + '|'.join(texts).encode('latin-1'))
    write('number_text', 'comma-fields', b'\x09' + b'2,5|-0,125|1,2,3|2.5|7')


def text_encoding():
    write('text_encoding', 'utf8-names', 'caf\u00e9 \u2014 \u03c0 \u221e \u00ff\r\nnext\rline\n'
          .encode('utf-8'))
    write('text_encoding', 'utf8-byte-order-mark', '\ufeffM\u00e4rz \u5348\u524d'.encode('utf-8'))
    write('text_encoding', 'windows-1252', 'caf\u00e9 \u20ac \u201cquoted\u201d\r\n'
          .encode('cp1252'))
    write('text_encoding', 'overlong-and-surrogate', b'\xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80')


def date_text():
    dates = [(0, '5/6/2007 21:04:09'), (0, 'Sunday, May 6, 2007'), (0, '12:30 PM'),
             (0, '2/29/2000'), (0, '31 Dec 1899'), (1, '06.05.2007 21:04:09'),
             (1, '6. M\x8arz 2007'), (2, '2007-05-06T21:04:09'), (3, '05/06/07 09:04:09 PM'),
             (4, 'dimanche 6 mai 2007 21:04:09'), (4, '6 f\x8evr. 07'),
             (5, '2007?05?06? 21:04:09')]
    for i, (format_number, text) in enumerate(dates):
        write('date_text', '%02d' % i, bytes([format_number, 57]) + text.encode('latin-1'))


def bitmaps():
    copy_fixtures('bitmap_file', 'foundation/testdata/library/Library/*.bmp')
    with open('foundation/testdata/library/Library/Dots.bmp', 'rb') as f:
        dots = f.read()
    names = [b'Picture', b'Mono', b'Inside', b'Outside', b'Away/Far', b'Sub/Mono',
             b'Sub/../Mono', b'/etc/passwd', b'NonLin/Exponent', b'Missing']
    for name in names:
        write('library_bitmap', name.decode().replace('/', '-'), bytes([len(name)]) + name + dots)


def preferences():
    copy_fixtures('preferences_file', 'testdata/preferences/*.kvpref')


def interchange():
    """The streams of testdata/interchange under 8 KiB, and the inputs that
    store/interchange_reader_test.cpp builds in code."""
    copy_fixtures('interchange', 'testdata/interchange/*.vsk')
    header = b'Vosk\x02\x01'
    write('interchange', 'values', header
          + b'\x0e\x0c\xff\x60\x00\x05\x0d\x07'            # five bits in 0x0D
          + b'\x0e\x0c\xff\x70\x01\x02\x02\x7f\x07'       # signed nibbles
          + b'\x0e\x0c\xff\xc0\x02\x02\x00\x00\x09\x08\x07'  # padding
          + b'\x0e\x0c\xff\x70\x02\x05\x02\x00\x00\x00\x3f\x00\x00\xa0\xbf\x07'
          + b'\x01')
    write('interchange', 'far-id', header + b'\x06\x1e\x18\xf9\xf0\xff\xff\x7f\x07\x01')
    write('interchange', 'wide-id', header + b'\x0a\xfa' + bytes(7) + b'\x01\x07\x01')
    loops = b''.join(bytes([0x0e, 0xf5, 0x0f, i, 0x18, t, 0x07])
                     for i, t in [(1, 1), (2, 3), (3, 4), (4, 2)])
    write('interchange', 'loops', header + loops + b'\x01')
    deep = bytearray(header)
    for d in range(255):
        deep += bytes([((d % 16) << 4) | 0x02, 0x08])
    deep += bytes([((255 % 16) << 4) | 0x02])
    deep += bytes((d % 16) * 16 + 7 for d in range(255, -1, -1)) + b'\x01'
    write('interchange', 'depth-255', bytes(deep))



def tree(*records):
    """Records of fuzz/formula_trees_fuzz.cpp: (op, function, a, b, c)."""
    return b''.join(struct.pack('<BhBBB', op, f, a, b, c) for op, f, a, b, c in records)


def formula_trees():
    # The pool starts as x (3 cases), y (5 cases), 2, "abc"; picks count back from the last.
    call = lambda arguments, f, a=0, b=0, c=0: (5 * arguments, f, a, b, c)
    write('formula_trees', 'hypot', tree(
        call(2, 72, 3, 3), call(2, 72, 3, 3), call(2, 70, 1, 0), call(1, 0), (2, 0, 0, 0, 0)))
    # IF 1 THEN y ELSE 1/0.
    write('formula_trees', 'if-scalar', tree(
        (4, 0, 129, 0, 0), (4, 0, 128, 0, 0), call(2, 73, 1, 0), call(3, 103, 2, 5, 0)))
    # d1 = x + d2 and d2 = d1 + 2 name each other.
    write('formula_trees', 'naming-each-other', tree(
        call(2, 70, 3, 1), (2, 0, 0, 0, 0), call(2, 70, 0, 3), (2, 0, 0, 0, 0),
        (3, 0, 3, 0, 0)))
    write('formula_trees', 'deep-chain', tree(*[call(1, 24, 0)] * 420))
    write('formula_trees', 'each-function-of-x', tree(*[call(1, f, 3) for f in range(307)]))
    write('formula_trees', 'each-function-of-x-and-y',
          tree(*[call(2, f, 3, 2) for f in range(307)]))
    write('formula_trees', 'lists', tree(
        (1 + 5 * 3, 173, 3, 2, 1), (1 + 5 * 2, 259, 4, 3, 0), call(2, 210, 1, 3), (2, 0, 0, 0, 0)))


def datafile_tables_input(data):
    """The input of fuzz/datafile_tables_fuzz.cpp for a whole datafile of the layout
    store/testdata/tables/make_table_fixtures.py writes: its version and platform in one
    byte, then the bytes after its state block id."""
    m = struct.unpack_from('>I', data, 0)[0]
    if struct.unpack_from('>III', data, m) != (0, 0, 0):
        regions = struct.unpack_from('>I', data, m)[0]
        at = m + 12 + 8 * regions
        if struct.unpack_from('>I', data, at)[0] == 2:
            order = '<' if data[at + 20] == 1 else '>'
            version, platform = struct.unpack_from(order + 'i', data, at + 8)[0], data[at + 20]
            at += 24
        else:
            legacy = struct.unpack_from('>i', data, at)[0]
            version, platform = (24 if legacy >= 4000 else 16 if legacy >= 3 else 0), 0
            at += 4
    else:
        platform = data[m + 32]
        order = '<' if platform == 1 else '>'
        version = struct.unpack_from(order + 'i', data, m + 20)[0]
        regions = struct.unpack_from(order + 'I', data, m + 36)[0]
        at = m + 48 + 8 * regions
    selector = (version - 16) % 31 | (0 if platform == 1 else 0x80)
    return bytes([selector]) + data[at + 4:]


def datafile_tables():
    for path in sorted(glob.glob('store/testdata/tables/*.kvl')):
        with open(path, 'rb') as f:
            data = f.read()
        if len(data) < 8192 and not os.path.basename(path).startswith('wrapping'):
            name = os.path.basename(path)[:-len('.kvl')]
            write('datafile_tables', name, datafile_tables_input(data))


def datafile_documents():
    # The datafiles of the store's tests; the documents Korvel itself saved (seed-saved-*)
    # and those with a damaged block map (seed-damaged-map-*) are written by
    # store/document_test.cpp with KORVEL_SEED_DIR set (see fuzz/README.md).
    for folder in ('datafile', 'tables', 'conversion'):
        copy_fixtures('datafile_documents', 'store/testdata/%s/*.kvl' % folder)


def text_import():
    # The first byte: delimiter (0 tab, 1 space, 2 comma) plus 4 for the spaces flag.
    for path in sorted(glob.glob('testdata/text_import/table_*')):
        name = os.path.basename(path)
        first = 6 if name.endswith('.csv') else 5 if 'spaces' in name else 4
        with open(path, 'rb') as f:
            write('text_import', name.replace('.', '_'), bytes([first]) + f.read())


def main():
    datafile_tables()
    datafile_documents()
    interchange()
    block_maps()
    old_text_vectors()
    byte_streams()
    number_text()
    text_encoding()
    date_text()
    bitmaps()
    preferences()
    formula_trees()
    text_import()


if __name__ == '__main__':
    main()
