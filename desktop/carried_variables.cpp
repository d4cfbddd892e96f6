#include "desktop/carried_variables.h"

#include <cstring>
#include <new>
#include <type_traits>

#include "desktop/variable_objects.h"
#include "desktop/variable_relations.h"
#include "foundation/error_state.h"
#include "lang/element_access.h"
#include "lang/object_answers.h"
#include "store/block_views.h"
#include "store/cell_constructors.h"
#include "store/cell_readers.h"
#include "store/index_selections.h"
#include "store/object_kinds.h"
#include "store/object_values.h"
#include "store/owned_value.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/text_vectors.h"
#include "store/typed_vector_views.h"

namespace korvel {

namespace {

inline constexpr PropertyKey kCompanionOfKey = -31;

bool CarryText(CellId variable, CellId relationObject, const CountedString& name,
               BlockId indices, int32_t m, int32_t n) {
  OwnedValue text;
  TextVector items;
  if (!TextOfObject(variable, text.out()) || !GetTextVectorOfCell(text.id(), &items)) {
    return false;
  }
  if (items.count != n) {
    SoundBeep();
    return false;
  }
  TextVector chosen;
  if (!SelectTextVectorItems(items, indices, m, &chosen)) return false;
  CellId made = kNoCell;
  return MakeVariableFromText(relationObject, chosen, name, &made);
}

bool CarryValues(CellId variable, CellId relationObject, const CountedString& name,
                 BlockId indices, int32_t m) {
  OwnedValue data;
  OwnedValue chosen;
  if (!GetObjectData(variable, data.out()) ||
      !IndexValueElements(data.id(), indices, m, chosen.out())) {
    return false;
  }
  CellId made = kNoCell;
  return MakeVariableFromCell(relationObject, chosen.id(), name, &made);
}

// Case i to positions[i], one element of `size` bytes each; Word, when not void, is an
// unsigned type of that size, so that each element moves by one load and one store.
template <typename Word>
void ScatterElements(std::span<const uint8_t> from, std::span<const int32_t> positions,
                     size_t size, std::span<uint8_t> to) {
  if constexpr (!std::is_void_v<Word>) size = sizeof(Word);
  const size_t m = to.size() / size;
  for (size_t i = 0; i < positions.size(); ++i) {
    const int32_t at = positions[i];
    if (at < 0 || static_cast<size_t>(at) >= m) continue;
    if constexpr (std::is_void_v<Word>) {
      std::memcpy(to.data() + static_cast<size_t>(at) * size, from.data() + i * size, size);
    } else {
      Word word;
      std::memcpy(&word, from.data() + i * sizeof(Word), sizeof(Word));
      std::memcpy(to.data() + static_cast<size_t>(at) * sizeof(Word), &word, sizeof(Word));
    }
  }
}

}  // namespace

bool VariableCarriesText(CellId variable) {
  if (!IsObjectCell(variable) || !HasProperty(variable, kWindowStateKey) ||
      WindowKindOfObject(variable) != kVariableKind || HasProperty(variable, kCompanionOfKey)) {
    return false;
  }
  return HasProperty(variable, kCachedTextKey) || !HasProperty(variable, kCachedDataKey);
}

bool CarryVariableThroughIndex(CellId variable, CellId relationObject, const CountedString& name,
                               BlockId indices, int32_t m, int32_t n) {
  if (VariableCarriesText(variable)) {
    return CarryText(variable, relationObject, name, indices, m, n);
  }
  return CarryValues(variable, relationObject, name, indices, m);
}

bool PositionsOfOrder(std::span<const int32_t> order, int32_t n, CasePositions* out) {
  if (n < 0 || order.size() > static_cast<size_t>(n)) return false;
  out->positions.assign(static_cast<size_t>(n), -1);
  for (size_t j = 0; j < order.size(); ++j) {
    const int32_t i = order[j];
    if (i < 0 || i >= n || out->positions[static_cast<size_t>(i)] >= 0) return false;
    out->positions[static_cast<size_t>(i)] = static_cast<int32_t>(j);
  }
  out->m = static_cast<int32_t>(order.size());
  return true;
}

bool GroupVariableValues(CellId variable, const CasePositions& grouping, GroupedValues* out) {
  const std::span<const int32_t> positions = grouping.positions;
  const int32_t m = grouping.m;
  if (m < 0 || VariableCarriesText(variable)) return false;
  OwnedValue data;
  TypedVectorView view;
  if (!GetObjectData(variable, data.out()) || !ViewTypedVector(data.id(), &view) ||
      !IsKnownElementType(view.type) || view.count < 0 ||
      static_cast<size_t>(view.count) != positions.size()) {
    return false;
  }
  const auto size = static_cast<size_t>(ElementTypeSize(view.elementType()));
  LockedBlock source(view.block, LockedBlock::Access::Read);
  if (size == 0 || !source.ok() || source.bytes().size() < positions.size() * size) return false;
  const size_t wanted = static_cast<size_t>(m) * size;
  if (wanted > out->room) {
    out->bytes.reset(new (std::nothrow) uint8_t[wanted]);
    out->room = out->bytes != nullptr ? wanted : 0;
    if (out->bytes == nullptr) return false;
  }
  out->size = wanted;
  out->type = view.elementType();
  out->elementSize = size;
  const std::span<const uint8_t> from = source.bytes();
  switch (size) {
    case 1: ScatterElements<uint8_t>(from, positions, size, out->span()); break;
    case 2: ScatterElements<uint16_t>(from, positions, size, out->span()); break;
    case 4: ScatterElements<uint32_t>(from, positions, size, out->span()); break;
    case 8: ScatterElements<uint64_t>(from, positions, size, out->span()); break;
    default: ScatterElements<void>(from, positions, size, out->span()); break;
  }
  return true;
}

bool CarryGroupedValues(const GroupedValues& values, int32_t start, int32_t m,
                        CellId relationObject, const CountedString& name) {
  const size_t size = values.elementSize;
  if (start < 0 || m < 0 ||
      (static_cast<size_t>(start) + static_cast<size_t>(m)) * size > values.size) {
    return RefuseBadArgument();
  }
  OwnedValue chosen;
  BlockId block = kNoBlock;
  if (!NewTypedVector(values.type, m, &block, chosen.out())) return false;
  {
    LockedBlock target(block, LockedBlock::Access::Write);
    if (!target.ok()) return false;
    if (target.bytes().size() < static_cast<size_t>(m) * size) return RefuseBadArgument();
    if (m > 0) {
      std::memcpy(target.bytes().data(), values.bytes.get() + static_cast<size_t>(start) * size,
                  static_cast<size_t>(m) * size);
    }
  }
  CellId made = kNoCell;
  return MakeVariableFromCell(relationObject, chosen.id(), name, &made);
}

}  // namespace korvel
