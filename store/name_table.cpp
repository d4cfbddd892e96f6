/*
 * Keeps name records and the text of their names in step: record i and pool string i share an
 * index, so both grow together. Free records are chained through their links from freeHead;
 * AllocateNameRecord takes the head, growing the table when the chain is empty, and FreeNameRecord
 * puts a record back in front. A name's text lies between the previous end offset and its own, and
 * SetPoolString shifts the later ones when a length changes. Changing a name discards the name
 * index. Growth and splicing may move the handles' memory, so spans and record pointers are
 * fetched again afterwards.
 */
#include "store/name_table.h"

#include <algorithm>
#include <cstring>

#include "foundation/error_state.h"
#include "store/damage_flags.h"
#include "store/name_index.h"
#include "store/property_table.h"

namespace korvel {

namespace {

NameTableState state;

std::span<int32_t> LongsOf(MemHandle handle) {
  const std::span<uint8_t> bytes = MemHandleBytes(handle);
  return {reinterpret_cast<int32_t*>(bytes.data()), bytes.size() / 4};
}

// The range check behind the accessors below: a null result is how they tell an index outside the
// table.
NameRecord* RecordAt(int32_t index) {
  const std::span<NameRecord> records = NameRecords();
  if (index < 0 || static_cast<size_t>(index) >= records.size()) return nullptr;
  return &records[static_cast<size_t>(index)];
}

// String i's characters [start, end), when its offsets lie in order inside the characters.
bool StringBounds(int32_t index, int32_t* start, int32_t* end) {
  const std::span<int32_t> ends = NamePoolEnds();
  if (index < 0 || static_cast<size_t>(index) >= ends.size()) return false;
  *start = index == 0 ? 0 : ends[static_cast<size_t>(index - 1)];
  *end = ends[static_cast<size_t>(index)];
  return *start >= 0 && *start <= *end && *end <= MemHandleSize(state.poolCharacters);
}

// The last end offset, 0 for an empty pool.
int32_t LastEndOffset() {
  const std::span<int32_t> ends = NamePoolEnds();
  return ends.empty() ? 0 : ends.back();
}

}  // namespace

const NameTableState& GetNameTableState() { return state; }
NameTableState& MutableNameTableState() { return state; }
void ResetNameTableState() { state = NameTableState{}; }

bool NewNameTable() {
  // Built in a local first, so that a failed allocation leaves the current table as it was.
  NameTableState table;
  if (!AllocEmptyMemHandle(&table.KVpinfotab) || !AllocEmptyMemHandle(&table.poolCharacters) ||
      !AllocEmptyMemHandle(&table.poolEnds)) {
    FreeMemHandleIfAny(table.KVpinfotab);
    FreeMemHandleIfAny(table.poolCharacters);
    return false;
  }
  // Blanks the state as well, so it must come before the assignment.
  FreeNameTable();
  state = table;
  return true;
}

void FreeNameTable() {
  for (MemHandle handle : {state.KVpinfotab, state.poolCharacters, state.poolEnds, state.marks,
                           state.compactionMap, state.merge.savedCharacterTail}) {
    FreeMemHandleIfAny(handle);
  }
  state = NameTableState{};
  DiscardNameIndex();
}

std::span<NameRecord> NameRecords() {
  const std::span<uint8_t> bytes = MemHandleBytes(state.KVpinfotab);
  // The smaller of what the handle holds and what count claims, a negative count giving none, so
  // the span stays inside the handle's bytes.
  const size_t count = std::min(bytes.size() / sizeof(NameRecord),
                                static_cast<size_t>(std::max(state.count, 0)));
  return {reinterpret_cast<NameRecord*>(bytes.data()), count};
}

std::span<int32_t> NamePoolEnds() { return LongsOf(state.poolEnds); }
int32_t NamePoolStringCount() { return static_cast<int32_t>(NamePoolEnds().size()); }

bool GrowNameTable() {
  if (state.KVpinfotab == kNoMemHandle || state.count >= kMaxNameRecords) {
    PostError(kOutOfMemory);
    return false;
  }
  const int32_t first = state.count;
  // From 0 records the table grows to 20, then to 45 and to 76.
  const int32_t count = std::min(first + first / 4 + 20, kMaxNameRecords);
  const int32_t strings = NamePoolStringCount();
  // Read before the resize: a new string whose end equals the end before it is empty.
  const int32_t lastEnd = LastEndOffset();
  if (!ResizeMemHandle(state.KVpinfotab, count * kNameRecordBytes)) return false;
  // The pool keeps one string per record, the new ones empty.
  if (!ResizeMemHandle(state.poolEnds, count * 4)) {
    // Back to the old size, so that records and strings stay equal in number.
    ResizeMemHandle(state.KVpinfotab, first * kNameRecordBytes);
    return false;
  }
  for (int32_t i = strings; i < count; ++i)
    LongsOf(state.poolEnds)[static_cast<size_t>(i)] = lastEnd;
  // Set before NameRecords is called, which cuts its span at count.
  state.count = count;
  // The new records are chained in ascending order, the last one onto the old free list.
  const std::span<NameRecord> records = NameRecords();
  for (int32_t index = first; index < count; ++index) {
    NameRecord& record = records[static_cast<size_t>(index)];
    record = NameRecord{};
    // Growing from 20 to 45 links 20 to 21 and so on, and 44 to the old head.
    record.link = static_cast<int16_t>(index + 1 < count ? index + 1 : state.freeHead);
  }
  state.freeHead = first;
  return true;
}

bool AllocateNameRecord(int32_t* out) {
  if (state.freeHead == -1 && !GrowNameTable()) return false;
  const int32_t head = state.freeHead;
  NameRecord* record = RecordAt(head);
  // A free list that leaves the table is damaged; the table grows past it next time.
  if (record == nullptr) {
    state.freeHead = -1;
    MarkDamaged();
    PostError(kInternalInconsistency);
    return false;
  }
  state.freeHead = record->link;
  *record = NameRecord{};
  CountedString name;
  GetPoolString(head, &name);
  // SetPoolString discards the name index, so a name already empty is left alone.
  if (CountedLength(name) != 0) SetPoolString(head, CountedString{});
  *out = head;
  return true;
}

// The record must not be on the free list already: freeing the head again would link it to itself.
void FreeNameRecord(int32_t index) {
  NameRecord* record = RecordAt(index);
  if (record == nullptr) return;
  record->link = static_cast<int16_t>(state.freeHead);
  state.freeHead = index;
  SetPoolString(index, CountedString{});
  // SetPoolString returns early for a string with bad offsets, so the index is discarded here too.
  DiscardNameIndex();
}

bool CopyNameRecord(int32_t index, int32_t* out) {
  if (RecordAt(index) == nullptr) {
    PostError(kInternalInconsistency);
    return false;
  }
  int32_t copy = -1;
  if (!AllocateNameRecord(&copy)) return false;
  // The table may have grown: the source is fetched again.
  *RecordAt(copy) = *RecordAt(index);
  // The fields were copied whole, the source's link among them; the copy is marked in use.
  RecordAt(copy)->link = kNameRecordInUse;
  CountedString name;
  // The name goes through a local because the splice in SetPoolString moves the pool's characters.
  GetPoolString(index, &name);
  if (!SetPoolString(copy, name)) {
    FreeNameRecord(copy);
    return false;
  }
  *out = copy;
  return true;
}

void GetPoolString(int32_t index, CountedString* out) {
  ClearCountedString(out);
  int32_t start = 0;
  int32_t end = 0;
  if (!StringBounds(index, &start, &end)) return;
  const std::span<uint8_t> characters = MemHandleBytes(state.poolCharacters);
  CountedFromBytes(characters.subspan(static_cast<size_t>(start), static_cast<size_t>(end - start)),
                   out);
}

bool SetPoolString(int32_t index, const CountedString& text) {
  int32_t start = 0;
  int32_t end = 0;
  if (!StringBounds(index, &start, &end)) return false;
  const int32_t length = CountedLength(text);
  // The gap is resized before any offset changes, so a failure here returns with the offsets as
  // they were.
  if (!SpliceMemHandle(state.poolCharacters, start, end - start, length)) return false;
  std::memcpy(MemHandleBytes(state.poolCharacters).data() + start, CountedText(text).data(),
              static_cast<size_t>(length));
  const int32_t shift = length - (end - start);
  const std::span<int32_t> ends = NamePoolEnds();
  // With ends 3, 8, 10, giving string 1 two characters instead of five shifts by -3 and leaves 3,
  // 5, 7.
  for (size_t i = static_cast<size_t>(index); i < ends.size(); ++i) ends[i] += shift;
  DiscardNameIndex();
  return true;
}

bool GetObjectWindowRect(int32_t index, PixelRect* out) {
  const NameRecord* record = RecordAt(index);
  *out = record != nullptr ? record->windowRect : PixelRect{};
  return record != nullptr;
}

void SetObjectWindowRect(int32_t index, const PixelRect& rect) {
  if (NameRecord* record = RecordAt(index)) record->windowRect = rect;
}

uint32_t GetNameCreated(int32_t index) {
  const NameRecord* record = RecordAt(index);
  return record != nullptr ? record->created : 0;
}

void SetNameCreated(int32_t index, uint32_t seconds) {
  if (NameRecord* record = RecordAt(index)) record->created = seconds;
}

uint32_t GetNameModified(int32_t index) {
  const NameRecord* record = RecordAt(index);
  return record != nullptr ? record->modified : 0;
}

void SetNameModified(int32_t index, uint32_t seconds) {
  if (NameRecord* record = RecordAt(index)) record->modified = seconds;
}

void SetNameRecordLink(int32_t index, int16_t link) {
  if (NameRecord* record = RecordAt(index)) record->link = link;
}

bool GetNameRecordIndex(CellId object, int32_t* out) {
  if (!IsObjectCell(object)) return false;
  return GetProperty(object, kNameRecordKey, out);
}

bool GetRecordName(CellId object, CountedString* out) {
  // Cleared first, so an object without a record gives an empty name along with false.
  ClearCountedString(out);
  int32_t index = -1;
  if (!GetNameRecordIndex(object, &index)) return false;
  GetPoolString(index, out);
  return CountedLength(*out) != 0;
}

bool GetUpperRecordName(CellId object, CountedString* out) {
  if (!GetRecordName(object, out)) return false;
  UpperCaseCountedString(out);
  return true;
}

// A record takes 20 bytes and an end offset 4: 45 of both with 300 characters add 300 + 4 x (45 +
// 225) + 16 = 1396.
void NameTableSize(int64_t* total) {
  *total += int64_t{MemHandleSize(state.poolCharacters)} +
            4 * (int64_t{NamePoolStringCount()} + 5 * int64_t{state.count}) + 16;
}

}  // namespace korvel
