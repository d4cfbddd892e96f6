/*
 * Copies chosen cases of a variable into new variables of another relation, by one of two paths.
 * The index path gathers the cases named by a block of indices, as text or as values. The grouped
 * path serves number variables split many ways: PositionsOfGroups works out each case's place,
 * GroupVariableValues scatters the values into one memory handle per group, and CarryGroupedRun
 * turns each handle into a variable. VariableCarriesText decides between text and values for both
 * paths, so they agree on which variables are text.
 */
#include "desktop/carried_variables.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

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

// A variable with this property is carried by its values, even when it has cached text.
inline constexpr PropertyKey kCompanionOfKey = -31;

bool CarryText(CellId variable, CellId relationObject, const CountedString& name,
               BlockId indices, int32_t m, int32_t n) {
  OwnedValue text;
  TextVector items;
  if (!TextOfObject(variable, text.out()) || !GetTextVectorOfCell(text.id(), &items)) {
    return false;
  }
  // The indices count cases out of n, so the text must have exactly n items before any are picked.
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

// Case i to place positions[i] of group groups[i], one element of `size` bytes each; Word,
// when not void, is an unsigned type of that size, so that each element moves by one load and
// one store.
template <typename Word>
void ScatterElements(std::span<const uint8_t> from, const CasePositions& places, size_t size,
                     std::span<uint8_t* const> to) {
  // With a Word the size becomes a compile-time constant, overriding the argument; with void the
  // caller's size stands.
  if constexpr (!std::is_void_v<Word>) size = sizeof(Word);
  const size_t n = places.positions.size();
  const int32_t* positions = places.positions.data();
  const int32_t* groups = places.groups.data();
  const int32_t* counts = places.counts.data();
  for (size_t i = 0; i < n; ++i) {
    const int32_t at = positions[i];
    if (at < 0) continue;
    const auto k = static_cast<size_t>(groups[i]);
    // Keeps each write inside its group's handle, which holds counts[k] elements. A negative
    // group, cast to size_t, is huge and is skipped here too.
    if (k >= to.size() || at >= counts[k]) continue;
    uint8_t* target = to[k] + static_cast<size_t>(at) * size;
    if constexpr (std::is_void_v<Word>) {
      std::memcpy(target, from.data() + i * size, size);
    } else {
      Word word;
      std::memcpy(&word, from.data() + i * sizeof(Word), sizeof(Word));
      std::memcpy(target, &word, sizeof(Word));
    }
  }
}

}  // namespace

bool VariableCarriesText(CellId variable) {
  if (!IsObjectCell(variable) || !HasProperty(variable, kWindowStateKey) ||
      WindowKindOfObject(variable) != kVariableKind || HasProperty(variable, kCompanionOfKey)) {
    return false;
  }
  // Cached text wins when both caches exist, and a variable with neither also counts as text; only
  // cached data alone means values.
  return HasProperty(variable, kCachedTextKey) || !HasProperty(variable, kCachedDataKey);
}

bool CarryVariableThroughIndex(CellId variable, CellId relationObject, const CountedString& name,
                               BlockId indices, int32_t m, int32_t n) {
  if (VariableCarriesText(variable)) {
    return CarryText(variable, relationObject, name, indices, m, n);
  }
  return CarryValues(variable, relationObject, name, indices, m);
}

// Numbers the cases of each group in the order met. Groups {1, 0, -1, 1} with count 2 give
// positions {0, 0, -1, 1} and counts {1, 2}.
bool PositionsOfGroups(std::vector<int32_t>&& groups, int32_t count, CasePositions* out) {
  if (count < 0) return false;
  out->counts.assign(static_cast<size_t>(count), 0);
  out->positions.resize(groups.size());
  for (size_t i = 0; i < groups.size(); ++i) {
    const int32_t k = groups[i];
    if (k < -1 || k >= count) return false;
    out->positions[i] = k < 0 ? -1 : out->counts[static_cast<size_t>(k)]++;
  }
  // Moved only after every group has passed the check, so on failure the caller's vector is
  // intact, though *out may be partly filled.
  out->groups = std::move(groups);
  return true;
}

// Clearing the list makes a second call harmless, as when a record is released for reuse and later
// destroyed.
void GroupedRuns::Release() {
  for (const MemHandle handle : handles) FreeMemHandleIfAny(handle);
  handles.clear();
  counts.clear();
}

bool GroupVariableValues(CellId variable, const CasePositions& places, GroupedRuns* out) {
  out->Release();
  const std::span<const int32_t> positions = places.positions;
  if (places.groups.size() != positions.size() || VariableCarriesText(variable)) return false;
  OwnedValue data;
  TypedVectorView view;
  // The type is checked before its size is asked for, and a negative count is ruled out before the
  // cast to size_t.
  if (!GetObjectData(variable, data.out()) || !ViewTypedVector(data.id(), &view) ||
      !IsKnownElementType(view.type) || view.count < 0 ||
      static_cast<size_t>(view.count) != positions.size()) {
    return false;
  }
  const auto size = static_cast<size_t>(ElementTypeSize(view.elementType()));
  LockedBlock source(view.block, LockedBlock::Access::Read);
  if (size == 0 || !source.ok() || source.bytes().size() < positions.size() * size) return false;
  out->type = view.elementType();
  out->counts = places.counts;
  // Every slot starts empty, so if an allocation fails midway Release can still go over the whole
  // list.
  out->handles.assign(places.counts.size(), kNoMemHandle);
  for (size_t k = 0; k < out->handles.size(); ++k) {
    // Computed in 64 bits because the handle size is an int32_t: 300,000,000 elements of 8 bytes
    // need 2,400,000,000, above the limit of 2,147,483,647.
    const auto bytes = static_cast<int64_t>(places.counts[k]) * static_cast<int64_t>(size);
    if (bytes > INT32_MAX) return RefuseBadArgument();
    if (!AllocMemHandle(static_cast<int32_t>(bytes), &out->handles[k])) return false;
  }
  std::vector<uint8_t*> to(out->handles.size());
  // Addresses are taken after the last allocation, so none comes between taking an address and
  // writing through it.
  for (size_t k = 0; k < to.size(); ++k) to[k] = MemHandleBytes(out->handles[k]).data();
  const std::span<const uint8_t> from = source.bytes();
  switch (size) {
    case 1: ScatterElements<uint8_t>(from, places, size, to); break;
    case 2: ScatterElements<uint16_t>(from, places, size, to); break;
    case 4: ScatterElements<uint32_t>(from, places, size, to); break;
    case 8: ScatterElements<uint64_t>(from, places, size, to); break;
    default: ScatterElements<void>(from, places, size, to); break;
  }
  return true;
}

bool CarryGroupedRun(GroupedRuns& runs, size_t k, CellId relationObject,
                     const CountedString& name) {
  // An empty slot means the group was already carried or never allocated.
  if (k >= runs.handles.size() || runs.handles[k] == kNoMemHandle) return RefuseBadArgument();
  OwnedValue chosen;
  if (!NewTypedVectorCellFromHandle(runs.type, runs.handles[k], runs.counts[k], chosen.out())) {
    return false;
  }
  // The new cell now owns the handle, so the slot is emptied to keep Release from freeing it
  // again. This comes before the variable is made, so it holds even if that fails; when the cell
  // itself could not be made, the handle stays with runs.
  runs.handles[k] = kNoMemHandle;
  CellId made = kNoCell;
  return MakeVariableFromCell(relationObject, chosen.id(), name, &made);
}

}  // namespace korvel
