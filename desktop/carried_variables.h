#pragma once
// Copying a variable's cases, picked by a block of case indices, into another relation: what
// sorting, splitting and sampling make their new variables with.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "foundation/counted_strings.h"
#include "store/block_store.h"
#include "store/cell_space.h"

namespace korvel {

// A new variable of the relation object, named and filed, whose m cases are the variable's
// cases at the m 0-based indices (into n cases), in index order. Text is carried as text; a
// text variable whose item count is not n beeps and makes nothing. False on failure.
bool CarryVariableThroughIndex(CellId variable, CellId relationObject, const CountedString& name,
                               BlockId indices, int32_t m, int32_t n);
// Whether CarryVariableThroughIndex copies the variable as text.
bool VariableCarriesText(CellId variable);

// A number variable's cases laid out in group order by one pass over its cases, so that each
// group's new variable is a copy of a run of them rather than a gather of scattered cases.
// Where each case goes: case order[j] to position j, -1 for a case left out.
struct CasePositions {
  std::vector<int32_t> positions;
  int32_t m = 0;
};
// False, posting nothing, when an index of the order is outside [0, n) or repeated.
bool PositionsOfOrder(std::span<const int32_t> order, int32_t n, CasePositions* out);
// One record serves every variable in turn, its room kept: every position is written, so the
// room is never cleared.
struct GroupedValues {
  ElementType type = ElementType::Double;
  size_t elementSize = 0;
  size_t size = 0;
  size_t room = 0;
  std::unique_ptr<uint8_t[]> bytes;
  std::span<uint8_t> span() const { return {bytes.get(), size}; }
};
// The cases of the variable's typed vector of n elements, each at its position. False,
// posting nothing, for a variable that CarryVariableThroughIndex copies otherwise (text, a
// list, a length other than n), so that the caller carries it through the index as before.
bool GroupVariableValues(CellId variable, const CasePositions& positions, GroupedValues* out);
// What CarryVariableThroughIndex makes for the cases at the index block's m indices, when
// those cases are the grouped values [start, start + m).
bool CarryGroupedValues(const GroupedValues& values, int32_t start, int32_t m,
                        CellId relationObject, const CountedString& name);

}  // namespace korvel
