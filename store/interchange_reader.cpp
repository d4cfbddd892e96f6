// The interchange stream's fields: bytes checked against what is left, numbers, property
// headers, simple blocks and the values they make, skipping, and the header of the stream.
// Objects, ids and the end of the read are in interchange_objects.cpp.

#include "store/interchange_reader.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "foundation/byte_streams.h"
#include "lang/object_answers.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/cell_readers.h"
#include "store/property_table.h"
#include "store/text_vectors.h"
#include "store/interchange_internal.h"

namespace korvel {

namespace {

constexpr uint8_t kMagic[4] = {'V', 'o', 's', 'k'};
// This end byte and the two below have bit 0x01 set, which object flags and variation entries must
// have clear. A byte with that bit set must match the expected end byte exactly, or the read stops
// with an error.
constexpr uint8_t kVariationEnd = 0x03;
constexpr uint8_t kTopLevelEnd = 0x01;
constexpr uint8_t kListEnd = 0x2D;
// Codes this large pass only for an empty block. With elements present, ReadBlockHeader refuses
// any code of 35 or more, because the element shift would reach 32.
constexpr uint32_t kMaxSizeCode = 255;
constexpr uint32_t kMaxWidthCode = 14;
// Wide numbers are read this many bytes at a time; the widest (width code 14) is 2048.
constexpr size_t kWideChunk = 64;
constexpr uint16_t kMakeTextVectorFunction = 218;

// What a simple block's header fields announce.
struct BlockHeader {
  // The defaults hold for fields the header byte leaves out, so a block with no optional fields is
  // a single unsigned byte.
  int32_t elementKind = 0;
  // The power of two that gives an element's width in bits: 0 is 1 bit, 3 is 8 bits, 5 is 32 bits,
  // 6 is 64 bits.
  uint32_t sizeCode = 3;
  uint32_t count = 1;
  // Bytes of element data still to be read once the header is done; the padding is not counted.
  uint32_t dataBytes = 0;
};

// Reads count bytes of zeros-or-not and answers whether any byte was non-zero.
bool ReadWideHigh(uint64_t count, bool* nonZero) {
  std::array<uint8_t, kWideChunk> chunk{};
  while (count > 0) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(count, chunk.size()));
    if (!ReadInterchangeBytes({chunk.data(), n})) return false;
    // The flag is only ever raised, never cleared, so the caller must start it at false. Reading
    // goes on after a non-zero byte because the stream has to end up past the whole field.
    for (size_t i = 0; i < n; ++i) *nonZero = *nonZero || chunk[i] != 0;
    count -= n;
  }
  return true;
}

// A little-endian value of `width` bytes: its low 32 bits, and a marker when the rest is
// not zero.
bool ReadWideValue(uint64_t width, uint32_t* value, int32_t* marker) {
  // Starts at zero so that a width of 1 or 2 leaves the upper bytes clear when the value is put
  // together.
  std::array<uint8_t, 4> low{};
  const size_t lowBytes = static_cast<size_t>(std::min<uint64_t>(width, 4));
  if (!ReadInterchangeBytes({low.data(), lowBytes})) return false;
  bool tooWide = false;
  if (!ReadWideHigh(width - lowBytes, &tooWide)) return false;
  *value = static_cast<uint32_t>(low[0]) | static_cast<uint32_t>(low[1]) << 8 |
           static_cast<uint32_t>(low[2]) << 16 | static_cast<uint32_t>(low[3]) << 24;
  if (tooWide) {
    // The value is lost but the read goes on: the number turns into marker -2 and the state
    // remembers that something did not fit in 32 bits.
    MutableInterchangeState().tooLarge = true;
    *marker = -2;
  }
  return true;
}

// Codes 0 to 3 all take one byte, and each further code doubles that: 4 is 2 bytes, 5 is 4, and 14
// is 1 << 11 = 2048.
uint64_t WidthOfCode(uint32_t code) { return code <= 3 ? 1 : uint64_t{1} << (code - 3); }

