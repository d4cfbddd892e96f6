#pragma once
// Copying a variable's cases, picked by a block of case indices, into another relation: what
// sorting, splitting and sampling make their new variables with.

#include <cstdint>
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

// A number variable's cases carried into groups by one pass over its cases, each written
// straight to its place in its group's new block, rather than a gather of scattered cases
// per group. Case i goes to place positions[i] of group groups[i] (-1 for a case left out);
// a group's cases keep their order.
struct CasePositions {
  std::vector<int32_t> positions;
  std::vector<int32_t> groups;
  std::vector<int32_t> counts;
};
// The places of the cases whose groups (0 to count - 1, or -1) are given, the vector taken.
// False, posting nothing, for a group outside those.
bool PositionsOfGroups(std::vector<int32_t>&& groups, int32_t count, CasePositions* out);
// The variable's cases grouped, group k's in a handle of its own, all made before any is
// written. A group's handle not carried is freed with the record.
struct GroupedRuns {
  ElementType type = ElementType::Double;
  std::vector<int32_t> counts;
  std::vector<MemHandle> handles;
  GroupedRuns() = default;
  GroupedRuns(const GroupedRuns&) = delete;
  GroupedRuns& operator=(const GroupedRuns&) = delete;
  ~GroupedRuns() { Release(); }
  // Frees the handles not carried.
  void Release();
};
// The cases of the variable's typed vector of n elements, each at its place. False, posting
// nothing, for a variable that CarryVariableThroughIndex copies otherwise (text, a list, a
// length other than n), so that the caller carries it through the index as before; false,
// posting, when there is no memory.
bool GroupVariableValues(CellId variable, const CasePositions& positions, GroupedRuns* out);
// What CarryVariableThroughIndex makes for the cases at group k's case indices; the group's
// handle becomes the new variable's values, so each group is carried once.
bool CarryGroupedRun(GroupedRuns& runs, size_t k, CellId relationObject,
                     const CountedString& name);

}  // namespace korvel
