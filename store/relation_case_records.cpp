/*
 * Keeps a 16-byte record for each relation cell, reached through a property of the cell, and
 * through that record a block with one state word per case. Reads and writes both pass through
 * GetRelationCaseRecord, which first makes or repairs the record and its state block, so even a
 * plain read can change the store. MakeRelationPrivate uses the same steps to copy a shared
 * relation before it is changed. New blocks stay owned by the function that makes them until the
 * record or property that names them has been written.
 */
#include "store/relation_case_records.h"

#include <algorithm>
#include <span>

#include "foundation/preferences_store.h"
#include "store/block_content.h"
#include "store/block_views.h"
#include "store/case_state_blocks.h"
#include "store/cell_constructors.h"
#include "store/damage_flags.h"
#include "store/property_table.h"

namespace korvel {

namespace {

constexpr int16_t kSmallDefaultSymbolFlag = 54;

bool RecordBlockOf(CellId relation, BlockId* record) {
  int32_t block = kNoBlock;
  if (!GetProperty(relation, kCaseFlagRecordKey, &block)) return false;
  *record = block;
  return true;
}

constexpr int32_t kRecordBytes = static_cast<int32_t>(sizeof(RelationCaseRecord));

std::span<const uint8_t> BytesOf(const RelationCaseRecord& record) {
  return {reinterpret_cast<const uint8_t*>(&record), sizeof(record)};
}

// A block that cannot be locked is freed again, so that failure leaves the caller nothing to free.
bool NewStateBlock(int32_t count, BlockId* out) {
  if (!NewBlockOfWords(count, out)) return false;
  LockedBlock locked(*out, LockedBlock::Access::Write);
  if (!locked.ok()) {
    FreeBlock(*out);
    *out = kNoBlock;
    return false;
  }
  std::ranges::fill(ElementsOf<uint16_t>(locked.bytes()), DefaultCaseWord());
  return true;
}

// A state block that is not one live block of count words is given one: a missing block a new
// one of default words, one of another length resized (new words default).
bool CheckStateBlock(BlockId record, int32_t count) {
  RelationCaseRecord fields;
  if (!ReadBlockBytes(std::span(reinterpret_cast<uint8_t*>(&fields), sizeof(fields)), record, 0,
                      sizeof(fields))) {
    return false;
  }
  // Two bytes per case: 4 cases need 8 bytes, so a state block of 4 or 12 bytes goes on to be
  // resized.
  const int32_t bytes = 2 * count;
  if (HoldsBlock(fields.states) && BlockSize(fields.states) == bytes) return true;
  if (HoldsBlock(fields.states)) {
    // Growing from 4 to 8 bytes gives old = 2, so words 0 and 1 keep their values and words 2 and
    // 3 become default. After shrinking, old is at least count and the loop does nothing.
    const int32_t old = BlockSize(fields.states) / 2;
    if (!ResizeBlock(fields.states, bytes)) return false;
    for (int32_t i = old; i < count; ++i) {
      if (!WriteBlockWord(fields.states, i, DefaultCaseWord())) return false;
    }
  } else {
    BlockId states = kNoBlock;
    if (!NewStateBlock(count, &states)) return false;
    fields.states = states;
    // The record owns the new block only once this write succeeds; until then it has to be freed
    // here.
    if (!WriteBlockBytes(BytesOf(fields), record, 0, sizeof(fields))) {
      FreeBlock(states);
      return false;
    }
  }
  MarkDamaged();
  return true;
}

}  // namespace

uint16_t DefaultCaseWord() {
  // The two words differ only in bit 10: 0x04FF has 2 in bits 9-11, 0x00FF has 0 there.
  return GetFlagPreference(kSmallDefaultSymbolFlag) ? uint16_t{0x00FF} : uint16_t{0x04FF};
}

// A live record block of the right size only has its state block checked. Otherwise both blocks
// are made before the property is touched, and had decides between replacing the property and
// adding it.
bool GetRelationCaseRecord(CellId relation, int32_t* count, BlockId* record) {
  if (!GetRelationCaseCount(relation, count)) return false;
  const bool had = RecordBlockOf(relation, record);
  if (had && HoldsBlock(*record) && BlockSize(*record) == kRecordBytes) {
    return CheckStateBlock(*record, *count);
  }
  OwnedBlock states;
  if (!NewStateBlock(*count, states.out())) return false;
  const RelationCaseRecord fresh{0, 0, 0, states.id()};
  OwnedBlock made;
  if (!NewBlockFromBytes(BytesOf(fresh), sizeof(fresh), made.out()) ||
      !(had ? SetProperty(relation, kCaseFlagRecordKey, made.id())
            : AddProperty(relation, kCaseFlagRecordKey, made.id()))) {
    return false;
  }
  // The damaged record's words are not read again: whatever block it named is not trusted.
  if (had) MarkDamaged();
  // The property now names the record and the record names the states, so both local owners let
  // go.
  states.Release();
  *record = made.Release();
  return true;
}

bool NewRelationWithStates(int32_t count, BlockId states, CellId* out) {
  const RelationCaseRecord record{0, 0, -1, states};
  OwnedBlock made;
  CellId relation = kNoCell;
  // The record block comes first, so a failure here has no relation cell to undo.
  if (!NewBlockFromBytes(BytesOf(record), sizeof(record), made.out())) return false;
  if (!NewRelationCell(count, &relation)) return false;
  if (!AddProperty(relation, kCaseFlagRecordKey, made.id())) {
    // The relation holds no record yet: releasing it leaves the caller's block alone.
    ReleaseCell(relation);
    return false;
  }
  made.Release();
  *out = relation;
  return true;
}

// On both paths the copy is finished before the old cell is released and the caller's id is
// changed.
bool MakeRelationPrivate(CellId* relation) {
  if (GetCellRefCount(*relation) <= 1) return true;
  const CellId old = *relation;
  CellId copy = kNoCell;
  if (!HasProperty(old, kCaseFlagRecordKey)) {
    // A relation without a record is copied without one; the copy gets default words at its first
    // use.
    if (!NewRelationCell(RelationCaseCount(old), &copy)) return false;
  } else {
    // The words are copied here rather than by the record walker, whose copy of a record
    // does not report a block it failed to copy.
    int32_t count = 0;
    RelationCaseRecord record;
    OwnedBlock states;
    if (!ReadRelationCaseRecord(old, &count, &record) ||
        !DuplicateBlock(record.states, states.out()) ||
        !NewRelationWithStates(count, states.id(), &copy)) {
      return false;
    }
    // The record read from the old cell still names the old state block. Without this line both
    // relations would point at the same words.
    record.states = states.Release();
    WriteRelationCaseRecord(copy, record);
  }
  ReleaseCell(old);
  *relation = copy;
  return true;
}

bool ReadRelationCaseRecord(CellId relation, int32_t* count, RelationCaseRecord* out) {
  BlockId record = kNoBlock;
  if (!GetRelationCaseRecord(relation, count, &record)) return false;
  return ReadBlockBytes(std::span(reinterpret_cast<uint8_t*>(out), sizeof(*out)), record, 0,
                        sizeof(*out));
}

bool GetRelationCaseStates(CellId relation, int32_t* count, BlockId* states) {
  RelationCaseRecord record;
  if (!ReadRelationCaseRecord(relation, count, &record)) return false;
  *states = record.states;
  return true;
}

// The whole record is overwritten, states included, so a caller changing one field starts from the
// record it has read.
bool WriteRelationCaseRecord(CellId relation, const RelationCaseRecord& record) {
  BlockId block = kNoBlock;
  int32_t count = 0;
  return GetRelationCaseRecord(relation, &count, &block) &&
         WriteBlockBytes(BytesOf(record), block, 0, sizeof(record));
}

// When the state block cannot be had the copy does not run, and changes stays 0.
bool ApplySelectorToCaseWords(CellId relation, BlockId words, int32_t* changes) {
  *changes = 0;
  int32_t count = 0;
  BlockId states = kNoBlock;
  return GetRelationCaseStates(relation, &count, &states) &&
         CopyCaseStateBitsReportChanges(count, states, words, changes);
}

}  // namespace korvel