// A number: its low 32 bits, and -1 or -2 for the markers. The escape 0xFD may nest (its
// width is itself a number); the escapes are counted first and their widths applied from
// the innermost out, so no input nests the stack.
bool ReadNumberParts(uint32_t* value, int32_t* marker) {
  *value = 0;
  *marker = 0;
  uint8_t first = 0;
  uint64_t escapes = 0;
  for (;;) {
    if (!ReadInterchangeBytes({&first, 1})) return false;
    if (first != 0xFD) break;
    ++escapes;
  }
  // First bytes 0x00 to 0xEF are the value itself, 0 to 239.
  if (first < 0xF0) {
    *value = first;
  } else if (first < 0xF8) {
    // Two-byte form, low three bits in the first byte: 0xF3 then 0x20 gives 32 * 8 + 3 = 259, and
    // the largest value is 255 * 8 + 7 = 2047.
    uint8_t high = 0;
    if (!ReadInterchangeBytes({&high, 1})) return false;
    *value = static_cast<uint32_t>(high) * 8 + (first - 0xF0u);
  } else if (first <= 0xFC) {
    // 0xF8 to 0xFC announce 2, 4, 8, 16 or 32 bytes of value.
    if (!ReadWideValue(uint64_t{2} << (first - 0xF8), value, marker)) return false;
  } else {
    *marker = first == 0xFE ? -2 : -1;
  }
  // Each round takes the number read so far as a width code and replaces it with the value of that
  // width. For FD 04 2C 01, code 4 means 2 bytes, and those give 0x012C = 300.
  for (; escapes > 0; --escapes) {
    // A marker has no numeric value, so it cannot serve as a width. The last round's marker is not
    // checked here and goes to the caller, which decides whether it is allowed.
    if (*marker != 0) return SetInterchangeError(kInterchangeMarkerForNumber);
    if (*value > kMaxWidthCode) return SetInterchangeError(kInterchangeBadWidth);
    if (!ReadWideValue(WidthOfCode(*value), value, marker)) return false;
  }
  return true;
}

// The high four bits of the property header say which fields follow, always in the order kind,
// size code, count, padding. On success the stream stands at the first data byte, and dataBytes is
// known to be left in the stream.
bool ReadBlockHeader(uint8_t header, BlockHeader* out) {
  // The kind is read with markers allowed, so it can be negative; such a kind matches none of the
  // supported ones later.
  if ((header & 0x10) != 0 && !ReadInterchangeNumber(&out->elementKind)) return false;
  if ((header & 0x20) != 0 && !ReadPlainInterchangeNumber(&out->sizeCode)) return false;
  if (out->sizeCode > kMaxSizeCode) return SetInterchangeError(kInterchangeBadSizeCode);
  if ((header & 0x40) != 0 && !ReadPlainInterchangeNumber(&out->count)) return false;
  uint32_t padding = 0;
  if ((header & 0x80) != 0 && !ReadPlainInterchangeNumber(&padding)) return false;
  // The data's size, checked for overflow before the padding is read.
  uint64_t bytes = 0;
  const uint64_t count = out->count;
  if (out->sizeCode < 3) {
    // Elements per byte for sub-byte codes: 8, 4 or 2 for codes 0, 1 and 2. The size rounds up, so
    // ten 1-bit elements take (10 + 7) / 8 = 2 bytes.
    const uint64_t perByte = uint64_t{8} >> out->sizeCode;
    bytes = (count + perByte - 1) / perByte;
  } else if (count != 0) {
    const uint32_t shift = out->sizeCode - 3;
    // The shift is tested first, because only below 32 does a 32-bit count shifted in 64 bits keep
    // all its bits. Three elements of code 5 give 3 << 2 = 12 bytes.
    if (shift >= 32 || (count << shift) > UINT32_MAX) {
      return SetInterchangeError(kInterchangeShort);
    }
    bytes = count << shift;
  }
  // Padding and data are checked together in 64 bits, where the sum of two 32-bit sizes cannot
  // wrap.
  if (!CheckInterchangeBytesLeft(uint64_t{padding} + bytes)) return false;
  bool nonZero = false;
  if (!ReadWideHigh(padding, &nonZero)) return false;
  // Padding must be all zeros; anything else ends the read with an error.
  if (nonZero) return SetInterchangeError(kInterchangeBadPadding);
  out->dataBytes = static_cast<uint32_t>(bytes);
  return true;
}

bool SkipBlockValue() {
  BlockHeader header;
  if (!ReadBlockHeader(MutableInterchangeState().propertyHeader, &header)) return false;
  SkipInterchangeBytes(header.dataBytes);
  return !InterchangeFailed();
}

