#include "store/relation_case_records.h"

#include <algorithm>
#include <span>

#include "foundation/preferences_store.h"
#include "store/block_content.h"
#include "store/block_views.h"
#include "store/case_state_blocks.h"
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

}  // namespace

uint16_t DefaultCaseWord() {
  return GetFlagPreference(kSmallDefaultSymbolFlag) ? uint16_t{0x00FF} : uint16_t{0x04FF};
}

bool GetRelationCaseRecord(CellId relation, int32_t* count, BlockId* record) {
  if (!GetRelationCaseCount(relation, count)) return false;
  if (RecordBlockOf(relation, record)) return true;
  OwnedBlock states;
  if (!NewStateBlock(*count, states.out())) return false;
  const RelationCaseRecord fresh{0, 0, 0, states.id()};
  OwnedBlock made;
  if (!NewBlockFromBytes(std::span(reinterpret_cast<const uint8_t*>(&fresh), sizeof(fresh)),
                         sizeof(fresh), made.out()) ||
      !AddProperty(relation, kCaseFlagRecordKey, made.id())) {
    return false;
  }
  states.Release();
  *record = made.Release();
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

bool WriteRelationCaseRecord(CellId relation, const RelationCaseRecord& record) {
  BlockId block = kNoBlock;
  int32_t count = 0;
  return GetRelationCaseRecord(relation, &count, &block) &&
         WriteBlockBytes(std::span(reinterpret_cast<const uint8_t*>(&record), sizeof(record)),
                         block, 0, sizeof(record));
}

bool ApplySelectorToCaseWords(CellId relation, BlockId words, int32_t* changes) {
  *changes = 0;
  int32_t count = 0;
  BlockId states = kNoBlock;
  return GetRelationCaseStates(relation, &count, &states) &&
         CopyCaseStateBitsReportChanges(count, states, words, changes);
}

}  // namespace korvel
