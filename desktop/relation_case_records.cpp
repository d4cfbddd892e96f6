#include "desktop/relation_case_records.h"

#include <algorithm>
#include <span>

#include "foundation/preferences_store.h"
#include "store/owned_value.h"
#include "lang/vector_operands.h"
#include "store/block_content.h"
#include "store/block_views.h"
#include "store/case_state_blocks.h"
#include "store/object_values.h"
#include "store/property_table.h"

namespace korvel {

namespace {

constexpr int16_t kSmallDefaultSymbolFlag = 54;
constexpr uint16_t kNoColourByte = 0xFF;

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

bool CaseAttributeVector(CellId relation, int32_t form, CellId* out) {
  if (form < 0 || form > 2) return false;
  int32_t count = 0;
  BlockId states = kNoBlock;
  if (!GetRelationCaseStates(relation, &count, &states)) return false;
  LockedBlock words(states, LockedBlock::Access::Read);
  if (!words.ok()) return false;
  const std::span<const uint16_t> all = ElementsOf<const uint16_t>(words.bytes());
  if (count < 0 || all.size() < static_cast<size_t>(count)) return RefuseBadArgument();
  const std::span<const uint16_t> state = all.first(static_cast<size_t>(count));
  if (form == 0) {
    ResultVector<uint8_t> selected(ElementType::Boolean, count);
    if (!selected.ok()) return false;
    for (size_t i = 0; i < state.size(); ++i) {
      selected[i] = (state[i] & kCaseSelectedBit) != 0 ? 1 : 0;
    }
    *out = selected.Release();
    return true;
  }
  ResultVector<double> numbers(ElementType::Double, count);
  if (!numbers.ok()) return false;
  for (size_t i = 0; i < state.size(); ++i) {
    const uint16_t colour = state[i] & kCaseColourBits;
    numbers[i] = form == 1 ? static_cast<double>((state[i] >> kCaseSymbolShift) & 7)
                           : (colour == kNoColourByte ? 0.0 : colour + 1.0);
  }
  *out = numbers.Release();
  return true;
}

bool ReadCaseAttribute(CellId object, int32_t code, CellId* out) {
  OwnedValue relation;
  return GetCachedRelation(object, relation.out()) && CaseAttributeVector(relation.id(), code, out);
}

}  // namespace korvel