// The element type of a block that makes a typed vector as it stands; 0 for none.
ElementType DirectElementType(const BlockHeader& header, bool* direct) {
  *direct = true;
  // Only layouts that a typed vector can hold unchanged are listed, so the data can go into its
  // block without conversion. When direct comes back false, the returned type means nothing.
  if (header.elementKind == 0) {
    if (header.sizeCode == 3) return ElementType::UnsignedByte;
    if (header.sizeCode == 4) return ElementType::UnsignedShort;
    if (header.sizeCode == 5) return ElementType::UnsignedLong;
  } else if (header.elementKind == 1) {
    if (header.sizeCode == 3) return ElementType::Byte;
    if (header.sizeCode == 4) return ElementType::Short;
    if (header.sizeCode == 5) return ElementType::Long;
  } else if (header.elementKind == 2 && header.sizeCode == 6) {
    return ElementType::Double;
  }
  *direct = false;
  return ElementType::UnsignedByte;
}

// The data read straight into a new block.
bool ReadDataBlock(uint32_t bytes, BlockId* out) {
  // Block sizes are signed 32-bit, so a larger size would turn negative in the cast below.
  if (bytes > static_cast<uint32_t>(INT32_MAX)) return SetInterchangeError(kInterchangeShort);
  if (!CheckInterchangeBytesLeft(bytes)) return false;
  BlockId block = kNoBlock;
  if (!NewBlock(static_cast<int32_t>(bytes), &block)) return SetInterchangeError(kInterchangeShort);
  bool ok = false;
  {
    // The inner scope ends the lock before the block is freed on failure or handed to the caller,
    // who then owns it.
    LockedBlock locked(block, LockedBlock::Access::Write);
    ok = locked.ok() && ReadInterchangeBytes(locked.bytes().first(bytes));
  }
  if (!ok) {
    FreeBlock(block);
    return SetInterchangeError(kInterchangeShort);
  }
  *out = block;
  return true;
}

bool ReadDataBytes(uint32_t bytes, std::vector<uint8_t>* out) {
  // Checked before the vector grows, so a size beyond the end of the stream fails without
  // allocating that much memory.
  if (!CheckInterchangeBytesLeft(bytes)) return false;
  out->assign(bytes, 0);
  return ReadInterchangeBytes(*out);
}

// Sub-byte elements, least significant bits first, one byte each; signed ones have their
// range subtracted from a field of at least half of it.
bool UnpackSubByteElements(const BlockHeader& header, CellId* out) {
  std::vector<uint8_t> packed;
  if (!ReadDataBytes(header.dataBytes, &packed)) return false;
  if (header.count > static_cast<uint32_t>(INT32_MAX)) return SetInterchangeError(kInterchangeShort);
  const auto count = static_cast<int32_t>(header.count);
  const uint32_t bits = 1u << header.sizeCode;
  const uint32_t mask = (1u << bits) - 1;
  const uint32_t perByte = 8 / bits;
  const bool signedKind = header.elementKind == 1;
  BlockId block = kNoBlock;
  CellId cell = kNoCell;
  const ElementType type = signedKind ? ElementType::Byte : ElementType::UnsignedByte;
  if (!NewTypedVector(type, count, &block, &cell)) return false;
  LockedBlock locked(block, LockedBlock::Access::Write);
  if (!locked.ok()) {
    ReleaseCell(cell);
    return false;
  }
  std::span<uint8_t> elements = locked.bytes();
  for (uint32_t i = 0; i < header.count; ++i) {
    // Example with code 2 (4 bits, two per byte) and byte 0x9A: element 0 is 0xA and element 1 is
    // 0x9.
    uint32_t field = (packed[i / perByte] >> ((i % perByte) * bits)) & mask;
    // For signed 4-bit elements 0xA is 10, at least 8, so 16 is taken off. The unsigned result
    // wraps, and its low byte 0xFA is -6 as a signed byte.
    if (signedKind && field >= (mask + 1) / 2) field -= mask + 1;
    elements[i] = static_cast<uint8_t>(field);
  }
  *out = cell;
  return true;
}

bool FloatsAsDoubles(const BlockHeader& header, CellId* out) {
  std::vector<uint8_t> packed;
  if (!ReadDataBytes(header.dataBytes, &packed)) return false;
  BlockId block = kNoBlock;
  CellId cell = kNoCell;
  // The count fits the cast: ReadBlockHeader has already held count * 4 within 32 bits, which
  // keeps the count below 2^30.
  if (!NewNumberVector(static_cast<int32_t>(header.count), &block, &cell)) return false;
  LockedBlock locked(block, LockedBlock::Access::Write);
  if (!locked.ok()) {
    ReleaseCell(cell);
    return false;
  }
  // The elements are copied out with memcpy because the byte buffers promise no alignment for
  // float or double.
  for (uint32_t i = 0; i < header.count; ++i) {
    float single = 0;
    std::memcpy(&single, packed.data() + size_t{i} * 4, 4);
    const double widened = single;
    std::memcpy(locked.bytes().data() + size_t{i} * 8, &widened, 8);
  }
  *out = cell;
  return true;
}

