/*
 * Fills the cell space from a datafile's cell table, either as the whole space or appended behind
 * the cells of an open document. On a whole load, a table below version 35 or in the other byte
 * order is first re-encoded cell by cell: simple cells straight from their bytes, the rest through
 * the byte streams, which can also convert the block a cell names. A merge has a fixed order:
 * SetCellMergeBase, MergeCellSpace, then EndCellMerge or UndoCellMerge, all sharing the merge
 * state kept in the cell space. Until the merge ends, ids still in the merged file's numbering are
 * translated by ShiftMergedCellId.
 */
#include "store/cell_space_loading.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "foundation/byte_streams.h"
#include "foundation/error_state.h"
#include "store/block_content.h"
#include "store/block_lists.h"
#include "store/block_maps.h"
#include "store/block_store.h"
#include "store/cell_space_passes.h"
#include "store/damage_flags.h"
#include "store/datafile_readers.h"
#include "store/old_block_conversion.h"
#include "store/old_text_vectors.h"
#include "store/property_table.h"
#include "store/property_table_passes.h"

namespace korvel {

namespace {

using enum CellKind;

constexpr int32_t kCellBytes = static_cast<int32_t>(sizeof(Cell));
constexpr size_t kCellSize = sizeof(Cell);
constexpr int32_t kFirstVersionWithLongCounts = 24;
constexpr int32_t kFirstVersionWithCurrentCells = 35;
constexpr uint16_t kOldRelationHighHalf = 3000;

bool Foreign() { return GetStreamState().byteOrder != kLittleEndianInput; }
int32_t Version() { return GetStreamState().inputVersion; }

// Either reason is enough: a current-version file in the other byte order is still rewritten, and
// so is an old file in this platform's order.
bool NeedsConversion() { return Version() < kFirstVersionWithCurrentCells || Foreign(); }

// The kind a cell of an older file has now, and whether its payload is a 10-byte real.
uint16_t CurrentKind(uint16_t kind, bool* extended) {
  *extended = false;
  // Below version 24 the numbers were assigned differently, so the same number can mean another
  // kind: an old 3 becomes 1 (integer), while an old 11 becomes 3 (byte). Every path through this
  // switch returns, so a kind 0 from such a file stays 0 and never reaches the test below.
  if (Version() < kFirstVersionWithLongCounts) {
    switch (kind) {
      case 1: return 10;
      case 2: case 10: case 62: return 9;
      case 3: return 1;
      case 5: *extended = true; return 11;
      case 9: return 2;
      case 11: return 3;
      default: return kind;
    }
  }
  // In versions 24 to 34, kind 0 marks a number stored as a 10-byte real; it becomes kind 11,
  // whose payload is an 8-byte double.
  if (kind == 0 && Version() < kFirstVersionWithCurrentCells) {
    *extended = true;
    return 11;
  }
  return kind;
}

bool CopyL() { return CopyStreamLong(); }
bool CopyW() { return CopyStreamWord(); }
bool CopyB() { return CopyStreamByte(); }
bool CopyC() { return CopyStreamCount(); }

// A block id field: read, converted by the routine, written.
template <typename Convert>
bool CopyBlockField(Convert convert) {
  // The routine gets the id by address because converting may replace the block. After a failed
  // read the id is written as kNoBlock, so the output still advances by one field while the result
  // reports the failure.
  int32_t block = kNoBlock;
  const bool read = ReadStreamLong(&block);
  if (read) convert(&block);
  return WriteStreamLong(block) && read;
}

bool CopySwappedLongBlock() {
  return CopyBlockField([](BlockId* block) {
    if (Foreign()) ConvertOldBlock(block, OldBlockForm::Longs, true);
  });
}

// Character block, end-offset block and count of a text vector. The end offsets of the
// other platform are swapped; below version 35 the old single-block format is converted.
bool CopyTextVector() {
  // All three fields are read before anything is converted, because ConvertOldTextVector works on
  // the characters, the end offsets and the count together and may change each of them.
  TextVector vector;
  bool ok = ReadStreamLong(&vector.characters);
  ok = ReadStreamLong(&vector.endOffsets) && ok;
  vector.count = ReadCountValue();
  if (ok) {
    if (Foreign()) ConvertOldBlock(&vector.endOffsets, OldBlockForm::Longs, true);
    bool old = false;
    // The old format is recognised by the block's own content, not by the version alone. The lock
    // lives only in this inner scope, so it is gone before the conversion below works on the same
    // block.
    if (Version() < kFirstVersionWithCurrentCells && HoldsBlock(vector.characters)) {
      LockedBlock text(vector.characters, LockedBlock::Access::Read);
      old = text.ok() && IsOldTextBlock(text.bytes());
    }
    // A text that cannot be converted marks the document damaged but does not fail the cell, so
    // the rest of the table still loads.
    if (old && !ConvertOldTextVector(&vector)) MarkDamaged();
  }
  ok = WriteStreamLong(vector.characters) && ok;
  ok = WriteStreamLong(vector.endOffsets) && ok;
  return WriteStreamLong(vector.count) && ok;
}

// Takes the current kind, not the one in the file, and starts just after the kind and reference
// count. PlainPayload must list the same fields in the same order for the kinds both handle, or a
// cell would come out differently depending on its path.
bool CopyPayload(uint16_t kind, bool extended) {
  switch (kind) {
    case 1: case 7: case 10: case 18: case 23: case 33:
      return CopyL();
    case 2: case 22: case 36:
      return CopyW();
    case 3: case 4: case 6: case 21: case 64:
      return CopyB();
    case 11: {
      // The double lies across fcar and fcdr, at offset 4 of the cell whatever the order.
      double value = 0;
      const bool read = extended ? ReadStreamExtended(&value) : ReadStreamDoubleUnaligned(&value);
      return WriteStreamDoubleUnaligned(value) && read;
    }
    case 13: {
      bool ok = CopyL() && CopyC();
      if (Version() >= kFirstVersionWithLongCounts) return CopyW() && CopyW() && ok;
      // Older relations end after the count, so the third word is made up here: low half 0, high
      // half 3000.
      return WriteStreamWord(0) && WriteStreamWord(static_cast<int16_t>(kOldRelationHighHalf)) &&
             ok;
    }
    case 16:
      return CopySwappedLongBlock() && CopyL() && CopyL();
    case 17: case 20: case 28: case 49: case 56:
      return CopyL() && CopyL();
    case 19: case 29: case 34:
      return CopyC() && CopySwappedLongBlock();
    case 32:
      return CopyW() && CopyW() && CopyW() && CopyW();
    case 37:
      return CopyW() && CopyW();
    case 50: case 52: case 53: case 70:
      return CopyL() && CopyW() && CopyW() && CopyL();
    case 51:
      return CopyTextVector();
    case 57:
      return CopyL() && CopyL() && CopyL();
    case 61:
      return CopyL() && CopyL() && CopyW();
    case 63:
      return ConvertOldVector();
    case 100:
      return CopyC() && CopyL();
    // A kind without a payload, such as the error cell (9), succeeds with nothing copied;
    // ConvertCellToOutput then pads the rest of the cell.
    default:
      return true;
  }
}

// The fields of a cell whose payload is words, longs, bytes and counts only, in the order
// CopyPayload copies them: L a long, W a word, B a byte, C a count, and for the relation of
// a file below version 24 the two words it lacks (z 0, h the high half). Empty for a kind
// that holds a block, a real or a vector, which only the stream path converts.
const char* PlainPayload(uint16_t kind) {
  switch (kind) {
    case 1: case 7: case 10: case 18: case 23: case 33:
      return "L";
    case 2: case 22: case 36:
      return "W";
    case 3: case 4: case 6: case 21: case 64:
      return "B";
    case 13:
      return Version() >= kFirstVersionWithLongCounts ? "LCWW" : "LCzh";
    case 17: case 20: case 28: case 49: case 56:
      return "LL";
    case 32:
      return "WWWW";
    case 37:
      return "WW";
    case 50: case 52: case 53: case 70:
      return "LWWL";
    case 57:
      return "LLL";
    case 61:
      return "LLW";
    case 100:
      return "CL";
    // Kinds with no payload at all also end here, so an error cell takes the stream path too.
    default:
      return "";
  }
}

// One cell's bytes, read and written as the streams would from the cell's start (a cell's
// size is a multiple of every alignment, so the table's positions align alike).
struct PlainCell {
  // The two positions advance separately, because a field can be wider in the output than in the
  // input, or missing from the input altogether.
  std::span<const uint8_t, kCellSize> in;
  std::span<uint8_t, kCellSize> out;
  bool little = true;
  size_t readAt = 0;
  size_t writeAt = 0;
};

// The outer remainder turns a full step into none: position 6 needs 2 bytes to reach a multiple of
// 4, but position 8 needs 0, not 4.
size_t PaddingTo(size_t position, size_t multiple) {
  return (multiple - position % multiple) % multiple;
}

// A field of bytes 1, 2 or 4 at its alignment: even on the other platform, its own size on
// this one; false when it would pass the cell's end.
bool TakeField(PlainCell& cell, size_t bytes, uint32_t* value) {
  // A long that follows a field ending at 10 is read at 10 from the other platform but at 12 from
  // this one. A single byte needs no padding on either.
  const size_t at = cell.readAt + PaddingTo(cell.readAt, cell.little ? bytes : std::min<size_t>(bytes, 2));
  if (at + bytes > kCellSize) return false;
  *value = 0;
  for (size_t i = 0; i < bytes; ++i) {
    // The value is built from its lowest byte up, so big-endian input is read backwards: 00 00 01
    // 02 gives 02 first and ends as 258.
    const uint32_t byte = cell.in[at + (cell.little ? i : bytes - 1 - i)];
    *value |= byte << (8 * i);
  }
  cell.readAt = at + bytes;
  return true;
}

// Little-endian at a multiple of its size; the padding is left zero.
bool PutField(PlainCell& cell, uint32_t value, size_t bytes) {
  const size_t at = cell.writeAt + PaddingTo(cell.writeAt, bytes);
  if (at + bytes > kCellSize) return false;
  for (size_t i = 0; i < bytes; ++i) cell.out[at + i] = static_cast<uint8_t>(value >> (8 * i));
  cell.writeAt = at + bytes;
  return true;
}

bool CopyField(PlainCell& cell, size_t bytes) {
  uint32_t value = 0;
  return TakeField(cell, bytes, &value) && PutField(cell, value, bytes);
}

bool PlainField(PlainCell& cell, char field) {
  switch (field) {
    case 'L':
      return CopyField(cell, 4);
    case 'W':
      return CopyField(cell, 2);
    case 'B':
      return CopyField(cell, 1);
    case 'C': {
      // A count was a 16-bit word before version 24. It is widened with its sign, so FFFF becomes
      // -1 and not 65535.
      if (Version() >= kFirstVersionWithLongCounts) return CopyField(cell, 4);
      uint32_t word = 0;
      if (!TakeField(cell, 2, &word)) return false;
      const auto extended = static_cast<int32_t>(static_cast<int16_t>(static_cast<uint16_t>(word)));
      return PutField(cell, static_cast<uint32_t>(extended), 4);
    }
    // The two filler fields write without reading, so the read position stays where it was.
    case 'z':
      return PutField(cell, 0, 2);
    case 'h':
      return PutField(cell, kOldRelationHighHalf, 2);
    default:
      return false;
  }
}

// Carries the result out of ConvertCellToOutput, which runs as a callback and has no return value.
struct CellConversion {
  bool ok = true;
};

void ConvertCellToOutput(CellConversion* run) {
  run->ok = ConvertOldCell();
  const StreamState& stream = GetStreamState();
  // The positions are unsigned, so a cell that read or wrote past 16 bytes has to be refused
  // before the subtractions below, which would otherwise wrap to huge lengths.
  if (stream.readPosition > kCellSize || stream.writePosition > kCellSize) {
    run->ok = false;
    return;
  }
  // Brings both streams to exactly one cell. An error cell has read and written 4 bytes by now, so
  // 12 are skipped and 12 are padded.
  SkipStreamBytes(kCellSize - stream.readPosition);
  run->ok = PadStreamOutput(kCellSize - GetStreamState().writePosition) && run->ok;
}

// Links the two nested callbacks: the reader binds the input and calls ConvertCellFromInput, which
// in turn binds the output and runs the conversion.
struct BoundConversion {
  CellConversion* run;
  MemHandle output;
  int64_t written;
};

void ConvertCellFromInput(BoundConversion* bound) {
  bound->written = RunWriterOnGrowingHandle(bound->run, ConvertCellToOutput, bound->output);
}

// Buffers of one cell, which the streams are bound to for a cell that only they convert.
struct CellBuffers {
  MemHandle input = kNoMemHandle;
  MemHandle output = kNoMemHandle;
  // The buffers serve every stream-converted cell of one table and are freed together when
  // ConvertCellTable returns, on failure as well.
  ~CellBuffers() {
    FreeMemHandleVar(&input);
    FreeMemHandleVar(&output);
  }
};

bool ConvertCellThroughStreams(std::span<const uint8_t, kCellSize> in,
                               std::span<uint8_t, kCellSize> out, CellBuffers* buffers) {
  // Allocated on first use, so a table made up only of plain cells never needs them.
  if ((buffers->input == kNoMemHandle && !AllocMemHandle(kCellBytes, &buffers->input)) ||
      (buffers->output == kNoMemHandle && !AllocMemHandle(kCellBytes, &buffers->output))) {
    return false;
  }
  std::memcpy(MemHandleBytes(buffers->input).data(), in.data(), kCellSize);
  CellConversion run;
  // The length starts at -1, so if the callback never runs, the size test below fails and the
  // stale output is not used.
  BoundConversion bound{&run, buffers->output, -1};
  RunReaderOnHandle(&bound, ConvertCellFromInput, buffers->input);
  // The output bytes are looked up after the run, since the writer works on a growing handle.
  const std::span<const uint8_t> written = MemHandleBytes(buffers->output);
  if (!run.ok || bound.written != kCellBytes || written.size() != kCellSize) return false;
  std::memcpy(out.data(), written.data(), kCellSize);
  return true;
}

}  // namespace

// False means either that the cell is not plain or that a field did not fit; the caller tries the
// streams in both cases. A relation from a file below version 24 shows the layout: kind at 0,
// count at 2, long at 4 and a 16-bit case count at 8, so 10 bytes are read. The case count is
// written as 4 bytes at 8, then 0 at 12 and 3000 at 14, filling all 16.
bool ConvertPlainCell(std::span<const uint8_t, kCellSize> in, std::span<uint8_t, kCellSize> out) {
  PlainCell cell{in, out, !Foreign()};
  uint32_t oldKind = 0;
  if (!TakeField(cell, 2, &oldKind)) return false;
  bool extended = false;
  const uint16_t kind = CurrentKind(static_cast<uint16_t>(oldKind), &extended);
  const char* payload = PlainPayload(kind);
  // Checked before the output is touched: a number held as a 10-byte real, or any kind without a
  // plain field list, is left to the streams.
  if (extended || *payload == '\0') return false;
  std::fill(out.begin(), out.end(), uint8_t{0});
  bool ok = PutField(cell, kind, 2) && CopyField(cell, 2);
  for (const char* field = payload; ok && *field != '\0'; ++field) ok = PlainField(cell, *field);
  if (!ok) std::fill(out.begin(), out.end(), uint8_t{0});
  return ok;
}

namespace {

// Re-encodes the old table into a new buffer of the same size, which replaces it: cell by
// cell, those of plain payloads directly, the others through the streams.
bool ConvertCellTable(MemHandle* table, int32_t count) {
  const int32_t size = MemHandleSize(*table);
  // The product is formed in 64 bits so that a large count cannot wrap into a match; 3 cells
  // require exactly 48 bytes.
  if (count < 0 || int64_t{count} * kCellBytes != size) return false;
  MemHandle output = kNoMemHandle;
  if (!AllocMemHandle(size, &output)) return false;
  CellBuffers buffers;
  bool ok = true;
  for (int32_t i = 0; i < count && ok; ++i) {
    const auto at = static_cast<size_t>(i) * kCellBytes;
    // Both spans are fetched anew for each cell, so none is held across a conversion that may
    // allocate handles.
    const std::span<const uint8_t, kCellSize> in(MemHandleBytes(*table).data() + at, kCellSize);
    const std::span<uint8_t, kCellSize> out(MemHandleBytes(output).data() + at, kCellSize);
    ok = ConvertPlainCell(in, out) || ConvertCellThroughStreams(in, out, &buffers);
  }
  // On failure the caller still owns its old table, unchanged; on success that table is freed and
  // the caller's handle names the new one.
  if (!ok || MemHandleSize(output) != size) {
    FreeMemHandle(output);
    return false;
  }
  FreeMemHandle(*table);
  *table = output;
  return true;
}

// The runtime attribute words mean nothing on disk.
void ClearRuntimeWords(std::span<Cell> cells) {
  for (Cell& cell : cells) {
    // Which word holds the runtime attribute depends on the kind: fcdr for the first group, third
    // for the second. Other kinds keep both words, which may be real data there.
    switch (static_cast<CellKind>(cell.kind)) {
      case KindObject: case KindObject57: case KindIconObject:
        cell.fcdr = -1;
        break;
      case KindFunctionCall: case KindStatement: case KindCodedObject:
        cell.third = -1;
        break;
      default:
        break;
    }
  }
}

std::span<Cell> CellsOf(MemHandle handle) {
  const std::span<uint8_t> bytes = MemHandleBytes(handle);
  return {reinterpret_cast<Cell*>(bytes.data()), bytes.size() / sizeof(Cell)};
}

bool IsFreeCellOf(std::span<const Cell> cells, CellId id) {
  return id >= 0 && static_cast<size_t>(id) < cells.size() &&
         cells[static_cast<size_t>(id)].kind == static_cast<uint16_t>(KindFree);
}

bool ReadTail(std::array<uint32_t, 4>* words) {
  for (uint32_t& word : *words) {
    if (!ReadFileOrderLong(&word)) return false;
  }
  return true;
}

// A merged shared cell must be the merged file's own cell of its kind; else it is none.
CellId MergedSharedCell(uint32_t word, CellKind kind) {
  const CellMergeState& merge = GetCellSpaceState().merge;
  const auto id = static_cast<CellId>(word);
  // This needs the merged cells already appended and counted, since it looks up the kind at base +
  // id. With base 100, id 0 is checked at cell 100 and returned as 100.
  const std::span<const Cell> cells = CellRecords();
  if (id < 0 || id >= merge.merged ||
      cells[static_cast<size_t>(merge.base + id)].kind != static_cast<uint16_t>(kind)) {
    // An id of -1 only says that the file has no such cell; any other misfit marks the document
    // damaged.
    if (id != kNoCell) MarkDamaged();
    return kNoCell;
  }
  return merge.base + id;
}

// Takes a reference on the document's shared cell in place of one on the merged file's; the
// merged cell is given its reference back, but never freed before the merge ends.
CellId RedirectToShared(CellId merged, CellId shared) {
  RetainCell(shared);
  Cell& cell = CellRecords()[static_cast<size_t>(merged)];
  // The last reference is kept for EndCellMerge to release. A merged error cell with count 4 whose
  // three users are redirected drops to 1 here, then is freed by that final release.
  if (cell.refCount > 1 && cell.refCount != kSaturatedRefCount) --cell.refCount;
  return shared;
}

void ShiftMergedCellWords(CellId id) {
  Cell& cell = CellRecords()[static_cast<size_t>(id)];
  if (cell.kind == static_cast<uint16_t>(KindFree)) {
    CellSpaceState& space = MutableCellSpaceState();
    // The link from the merged file is replaced, not shifted. If the free head is 7 and cells 102
    // and 105 are free, 102 links to 7, 105 links to 102, and 105 becomes the head.
    cell.fcar = space.freeHead;
    space.freeHead = id;
    return;
  }
  // Cell ids, block ids and property entries each have their own shift. Ids stored inside a list's
  // block are not handled here but in the second loop of MergeCellSpace.
  VisitCellIdFields(cell, ShiftMergedCellId, ShiftMergedBlockId, ShiftMergedPropertyEntry);
  // The runtime attribute words mean nothing in the merged file.
  SetRuntimeAttributeHead(id, -1);
}

}  // namespace

bool ConvertOldCell() {
  int16_t oldKind = 0;
  // Each step is called before the earlier result is tested, so a failure is remembered while the
  // later fields are still processed in order.
  bool ok = ReadStreamWord(&oldKind);
  bool extended = false;
  const uint16_t kind = CurrentKind(static_cast<uint16_t>(oldKind), &extended);
  ok = WriteStreamWord(static_cast<int16_t>(kind)) && ok;
  ok = CopyStreamWord() && ok;
  return CopyPayload(kind, extended) && ok;
}

bool ConvertOldVector() {
  // The element type comes last in the cell, yet it decides how the block is converted, so count,
  // block id and type are all read before the block is touched.
  const int32_t count = ReadCountValue();
  BlockId block = kNoBlock;
  bool ok = ReadStreamLong(&block);
  int16_t word = 0;
  ok = ReadStreamWord(&word) && ok;
  auto type = static_cast<uint16_t>(word);
  bool extended = false;
  bool widened = false;
  // Besides being renumbered, two old types change width: type 5 held 10-byte reals and becomes
  // doubles, and type 9 held words and becomes longs. Types not listed become 9, and their block
  // is left as it is.
  if (Version() < kFirstVersionWithLongCounts) {
    switch (type) {
      case 3: type = 1; break;
      case 5: type = 11; extended = true; break;
      case 9: type = 1; widened = true; break;
      case 11: type = 3; break;
      case 4: case 6: case 64: break;
      default: type = 9; break;
    }
  } else if (Version() < kFirstVersionWithCurrentCells) {
    if (type == 0) {
      type = 11;
      // Between versions 24 and 34 only two types differ: 0 is a 10-byte real, and 2 is a vector
      // of words that becomes a vector of longs.
      extended = true;
    } else if (type == 2) {
      type = 1;
      widened = true;
    }
  }
  if (ok) {
    const bool foreign = Foreign();
    // Chosen by the new type, with the two flags telling what the block still holds. Elements of
    // one byte have no order to swap and fall to the default.
    switch (type) {
      case 11:
        ConvertOldBlock(&block, extended ? OldBlockForm::ExtendedReals : OldBlockForm::Doubles,
                        foreign, count);
        break;
      case 1: case 23:
        ConvertOldBlock(&block, widened ? OldBlockForm::WidenedWords : OldBlockForm::Longs,
                        foreign);
        break;
      case 2: case 22:
        ConvertOldBlock(&block, OldBlockForm::Words, foreign);
        break;
      default:
        break;
    }
  }
  // The id written is the one left by ConvertOldBlock, which received it by address.
  ok = WriteStreamLong(count) && ok;
  ok = WriteStreamLong(block) && ok;
  return WriteStreamWord(static_cast<int16_t>(type)) && ok;
}

bool LoadCellSpace() {
  int32_t count = 0;
  int32_t bytes = 0;
  MemHandle table = kNoMemHandle;
  if (!ReadTableCount(kCellBytes, &count, &bytes) || !ReadDatafileHandle(bytes, &table)) {
    return false;
  }
  std::array<uint32_t, 4> tail{};
  // The tail follows the cells in the stream, so it is read before the table is re-encoded. Until
  // the space takes the table over below, each failure must free it here.
  if (!ReadTail(&tail) || (NeedsConversion() && !ConvertCellTable(&table, count))) {
    FreeMemHandle(table);
    return false;
  }
  std::span<Cell> cells = CellsOf(table);
  // Has to follow the conversion, because it goes by current kind numbers and native word
  // positions.
  ClearRuntimeWords(cells);
  // The old space is given up only once the new table is complete, so every failure above leaves
  // the current cells in place.
  FreeCellSpace();
  CellSpaceState& space = MutableCellSpaceState();
  space.cellspace = table;
  space.cellCount = count;
  space.freeHead = static_cast<CellId>(tail[0]);
  space.errorCell = static_cast<CellId>(tail[1]);
  space.singleCaseRelation = static_cast<CellId>(tail[3]);
  space.resultSlot = kNoCell;
  // A head of -1 is simply an empty free list. A head that is out of range or names a cell in use
  // is dropped, because allocating from it would hand out a live cell.
  if (space.freeHead != kNoCell && !IsFreeCellOf(cells, space.freeHead)) {
    space.freeHead = kNoCell;
    MarkDamaged();
  }
  return true;
}

void SetCellMergeBase() {
  CellSpaceState& space = MutableCellSpaceState();
  CellMergeState& merge = space.merge;
  // Clears whatever an earlier merge left behind before the new starting point is recorded.
  merge = CellMergeState{};
  merge.active = true;
  merge.base = space.cellCount;
  merge.savedFreeHead = space.freeHead;
  // These counts are saved because redirecting merged ids raises them, and UndoCellMerge has to
  // put them back. A shared cell that is not live leaves its saved count at 0.
  if (const Cell* error = FindLiveCell(space.errorCell)) merge.savedErrorCount = error->refCount;
  if (const Cell* single = FindLiveCell(space.singleCaseRelation)) {
    merge.savedSingleCaseCount = single->refCount;
  }
}

bool MergeCellSpace() {
  CellSpaceState& space = MutableCellSpaceState();
  CellMergeState& merge = space.merge;
  int32_t count = 0;
  int32_t bytes = 0;
  // No cell may be added between SetCellMergeBase and this call; otherwise base would no longer be
  // where the merged cells start, and every shifted id would be off.
  if (!merge.active || merge.base != space.cellCount) {
    PostError(kInternalInconsistency);
    return false;
  }
  if (!ReadTableCount(kCellBytes, &count, &bytes)) return false;
  // Written as a subtraction so that it cannot overflow. The limit is 134217727 cells, so a
  // document with 134217000 accepts at most 727 more.
  if (count > kMaxCellCount - space.cellCount) {
    PostError(kOutOfMemory);
    return false;
  }
  if (!AppendStreamToHandle(bytes, space.cellspace)) return false;
  // Raised right after the append, so that CellRecords can reach the new cells and UndoCellMerge
  // knows to cut them off if a later step fails.
  space.cellCount += count;
  merge.merged = count;
  std::array<uint32_t, 4> tail{};
  if (!ReadTail(&tail)) return false;
  // Both shared cells must be known before the first id is shifted, since ShiftMergedCellId
  // compares against them to redirect references.
  merge.mergedErrorCell = MergedSharedCell(tail[1], KindError);
  merge.mergedSingleCaseRelation = MergedSharedCell(tail[3], KindRelation);
  for (CellId id = merge.base; id < space.cellCount; ++id) ShiftMergedCellWords(id);
  // A second pass for the three list kinds, whose ids lie in a block and not in the cell. Each
  // list must be shifted only once, because a shifted id looks like any other and would be moved
  // again.
  for (CellId id = merge.base; id < space.cellCount; ++id) {
    const Cell& cell = CellRecords()[static_cast<size_t>(id)];
    switch (static_cast<CellKind>(cell.kind)) {
      case KindCellList: case KindRefValList: case KindRefObjList:
        ShiftMergedCellList(cell.fcdr);
        break;
      default:
        break;
    }
  }
  return true;
}

void ShiftMergedCellId(CellId* id) {
  const CellMergeState& merge = GetCellSpaceState().merge;
  // Expects an id in the merged file's numbering. With base 100 and 40 merged cells, 5 becomes
  // 105, 40 becomes -1 and marks damage, and a negative id is left alone.
  if (*id < 0) return;
  if (*id >= merge.merged) {
    *id = kNoCell;
    MarkDamaged();
    return;
  }
  *id += merge.base;
  // The comparison uses the shifted id, as the merged shared cells are stored already shifted.
  // Redirecting leaves the document with one error cell and one single-case relation in use.
  if (*id == merge.mergedErrorCell) {
    *id = RedirectToShared(*id, ErrorCell());
  } else if (*id == merge.mergedSingleCaseRelation) {
    *id = RedirectToShared(*id, SingleCaseRelation());
  }
}

void ShiftMergedCellList(BlockId block) { ForEachLongInBlock(block, true, ShiftMergedCellId); }

void EndCellMerge() {
  CellMergeState& merge = MutableCellSpaceState().merge;
  // The ids are copied out before the state is cleared. After that the merged count is 0 and
  // ShiftMergedCellId would turn every valid id into -1, so all other parts must be shifted before
  // this call.
  const CellId error = merge.mergedErrorCell;
  const CellId single = merge.mergedSingleCaseRelation;
  merge = CellMergeState{};
  ReleaseCellIfAny(error);
  ReleaseCellIfAny(single);
}

void UndoCellMerge() {
  CellSpaceState& space = MutableCellSpaceState();
  // A copy, because the shared state is cleared before the saved values are used. Without an
  // active merge nothing changes.
  const CellMergeState merge = space.merge;
  if (!merge.active) return;
  space.merge = CellMergeState{};
  // If the append never succeeded, the count still equals base and there is nothing to cut.
  if (space.cellCount > merge.base) {
    ResizeMemHandle(space.cellspace, merge.base * kCellBytes);
    space.cellCount = merge.base;
  }
  // Restoring the head is enough to restore the free list: the merge put only its own cells in
  // front, so the document's free cells kept their links.
  space.freeHead = merge.savedFreeHead;
  std::span<Cell> cells = CellRecords();
  auto restore = [&](CellId id, uint16_t count) {
    if (id >= 0 && static_cast<size_t>(id) < cells.size()) cells[static_cast<size_t>(id)].refCount = count;
  };
  restore(space.errorCell, merge.savedErrorCount);
  restore(space.singleCaseRelation, merge.savedSingleCaseCount);
}

// Adds to the caller's total and does not reset it; 100 cells add 1620 bytes. The four tail words
// account for 16 of the 20 fixed bytes.
void CellTableSize(int64_t* total) {
  *total += int64_t{kCellBytes} * GetCellSpaceState().cellCount + 20;
}

}  // namespace korvel
