/*
 * Loads the name table from a datafile, merges a second file's names into it, compacts it and
 * repairs it. A merge starts with SetNameMergeBase, which records the sizes that MergeNameTable
 * appends to and UndoNameMerge cuts back to; ShiftMergedNameIndex moves incoming indices up by the
 * same base. A cleaning pass marks the free records, then the ones in use, sweeps the rest, and
 * compacts through a map that RenumberNameIndex reads afterwards. Free lists may come damaged from
 * a file, so they are followed through WalkFreeList, which ends on a bad or repeated link.
 */
#include "store/name_table_passes.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "foundation/byte_moves.h"
#include "foundation/byte_streams.h"
#include "foundation/error_state.h"
#include "store/block_validation.h"
#include "store/damage_flags.h"
#include "store/datafile_format.h"
#include "store/datafile_readers.h"
#include "store/name_index.h"
#include "store/name_table.h"
#include "store/pass_arrays.h"

namespace korvel {

namespace {

// The fields without padding: 2 bytes for the link, 8 for the rectangle and 4 for each time;
// kNameRecordBytes has 2 more.
constexpr int32_t kForeignRecordBytes = 18;
constexpr int32_t kFirstVersionWithDesktopRects = 42;
constexpr int32_t kFirstVersionWithoutTextTrailer = 35;
constexpr int16_t kOldRectShift = 20;

NameTableState& Table() { return MutableNameTableState(); }

// Sized by the handle alone, so that it serves a table not yet installed, which NameRecords does
// not see.
std::span<NameRecord> RecordsOf(MemHandle handle) {
  const std::span<uint8_t> bytes = MemHandleBytes(handle);
  return {reinterpret_cast<NameRecord*>(bytes.data()), bytes.size() / sizeof(NameRecord)};
}

std::span<int32_t> LongsOf(MemHandle handle) {
  const std::span<uint8_t> bytes = MemHandleBytes(handle);
  return {reinterpret_cast<int32_t*>(bytes.data()), bytes.size() / 4};
}

int16_t SwappedWord(const uint8_t* bytes) {
  uint16_t word = ReadUnalignedWord(bytes);
  SwapWord(&word);
  return static_cast<int16_t>(word);
}

// In 18-byte records the times lie at offsets 10 and 14, not on 4-byte boundaries, hence the
// unaligned read.
uint32_t SwappedLong(const uint8_t* bytes) {
  uint32_t word = ReadUnalignedLong(bytes);
  SwapLong(&word);
  return word;
}

// Eighteen bytes of the other platform, all fields big-endian and no padding.
void ReencodeForeignRecords(std::span<const uint8_t> from, std::span<NameRecord> to) {
  // The count comes from the destination; the source must hold 18 bytes for each of its records,
  // record 2 starting at byte 36.
  for (size_t i = 0; i < to.size(); ++i) {
    const uint8_t* bytes = &from[i * kForeignRecordBytes];
    NameRecord& record = to[i];
    record.link = SwappedWord(bytes);
    record.windowRect = PixelRect{SwappedWord(bytes + 2), SwappedWord(bytes + 4),
                                  SwappedWord(bytes + 6), SwappedWord(bytes + 8)};
    record.padding = 0;
    record.created = SwappedLong(bytes + 10);
    record.modified = SwappedLong(bytes + 14);
  }
}

// The records whose indices the free list visits, from its head: it ends at -1, at a link
// outside the table, and before a record it visited already.
template <typename Visit>
void WalkFreeList(std::span<NameRecord> records, int32_t head, Visit visit) {
  std::vector<bool> seen(records.size());
  for (int32_t index = head; index >= 0 && static_cast<size_t>(index) < records.size() &&
                             !seen[static_cast<size_t>(index)];
       index = records[static_cast<size_t>(index)].link) {
    seen[static_cast<size_t>(index)] = true;
    // The link is followed after the visit, so a visitor must not rewrite it. With 3 linked to 1
    // and 1 to 3, a walk from 3 visits 3 and 1 and stops.
    visit(index);
  }
}

std::vector<bool> OnFreeList() {
  const std::span<NameRecord> records = NameRecords();
  std::vector<bool> free(records.size());
  WalkFreeList(records, Table().freeHead,
               [&](int32_t index) { free[static_cast<size_t>(index)] = true; });
  return free;
}

// The four words that open the table in the file, and the bytes that the records, the end
// offsets and the characters take there.
struct TableHead {
  int32_t count = 0;
  // Unsigned as read; the cast to int32_t turns 0xFFFFFFFF into -1, the empty list.
  uint32_t freeHead = 0;
  int32_t strings = 0;
  int32_t characters = 0;
  int32_t recordBytes = 0;
  int32_t endBytes = 0;
};

// The reads follow the order of the words in the file, and the first that fails ends them. A
// character takes one byte, so the last byte count adds nothing and is dropped.
bool ReadTableHead(int32_t recordBytes, TableHead* head) {
  int32_t characterBytes = 0;
  return ReadTableCount(recordBytes, &head->count, &head->recordBytes) &&
         ReadFileOrderLong(&head->freeHead) &&
         ReadTableCount(4, &head->strings, &head->endBytes) &&
         ReadTableCount(1, &head->characters, &characterBytes);
}

bool Refused() {
  ShowDatafileProblem(kDamagedDatafileMessage);
  return false;
}

}  // namespace

// Everything is read into a local table, and the current one is freed only once the reading has
// succeeded; a false return leaves it in place.
bool LoadNameTable() {
  const bool foreign = GetStreamState().byteOrder != kLittleEndianInput;
  const int32_t version = GetStreamState().inputVersion;
  const int32_t stored = foreign ? kForeignRecordBytes : kNameRecordBytes;
  TableHead file;
  if (!ReadTableHead(stored, &file)) return false;
  // Links are 16 bits wide and could not reach a record past this limit.
  if (file.count > kMaxNameRecords) return Refused();
  const int32_t count = file.count;
  const int32_t strings = file.strings;
  const int32_t characters = file.characters;
  NameTableState table;
  table.count = count;
  table.freeHead = static_cast<int32_t>(file.freeHead);
  MemHandle bytes = kNoMemHandle;
  bool read = ReadDatafileHandle(file.recordBytes, &bytes);
  if (read && foreign) {
    int32_t recordBytes = 0;
    read = TableBytes(count, kNameRecordBytes, &recordBytes) &&
           AllocMemHandle(recordBytes, &table.KVpinfotab);
    if (read) ReencodeForeignRecords(MemHandleBytes(bytes), RecordsOf(table.KVpinfotab));
    // The re-encoded records have a handle of their own, 20 bytes each where the file had 18, so
    // the buffer goes whether or not that handle could be made.
    FreeMemHandle(bytes);
  } else if (read) {
    // File and memory share one layout here: the buffer itself becomes the record handle.
    table.KVpinfotab = bytes;
  }
  read = read && ReadLongArray(strings, &table.poolEnds) &&
         ReadDatafileHandle(characters, &table.poolCharacters);
  if (!read) {
    for (MemHandle handle : {table.KVpinfotab, table.poolEnds, table.poolCharacters}) {
      FreeMemHandleIfAny(handle);
    }
    return false;
  }
  if (version < kFirstVersionWithDesktopRects) {
    for (NameRecord& record : RecordsOf(table.KVpinfotab)) {
      // Top and bottom move together, so 60 to 200 becomes 40 to 180 at the same height.
      record.windowRect.top = static_cast<int16_t>(record.windowRect.top - kOldRectShift);
      record.windowRect.bottom = static_cast<int16_t>(record.windowRect.bottom - kOldRectShift);
    }
  }
  if (version < kFirstVersionWithoutTextTrailer && strings > 0) {
    // With a last end of 120 and 130 characters stored, the pool is cut to 120.
    const int32_t last = LongsOf(table.poolEnds)[static_cast<size_t>(strings - 1)];
    if (last >= 0 && last < characters) ResizeMemHandle(table.poolCharacters, last);
  }
  // Only the head is checked; the links behind it are left to WalkFreeList and CheckNameRecords.
  if (table.freeHead != -1 && (table.freeHead < 0 || table.freeHead >= count)) {
    table.freeHead = -1;
    MarkDamaged();
  }
  FreeNameTable();
  Table() = table;
  return true;
}

// To be called before MergeNameTable, with no change to the record count in between: the merge
// refuses a base that differs from the count.
void SetNameMergeBase() {
  NameTableState& table = Table();
  FreeMemHandleIfAny(table.merge.savedCharacterTail);
  table.merge = NameMergeState{true, table.count, table.freeHead, NamePoolStringCount(),
                               MemHandleSize(table.poolCharacters), kNoMemHandle};
}

// A negative index stays as it is. With a base of 100, 5 becomes 105, and 32668 or more becomes
// -1.
void ShiftMergedNameIndex(int32_t* index) {
  if (*index < 0) return;
  // An index past any table the merge can make is damage, not a sum that overflows.
  if (*index > kMaxNameRecords - Table().merge.base) {
    *index = -1;
    MarkDamaged();
    return;
  }
  *index += Table().merge.base;
}

// A false return may leave the table partly merged; UndoNameMerge brings it back to the sizes
// SetNameMergeBase saved.
bool MergeNameTable() {
  NameTableState& table = Table();
  const int32_t base = table.merge.base;
  if (!table.merge.active || base != table.count) {
    PostError(kInternalInconsistency);
    return false;
  }
  TableHead file;
  if (!ReadTableHead(kNameRecordBytes, &file)) return false;
  const int32_t count = file.count;
  const int32_t characters = file.characters;
  const uint32_t mergedHead = file.freeHead;
  if (count > kMaxNameRecords - base) {
    PostError(kOutOfMemory);
    return false;
  }
  DiscardNameIndex();
  // The document's characters end at its last string; what lies past it is kept for an
  // undo.
  const std::span<int32_t> ends = NamePoolEnds();
  // With 130 characters and a last end of 120, 10 are saved as the tail and the pool is cut to
  // 120, where the merged characters then start.
  const int32_t total = table.merge.savedCharacterCount;
  const int32_t last = ends.empty() ? 0 : std::clamp(ends.back(), 0, total);
  if (last < total) {
    MemHandle tail = kNoMemHandle;
    if (!MemHandleFromBytes(MemHandleBytes(table.poolCharacters).subspan(static_cast<size_t>(last)),
                            &tail)) {
      return false;
    }
    table.merge.savedCharacterTail = tail;
    ResizeMemHandle(table.poolCharacters, last);
  }
  if (!AppendStreamToHandle(file.recordBytes, table.KVpinfotab)) return false;
  // Raised so that NameRecords, which stops at count, takes in the appended records.
  table.count = base + count;
  // Taken before the offsets are appended: it tells the merged ones from the document's.
  const int32_t firstString = NamePoolStringCount();
  if (!AppendStreamToHandle(file.endBytes, table.poolEnds) ||
      !AppendStreamToHandle(characters, table.poolCharacters)) {
    return false;
  }
  // An end outside the merged characters is damage, fitted to them before it moves up.
  for (int32_t& end : LongsOf(table.poolEnds).subspan(static_cast<size_t>(firstString))) {
    const int32_t fitted = std::clamp(end, 0, characters);
    if (fitted != end) MarkDamaged();
    // An end of 7 in the second file becomes 127 after 120 document characters.
    end = fitted + last;
  }
  // The merged free list, in its order, onto the document's.
  const std::span<NameRecord> merged = NameRecords().subspan(static_cast<size_t>(base));
  // Indices are gathered first because the loop below rewrites the links the walk follows.
  std::vector<int32_t> free;
  WalkFreeList(merged, static_cast<int32_t>(mergedHead),
               [&](int32_t index) { free.push_back(index); });
  for (int32_t index : free) {
    // Each record becomes the new head. With base 100, head 7 and the merged list 2, 4, the result
    // runs 104, 102, 7.
    merged[static_cast<size_t>(index)].link = static_cast<int16_t>(table.freeHead);
    table.freeHead = base + index;
  }
  return true;
}

void UndoNameMerge() {
  NameTableState& table = Table();
  const NameMergeState merge = table.merge;
  if (!merge.active) return;
  // Cleared here and worked from the copy, so a second undo does nothing.
  table.merge = NameMergeState{};
  if (table.KVpinfotab != kNoMemHandle)
    ResizeMemHandle(table.KVpinfotab, merge.base * kNameRecordBytes);
  if (table.poolEnds != kNoMemHandle) ResizeMemHandle(table.poolEnds, merge.savedStringCount * 4);
  if (table.poolCharacters != kNoMemHandle) {
    const int32_t tail = MemHandleSize(merge.savedCharacterTail);
    const int32_t kept = merge.savedCharacterCount - tail;
    // Resizes either way: down when merged characters were appended, up when only the tail had
    // been cut off.
    ResizeMemHandle(table.poolCharacters, merge.savedCharacterCount);
    if (tail > 0) {
      // A saved count of 130 less a tail of 10 puts the tail back at 120.
      std::memcpy(MemHandleBytes(table.poolCharacters).data() + kept,
                  MemHandleBytes(merge.savedCharacterTail).data(), static_cast<size_t>(tail));
    }
  }
  FreeMemHandleIfAny(merge.savedCharacterTail);
  table.count = merge.base;
  // The head is enough to restore the list, since the merge writes links only in appended records.
  table.freeHead = merge.savedFreeHead;
}

bool NewNameMarks() { return NewSideArray(&Table().marks, Table().count, 1); }
void FreeNameMarks() { FreeMemHandleVar(&Table().marks); }

// Clears the marks, so it must run before MarkNameRecord. Free records are marked to keep the
// sweep from freeing them twice.
void MarkFreeNameRecords() {
  const std::span<uint8_t> marks = MemHandleBytes(Table().marks);
  std::ranges::fill(marks, uint8_t{0});
  WalkFreeList(NameRecords(), Table().freeHead, [&](int32_t index) {
    if (static_cast<size_t>(index) < marks.size()) marks[static_cast<size_t>(index)] = 1;
  });
}

void MarkNameRecord(int32_t index) {
  const std::span<uint8_t> marks = MemHandleBytes(Table().marks);
  if (index >= 0 && static_cast<size_t>(index) < marks.size())
    marks[static_cast<size_t>(index)] = 1;
}

// Frees what has no mark: records neither on the free list nor passed to MarkNameRecord. Finding
// one counts as damage.
void SweepNameRecords() {
  DiscardNameIndex();
  const std::span<uint8_t> marks = MemHandleBytes(Table().marks);
  const size_t count = std::min(marks.size(), NameRecords().size());
  for (size_t index = 0; index < count; ++index) {
    if (marks[index] != 0) continue;
    FreeNameRecord(static_cast<int32_t>(index));
    MarkDamaged();
  }
}

// One entry per record at this moment: CompactNameTable does nothing when the number of records
// has changed since.
bool NewNameCompactionMap() {
  return NewCompactionMap(&Table().compactionMap, &Table().newIndices, Table().count);
}

void FreeNameCompactionMap() { FreeCompactionMap(&Table().compactionMap, &Table().newIndices); }

void CompactNameTable() {
  NameTableState& table = Table();
  const std::span<int32_t> map = table.newIndices;
  const std::span<NameRecord> records = NameRecords();
  if (map.size() != records.size()) return;
  DiscardNameIndex();
  // The pool of the records that stay, in their order, is made before anything moves: when
  // it cannot be made, nothing moves and every record keeps its index.
  std::vector<bool> free;
  MemHandle newCharacters = kNoMemHandle;
  MemHandle newEnds = kNoMemHandle;
  bool made = false;
  try {
    free = OnFreeList();
    std::vector<uint8_t> characters;
    std::vector<int32_t> ends;
    CountedString name;
    for (size_t i = 0; i < records.size(); ++i) {
      if (free[i]) continue;
      // An unreadable string comes back empty but still gets an end offset, which keeps string i
      // beside record i.
      GetPoolString(static_cast<int32_t>(i), &name);
      const std::span<const uint8_t> text = CountedText(name);
      characters.insert(characters.end(), text.begin(), text.end());
      // Names Ab, a free record, an empty name and Cde give the characters AbCde and the ends 2,
      // 2, 5.
      ends.push_back(static_cast<int32_t>(characters.size()));
    }
    made = MemHandleFromBytes(characters, &newCharacters) &&
           MemHandleFromBytes({reinterpret_cast<const uint8_t*>(ends.data()), ends.size() * 4},
                              &newEnds);
  } catch (const std::bad_alloc&) {
    PostError(kOutOfMemory);
  }
  if (!made) {
    FreeMemHandleIfAny(newCharacters);
    // Each index maps to itself, so renumbering through the map changes nothing.
    for (size_t i = 0; i < map.size(); ++i) map[i] = static_cast<int32_t>(i);
    return;
  }
  const int32_t kept = CompactRecords(records, map, [&](size_t i) { return free[i]; });
  // The records span is not used past this point, as the resize may move the memory it views.
  ResizeMemHandle(table.KVpinfotab, kept * kNameRecordBytes);
  FreeMemHandle(table.poolCharacters);
  FreeMemHandle(table.poolEnds);
  table.poolCharacters = newCharacters;
  table.poolEnds = newEnds;
  table.count = kept;
  table.freeHead = -1;
}

// Needs the filled map, so it comes after CompactNameTable and before FreeNameCompactionMap.
void RenumberNameIndex(int32_t* index) { RenumberThrough(Table().newIndices, index); }

void CheckNameTableSizes() {
  NameTableState& table = Table();
  ClampNegativeToZero("KVpinfotab count", &table.count);
  // Takes count by pointer and may change it, so the pool is compared with it only afterwards.
  FitHandleToCount(&table.KVpinfotab, &table.count, "KVpinfotab",
                   static_cast<int16_t>(kNameRecordBytes));
  const int32_t strings = NamePoolStringCount();
  if (strings != table.count) {
    // Read before the resize. Strings added, such as two when 3 strings face 5 records, end there
    // and are empty; when the pool shrinks, the loop has nothing to fill.
    const int32_t last = strings > 0 ? NamePoolEnds().back() : 0;
    if (ResizeMemHandle(table.poolEnds, table.count * 4)) {
      for (int32_t& end :
           NamePoolEnds().subspan(static_cast<size_t>(std::min(strings, table.count)))) {
        end = last;
      }
    } else {
      MarkNotRepaired();
    }
    MarkDamaged();
  }
  const int32_t characters = MemHandleSize(table.poolCharacters);
  int32_t previous = 0;
  for (int32_t& end : NamePoolEnds()) {
    // Ends 4, 2, 90 over 50 characters become 4, 4, 50. The previous end stays within the
    // characters, as clamp needs its bounds in order.
    const int32_t fitted = std::clamp(end, previous, characters);
    if (fitted != end) {
      end = fitted;
      MarkDamaged();
    }
    previous = end;
  }
  // Checked last, against the count settled above.
  if (table.freeHead != -1 && (table.freeHead < 0 || table.freeHead >= table.count)) {
    table.freeHead = -1;
    MarkDamaged();
  }
}

// With 3 linked to 1, 1 to 3 and the head at 3, the last record visited is 1, whose link becomes
// -1.
void CheckNameRecords() {
  const std::span<NameRecord> records = NameRecords();
  int32_t last = -1;
  WalkFreeList(records, Table().freeHead, [&](int32_t index) { last = index; });
  if (last < 0) return;
  // The list ends at its last record inside the table that it had not visited before.
  NameRecord& end = records[static_cast<size_t>(last)];
  if (end.link != -1) {
    end.link = -1;
    MarkDamaged();
  }
}

bool IsNameRecordIndexValid(int32_t index) {
  return index == -1 || (index >= 0 && index < Table().count);
}

}  // namespace korvel