// Turns a block whose header has been read into a cell, consuming its data. A false result with no
// error set means the layout has no value here, and the stream can still be read on.
bool BlockValue(const BlockHeader& header, CellId* out) {
  bool direct = false;
  const ElementType type = DirectElementType(header, &direct);
  if (direct) {
    BlockId block = kNoBlock;
    if (!ReadDataBlock(header.dataBytes, &block)) return false;
    // Safe to narrow, since ReadDataBlock has refused more than INT32_MAX bytes and each element
    // here takes at least one byte.
    const auto count = static_cast<int32_t>(header.count);
    bool made = false;
    // A single double becomes a plain number cell instead of a vector of one. The block was only a
    // carrier for the bits, so it is freed whether or not the cell was made.
    if (type == ElementType::Double && count == 1) {
      double number = 0;
      made = ReadBlockDouble(block, 0, &number) && NewNumberCell(&number, out);
      FreeBlock(block);
      return made;
    }
    made = type == ElementType::Double ? NewNumberVectorCell(block, count, out)
                                       : NewTypedVectorCell(type, block, count, out);
    // A cell that was made takes over the block; only on failure does it still belong to this
    // function.
    if (!made) FreeBlock(block);
    return made;
  }
  if (header.sizeCode < 3 && (header.elementKind == 0 || header.elementKind == 1)) {
    return UnpackSubByteElements(header, out);
  }
  if (header.elementKind == 2 && header.sizeCode == 5) return FloatsAsDoubles(header, out);
  // The data of an unsupported layout is passed over so that the next read starts at the following
  // property header.
  SkipInterchangeBytes(header.dataBytes);
  return false;
}

bool ReadReferenceNumber(int32_t* id) {
  if (!ReadInterchangeNumber(id)) return false;
  // The marker -1 ends a reference list, so it is an error where a single reference must stand.
  if (*id == -1) return SetInterchangeError(kInterchangeNoneReference);
  return true;
}

void SkipObject(uint8_t flags) {
  InterchangeReaderState& state = MutableInterchangeState();
  if (!CheckObjectFlags(flags)) return;
  // Goes up only after CheckObjectFlags has compared the old depth. ReadPropertyHeader takes it
  // down again at the object's end byte.
  ++state.depth;
  int32_t ignored = 0;
  if ((flags & 0x04) != 0 && !ReadInterchangeNumber(&ignored)) return;
  if ((flags & 0x08) != 0 && !ReadInterchangeNumber(&ignored)) return;
  // Skipping recurses through nested objects; the depth limit in CheckObjectFlags is what bounds
  // the recursion.
  SkipObjectBody();
}

// The element values of an integer vector, whatever its width.
bool IntegerElements(CellId vector, std::vector<int64_t>* out) {
  ElementType type{};
  BlockId block = kNoBlock;
  if (!GetVectorCellBlock(vector, &type, &block)) return false;
  const int32_t width = ElementTypeSize(type);
  const bool isSigned = type == ElementType::Byte || type == ElementType::Short ||
                        type == ElementType::Long || type == ElementType::SignedByte;
  const bool isInteger = isSigned || type == ElementType::UnsignedByte ||
                         type == ElementType::UnsignedShort || type == ElementType::UnsignedLong;
  if (!isInteger || width <= 0) return false;
  LockedBlock locked(block, LockedBlock::Access::Read);
  if (!locked.ok()) return false;
  const std::span<const uint8_t> bytes = locked.bytes();
  // Stops at the last whole element, so leftover bytes shorter than one element are ignored.
  for (size_t at = 0; at + static_cast<size_t>(width) <= bytes.size(); at += static_cast<size_t>(width)) {
    uint32_t field = 0;
    std::memcpy(&field, bytes.data() + at, static_cast<size_t>(width));
    int64_t value = field;
    // Sign extension for narrow elements: a Short holding 0xFFFE has its top bit set, so 65534 -
    // 65536 = -2.
    if (isSigned && width < 4 && (field >> (width * 8 - 1)) != 0) value -= int64_t{1} << (width * 8);
    if (isSigned && width == 4) value = static_cast<int32_t>(field);
    out->push_back(value);
  }
  return true;
}

