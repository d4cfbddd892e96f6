/*
 * Turns the packed state word of each case in a relation into a vector with one element per case:
 * selection flags for form 0, symbol numbers for form 1, colour numbers for form 2.
 * ReadCaseAttribute finds the relation for an object and passes its code on as the form.
 */
#include "desktop/relation_case_records.h"

#include <span>

#include "lang/vector_operands.h"
#include "store/block_views.h"
#include "store/case_state_blocks.h"
#include "store/object_values.h"
#include "store/owned_value.h"

namespace korvel {

namespace {

constexpr uint16_t kNoColourByte = 0xFF;

}  // namespace

bool CaseAttributeVector(CellId relation, int32_t form, CellId* out) {
  if (form < 0 || form > 2) return false;
  int32_t count = 0;
  BlockId states = kNoBlock;
  if (!GetRelationCaseStates(relation, &count, &states)) return false;
  LockedBlock words(states, LockedBlock::Access::Read);
  if (!words.ok()) return false;
  const std::span<const uint16_t> all = ElementsOf<const uint16_t>(words.bytes());
  // Checked before the span is cut, since first() with more elements than the block holds is
  // undefined.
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
    // Colours move up by one so that 0 can mean no colour: 0 gives 1, 4 gives 5 and 0xFF gives 0.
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
