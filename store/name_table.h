#pragma once
// The name table (KVpinfotab): one 20-byte record per named object, holding the rectangle
// its window had when last closed and its creation and modification times, and beside it
// the name pool, the names themselves: string i of the pool is the name of record i. An
// object's record index is its property -1.
//
// Record links are 16 bits wide, so the table never grows past 32767 records. The pool is
// laid out like a text vector in two handles, the characters and one end offset per
// string; the offsets come from the file, so a string whose offsets run backwards or past
// the characters reads as empty and cannot be set.

#include <cstddef>
#include <cstdint>
#include <span>

#include "foundation/counted_strings.h"
#include "foundation/handles.h"
#include "foundation/pixel_geometry.h"
#include "store/cell_space.h"

namespace korvel {

inline constexpr int32_t kNameRecordBytes = 20;
inline constexpr int32_t kMaxNameRecords = 32767;
inline constexpr int16_t kNameRecordInUse = -1;

struct NameRecord {
  int16_t link = kNameRecordInUse;  // in a free record, the next free record (-1 ends)
  PixelRect windowRect;
  uint16_t padding = 0;
  uint32_t created = 0;   // seconds since 1 January 1904
  uint32_t modified = 0;
};
static_assert(sizeof(NameRecord) == kNameRecordBytes);
static_assert(offsetof(NameRecord, windowRect) == 2 && offsetof(NameRecord, created) == 12 &&
              offsetof(NameRecord, modified) == 16);

// A second datafile's names being merged in: what the merge started from, so that an undo
// leaves the table as it was, byte for byte.
struct NameMergeState {
  bool active = false;
  int32_t base = 0;  // the record count before the merge
  int32_t savedFreeHead = -1;
  int32_t savedStringCount = 0;
  int32_t savedCharacterCount = 0;
  // The characters past the pool's last end offset, which the merge cuts off.
  MemHandle savedCharacterTail = kNoMemHandle;
};

struct NameTableState {
  MemHandle KVpinfotab = kNoMemHandle;  // count records
  int32_t count = 0;                    // free records included
  int32_t freeHead = -1;
  MemHandle poolCharacters = kNoMemHandle;
  MemHandle poolEnds = kNoMemHandle;  // one 32-bit end offset per string
  NameMergeState merge;
  // The side arrays of one Clean Datafile pass: a mark byte and a new index per record.
  MemHandle marks = kNoMemHandle;
  MemHandle compactionMap = kNoMemHandle;
  std::span<int32_t> newIndices;
};

const NameTableState& GetNameTableState();
NameTableState& MutableNameTableState();
void ResetNameTableState();

// The table of a new document: no records, an empty pool.
bool NewNameTable();
void FreeNameTable();
// The records themselves, for the passes; valid until the table grows or shrinks.
std::span<NameRecord> NameRecords();
// The pool's end offsets; as many as the pool has strings.
std::span<int32_t> NamePoolEnds();
int32_t NamePoolStringCount();
// Grows the table by count / 4 + 20 records, never past 32767, and the pool by as many
// empty strings; false when it cannot grow.
bool GrowNameTable();

// Takes the head of the free list (growing the table when it is empty): a record in use
// with an empty name, an empty rectangle and no times.
bool AllocateNameRecord(int32_t* out);
// Link := free head, free head := index; the name becomes empty and the name index goes.
void FreeNameRecord(int32_t index);
// A new record with the same fields and a copy of the name.
bool CopyNameRecord(int32_t index, int32_t* out);

// String i, cut at 255 characters; empty for an index out of range and for a string whose
// offsets do not lie in order inside the characters.
void GetPoolString(int32_t index, CountedString* out);
// Replaces string i, moving the characters after it and every later end offset; false,
// changing nothing, for a string that GetPoolString reads as empty for its offsets.
bool SetPoolString(int32_t index, const CountedString& text);

// The record's fields; an index outside the table reads as a blank record and is not set.
bool GetObjectWindowRect(int32_t index, PixelRect* out);
void SetObjectWindowRect(int32_t index, const PixelRect& rect);
uint32_t GetNameCreated(int32_t index);
void SetNameCreated(int32_t index, uint32_t seconds);
uint32_t GetNameModified(int32_t index);
void SetNameModified(int32_t index, uint32_t seconds);
void SetNameRecordLink(int32_t index, int16_t link);

// Property -1.
bool GetNameRecordIndex(CellId object, int32_t* out);
// The object's stored name; false when it has no record or the name is empty.
bool GetRecordName(CellId object, CountedString* out);
bool GetUpperRecordName(CellId object, CountedString* out);

// Adds p + 4 x (a + 5 x b) + 16: the characters, the end offsets, the records and the four
// head words.
void NameTableSize(int64_t* total);

}  // namespace korvel