// The value kinds; an object that answers itself (a statement, say) gives no value.
bool IsValueCell(CellId cell) {
  const Cell* record = FindLiveCell(cell);
  if (record == nullptr) return false;
  switch (static_cast<CellKind>(record->kind)) {
    case CellKind::KindInteger: case CellKind::KindShortInteger: case CellKind::KindByteInteger:
    case CellKind::KindBoolean: case CellKind::KindString: case CellKind::KindError:
    case CellKind::KindNumber: case CellKind::KindCellList: case CellKind::KindUnsignedByte:
    case CellKind::KindUnsignedShort: case CellKind::KindUnsignedLong: case CellKind::KindRefVal:
    case CellKind::KindRefValList: case CellKind::KindRefObj: case CellKind::KindRefObjList:
    case CellKind::KindTextVector: case CellKind::KindTypedVector: case CellKind::KindSignedByte:
      return true;
    default:
      return false;
  }
}

// The cell a constant argument of the node stands for.
CellId ConstantArgument(CellId node, PropertyKey key) {
  // The argument must be an alias cell, whose fcdr is the cell it stands for. Any other argument
  // gives kNoCell.
  const Cell* alias = FindLiveCell(GetPropertyOr(node, key, kNoCell));
  if (alias == nullptr || alias->kind != static_cast<uint16_t>(CellKind::KindAlias)) return kNoCell;
  return alias->fcdr;
}

}  // namespace

// Builds a text vector cell directly from a call node whose constant arguments are the characters
// and the string lengths. Other nodes give false with no error set and nothing read from the
// stream, so ReadValue can go on to ValueOfCell.
bool RawTextVectorOfNode(CellId node, CellId* out) {
  const Cell* cell = FindLiveCell(node);
  if (cell == nullptr || cell->kind != static_cast<uint16_t>(CellKind::KindFunctionCall) ||
      cell->fcdr != kMakeTextVectorFunction) {
    return false;
  }
  const CellId codes = ConstantArgument(node, kFirstArgumentKey);
  const CellId lengths = ConstantArgument(node, kSecondArgumentKey);
  ElementType type{};
  BlockId characters = kNoBlock;
  std::vector<int64_t> counts;
  if (!GetVectorCellBlock(codes, &type, &characters) || type != ElementType::UnsignedByte ||
      !IntegerElements(lengths, &counts)) {
    return false;
  }
  const int64_t total = BlockSize(characters);
  BlockId ends = kNoBlock;
  if (!NewBlockOfLongs(static_cast<int32_t>(counts.size()), &ends)) return false;
  int64_t end = 0;
  bool fits = true;
  {
    LockedBlock locked(ends, LockedBlock::Access::Write);
    fits = locked.ok();
    for (size_t i = 0; fits && i < counts.size(); ++i) {
      // Lengths become running end offsets: 3, 0, 2 are stored as 3, 3, 5. A negative length or an
      // end past the characters stops the loop, which also keeps each stored end within 32 bits.
      end += counts[i];
      fits = counts[i] >= 0 && end <= total;
      if (fits) {
        const auto value = static_cast<int32_t>(end);
        std::memcpy(locked.bytes().data() + i * 4, &value, 4);
      }
    }
  }
  BlockId copy = kNoBlock;
  // The lengths must use up the characters exactly. The characters are duplicated because the
  // original block still belongs to the node's argument.
  if (!fits || end != total || !DuplicateBlock(characters, &copy)) {
    FreeBlock(ends);
    return false;
  }
  const TextVector vector{copy, ends, static_cast<int32_t>(counts.size())};
  if (NewTextVectorCell(vector, out)) return true;
  // The cell was not made, so both blocks are still owned here.
  FreeBlock(copy);
  FreeBlock(ends);
  return false;
}

// Reads a number where the markers -1 and -2 are meaningful. A plain 0xFFFFFFFF is returned as -2,
// since a cast would make it -1 and it would pass for the end of a reference list.
bool ReadInterchangeNumber(int32_t* out) {
  uint32_t value = 0;
  int32_t marker = 0;
  if (!ReadNumberParts(&value, &marker)) return false;
  if (marker != 0) {
    *out = marker;
  } else {
    *out = value == UINT32_MAX ? -2 : static_cast<int32_t>(value);
  }
  return true;
}

// For counts, sizes and padding, where a marker makes no sense and is an error.
bool ReadPlainInterchangeNumber(uint32_t* out) {
  int32_t marker = 0;
  if (!ReadNumberParts(out, &marker)) return false;
  if (marker != 0) return SetInterchangeError(kInterchangeMarkerForNumber);
  return true;
}

// Returns false both at the end of the object and on an error, so a caller that needs to know
// which must ask InterchangeFailed.
bool ReadPropertyHeader(int32_t* number) {
  InterchangeReaderState& state = MutableInterchangeState();
  uint8_t header = 0;
  if (!ReadInterchangeBytes({&header, 1})) return false;
  if ((header & 0x01) != 0) {
    --state.depth;
    // The end byte carries the depth its object started at, already restored by the decrement:
    // 0x07 closes an object opened at depth 0, 0x27 one opened at depth 2 or 18.
    if (header != ((state.depth % 16) * 16 + 7)) SetInterchangeError(kInterchangeBadEndByte);
    return false;
  }
  if ((header & 0x02) != 0) return SetInterchangeError(kInterchangeObjectForProperty);
  // With bit 0x08 set the value is an object or reference form and bits 0x30 choose which, so the
  // top two bits have no use and must be zero. Without it, the top four bits belong to
  // ReadBlockHeader.
  if ((header & 0x08) != 0 && (header & 0xC0) != 0) {
    return SetInterchangeError(kInterchangeBadObjectHeader);
  }
  // Kept in the shared state for the value readers. Headers of nested objects overwrite it, so the
  // form must be taken before the value is read.
  state.propertyHeader = header;
  *number = 0;
  if ((header & 0x04) != 0 && !ReadInterchangeNumber(number)) return false;
  return true;
}

InterchangeForm LastPropertyForm() {
  const uint8_t header = GetInterchangeReaderState().propertyHeader;
  if ((header & 0x08) == 0) return InterchangeForm::Block;
  switch (header & 0x30) {
    case 0x00: return InterchangeForm::Object;
    case 0x20: return InterchangeForm::ObjectList;
    case 0x10: return InterchangeForm::Reference;
    default: return InterchangeForm::ReferenceList;
  }
}

// Consumes exactly the value that belongs to the last property header. It must run once per
// header, and only if no other reader has taken that value.
void SkipPropertyValue() {
  if (InterchangeFailed()) return;
  switch (LastPropertyForm()) {
    case InterchangeForm::Block:
      SkipBlockValue();
      return;
    case InterchangeForm::Object: {
      uint8_t flags = 0;
      if (!ReadInterchangeBytes({&flags, 1})) return;
      if ((flags & 0x01) != 0) {
        SetInterchangeError(kInterchangeMissingObject);
        return;
      }
      SkipObject(flags);
      return;
    }
    case InterchangeForm::ObjectList:
      for (;;) {
        uint8_t flags = 0;
        if (!ReadInterchangeBytes({&flags, 1})) return;
        if ((flags & 0x01) != 0) {
          if (flags != kListEnd) SetInterchangeError(kInterchangeBadListEnd);
          return;
        }
        SkipObject(flags);
        // SkipObject reports nothing itself, so the failure state is what ends the loop after a
        // bad object.
        if (InterchangeFailed()) return;
      }
    case InterchangeForm::Reference: {
      int32_t id = 0;
      ReadReferenceNumber(&id);
      return;
    }
    case InterchangeForm::ReferenceList:
      for (;;) {
        int32_t id = 0;
        if (!ReadInterchangeNumber(&id) || id == -1) return;
      }
  }
}

// Runs to the object's end byte, or to the first error: a failed skip makes the next header read
// the place where the loop is expected to stop.
void SkipObjectBody() {
  int32_t number = 0;
  while (ReadPropertyHeader(&number)) SkipPropertyValue();
}

// Returns the raw elements without making a cell. A value of another form is skipped, so the
// stream is at the next property even though the result is false.
bool ReadSimpleBlock(InterchangeBlock* out) {
  if (InterchangeFailed()) return false;
  if (LastPropertyForm() != InterchangeForm::Block) {
    SkipPropertyValue();
    return false;
  }
  BlockHeader header;
  if (!ReadBlockHeader(MutableInterchangeState().propertyHeader, &header)) return false;
  out->elementKind = header.elementKind;
  out->sizeCode = header.sizeCode;
  out->count = header.count;
  return ReadDataBytes(header.dataBytes, &out->bytes);
}

bool ReadBlockBytes(std::vector<uint8_t>* out) {
  InterchangeBlock block;
  if (!ReadSimpleBlock(&block) || block.sizeCode != 3) return false;
  *out = std::move(block.bytes);
  return true;
}

// Relies on bytes holding at least count elements, as ReadSimpleBlock leaves them; that is why an
// empty block is turned away first.
bool FirstBlockNumber(const InterchangeBlock& block, double* out) {
  if (block.count == 0) return false;
  const std::vector<uint8_t>& b = block.bytes;
  if (block.elementKind == 2 && block.sizeCode == 6) {
    std::memcpy(out, b.data(), 8);
    return true;
  }
  if (block.elementKind == 2 && block.sizeCode == 5) {
    float single = 0;
    std::memcpy(&single, b.data(), 4);
    *out = single;
    return true;
  }
  if ((block.elementKind != 0 && block.elementKind != 1) || block.sizeCode > 5) return false;
  const uint32_t bits = 1u << block.sizeCode;
  uint32_t field = 0;
  // A sub-byte element still needs one byte read, hence the minimum of 1; the mask below then
  // keeps only the first element's bits.
  for (uint32_t i = 0; i < std::max<uint32_t>(bits / 8, 1); ++i) field |= uint32_t{b[i]} << (8 * i);
  if (bits < 32) field &= (1u << bits) - 1;
  // With code 1 (2 bits) and byte 0xE7 the field is 3, at least 2, so a signed element gives 3 - 4
  // = -1.
  if (block.elementKind == 1 && bits < 32 && field >= (1u << (bits - 1))) {
    *out = static_cast<double>(static_cast<int64_t>(field) - (int64_t{1} << bits));
  } else if (block.elementKind == 1) {
    *out = static_cast<int32_t>(field);
  } else {
    *out = field;
  }
  return true;
}

bool ReadValue(CellId* out) {
  if (InterchangeFailed()) return false;
  switch (LastPropertyForm()) {
    case InterchangeForm::Block: {
      BlockHeader header;
      if (!ReadBlockHeader(MutableInterchangeState().propertyHeader, &header)) return false;
      return BlockValue(header, out);
    }
    case InterchangeForm::Object:
    case InterchangeForm::Reference: {
      CellId object = kNoCell;
      if (!ReadPropertyTarget(&object)) return false;
      // Tried before ValueOfCell, so a text vector call with constant arguments is built here from
      // its bytes.
      if (RawTextVectorOfNode(object, out)) return true;
      if (!ValueOfCell(object, out)) return false;
      if (IsValueCell(*out)) return true;
      // A result that is not a value kind is released and cleared, so the caller never receives it
      // along with a false result.
      ReleaseCell(*out);
      *out = kNoCell;
      return false;
    }
    case InterchangeForm::ObjectList:
    case InterchangeForm::ReferenceList:
      SkipPropertyValue();
      return false;
  }
  return false;
}

bool ReadObjectValue(CellId* out) {
  uint8_t flags = 0;
  if (!ReadInterchangeBytes({&flags, 1})) return false;
  if ((flags & 0x01) != 0) return SetInterchangeError(kInterchangeMissingObject);
  return ReadInterchangeObject(flags, out);
}

bool ReadObjectListValue(std::vector<CellId>* out) {
  for (;;) {
    uint8_t flags = 0;
    if (!ReadInterchangeBytes({&flags, 1})) return false;
    if ((flags & 0x01) != 0) {
      if (flags != kListEnd) return SetInterchangeError(kInterchangeBadListEnd);
      return true;
    }
    CellId member = kNoCell;
    // An object that gives no cell but sets no error is left out, and the list goes on. The result
    // can be shorter than the list in the stream.
    if (ReadInterchangeObject(flags, &member)) out->push_back(member);
    if (InterchangeFailed()) return false;
  }
}

bool ReadReferenceListValue(std::vector<CellId>* out) {
  for (;;) {
    int32_t id = 0;
    if (!ReadInterchangeNumber(&id)) return false;
    if (id == -1) return true;
    CellId target = kNoCell;
    // References that do not resolve are left out in the same way, so positions in the result need
    // not match the stream.
    if (LookUpReference(id, &target)) out->push_back(target);
  }
}

// Accepts only objects written in place. References are skipped here, whereas ReadPropertyMembers
// follows them.
bool ReadPropertyObjects(std::vector<CellId>* out) {
  if (InterchangeFailed()) return false;
  switch (LastPropertyForm()) {
    case InterchangeForm::Object: {
      CellId object = kNoCell;
      if (!ReadObjectValue(&object)) return false;
      out->push_back(object);
      return true;
    }
    case InterchangeForm::ObjectList:
      return ReadObjectListValue(out);
    default:
      SkipPropertyValue();
      return false;
  }
}

// Gives the one cell a property points to, written in place or referenced by id. Lists and blocks
// are skipped and give false.
bool ReadPropertyTarget(CellId* out) {
  if (InterchangeFailed()) return false;
  switch (LastPropertyForm()) {
    case InterchangeForm::Object:
      return ReadObjectValue(out);
    case InterchangeForm::Reference: {
      int32_t id = 0;
      return ReadReferenceNumber(&id) && LookUpReference(id, out);
    }
    default:
      SkipPropertyValue();
      return false;
  }
}

bool ReadPropertyMembers(std::vector<CellId>* out) {
  if (InterchangeFailed()) return false;
  switch (LastPropertyForm()) {
    case InterchangeForm::ObjectList:
      return ReadObjectListValue(out);
    case InterchangeForm::ReferenceList:
      return ReadReferenceListValue(out);
    case InterchangeForm::Object:
    case InterchangeForm::Reference: {
      CellId target = kNoCell;
      if (!ReadPropertyTarget(&target)) return false;
      out->push_back(target);
      return true;
    }
    case InterchangeForm::Block:
      SkipPropertyValue();
      return false;
  }
  return false;
}

bool ReadStreamHeader(bool* trailer) {
  std::array<uint8_t, 4> magic{};
  if (!ReadInterchangeBytes(magic)) return false;
  if (std::memcmp(magic.data(), kMagic, 4) != 0) return SetInterchangeError(kInterchangeBadMagic);
  uint8_t flags = 0;
  if (!ReadInterchangeBytes({&flags, 1})) return false;
  int32_t family = 0;
  if ((flags & 0x01) != 0 && !ReadInterchangeNumber(&family)) return false;
  // An absent family counts as 0 and passes, while an absent level stays 0 and fails the check for
  // 1 below. The level field is therefore required.
  if (family != 0) return SetInterchangeError(kInterchangeBadFamily);
  int32_t level = 0;
  if ((flags & 0x02) != 0 && !ReadInterchangeNumber(&level)) return false;
  if ((flags & 0xF0) != 0) return SetInterchangeError(kInterchangeBadHeaderFlags);
  if (level != 1) return SetInterchangeError(kInterchangeShort);
  *trailer = (flags & 0x08) != 0;
  if ((flags & 0x04) == 0) return true;
  for (;;) {
    uint8_t entry = 0;
    if (!ReadInterchangeBytes({&entry, 1})) return false;
    // Compared before the test of bit 0x01, which this end byte has set too. The numbers of the
    // other entries are read only to get past them.
    if (entry == kVariationEnd) return true;
    if ((entry & 0x01) != 0) return SetInterchangeError(kInterchangeBadVariationEnd);
    if ((entry & 0xF8) != 0) return SetInterchangeError(kInterchangeBadVariation);
    int32_t number = 0;
    if ((entry & 0x02) != 0 && !ReadInterchangeNumber(&number)) return false;
    if ((entry & 0x04) != 0 && !ReadInterchangeNumber(&number)) return false;
  }
}

bool ReadTopLevelObjects(std::vector<CellId>* out) {
  for (;;) {
    uint8_t flags = 0;
    if (!ReadInterchangeBytes({&flags, 1})) return false;
    if ((flags & 0x01) != 0) {
      if (flags != kTopLevelEnd) return SetInterchangeError(kInterchangeBadTopLevelEnd);
      return true;
    }
    CellId object = kNoCell;
    if (ReadInterchangeObject(flags, &object)) out->push_back(object);
    if (InterchangeFailed()) return false;
  }
}

// Must be called before the depth goes up: the high four bits of the flags repeat the current
// depth modulo 16, so an object at depth 18 carries 2 there.
bool CheckObjectFlags(uint8_t flags) {
  const InterchangeReaderState& state = GetInterchangeReaderState();
  if ((flags & 0x02) == 0) return SetInterchangeError(kInterchangeNotAnObject);
  if ((flags >> 4) != state.depth % 16) return SetInterchangeError(kInterchangeBadDepth);
  if (state.depth >= kInterchangeDepthLimit) return SetInterchangeError(kInterchangeTooDeep);
  return true;
}

}  // namespace korvel
