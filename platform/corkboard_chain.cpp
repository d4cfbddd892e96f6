/*
 * Follows the links between objects and the corkboards that hold them, with a guard against loops
 * in both directions. EnclosingCorkboards climbs, and the outermost and ownership questions are
 * answered from its list. NewCorkboardMembers goes one level down, and the caller's seen list
 * carries what was met from one call to the next.
 */
#include "platform/corkboard_chain.h"

#include <algorithm>

#include "foundation/error_state.h"
#include "store/damage_flags.h"
#include "store/id_lists.h"
#include "store/property_keys.h"
#include "store/property_table.h"

namespace korvel {

namespace {

bool Contains(const std::vector<CellId>& ids, CellId id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

void ReportCorkboardLoop() {
  MarkDamaged();
  PostError(kInternalInconsistency);
}

std::vector<CellId> EnclosingCorkboards(CellId object) {
  std::vector<CellId> chain;
  const int32_t bound = GetCellSpaceState().cellCount;
  CellId at = object;
  for (int32_t steps = 0;; ++steps) {
    int32_t corkboard = kNoCell;
    if (!IsObjectCell(at) || !GetProperty(at, kWindowParentKey, &corkboard) ||
        !IsObjectCell(corkboard)) {
      return chain;
    }
    // Tested before the corkboard is added, so none appears twice: with A in B and B in A, the
    // climb from A returns just B.
    if (corkboard == object || Contains(chain, corkboard) || steps >= bound) {
      ReportCorkboardLoop();
      return chain;
    }
    chain.push_back(corkboard);
    at = corkboard;
  }
}

CellId OutermostCorkboardOrSelf(CellId object) {
  const std::vector<CellId> chain = EnclosingCorkboards(object);
  return chain.empty() ? object : chain.back();
}

bool CorkboardIsOwnedBy(CellId corkboard, CellId object) {
  return corkboard == object || Contains(EnclosingCorkboards(corkboard), object);
}

std::vector<CellId> NewCorkboardMembers(CellId corkboard, std::vector<CellId>* seen) {
  std::vector<CellId> members;
  if (!Contains(*seen, corkboard)) seen->push_back(corkboard);
  for (int32_t member : IdsInProperty(corkboard, kCorkboardMembersKey)) {
    // Ids that are not objects are passed over before the loop test, so they are not reported as
    // damage.
    if (!IsObjectCell(member)) continue;
    if (Contains(*seen, member)) {
      ReportCorkboardLoop();
      continue;
    }
    seen->push_back(member);
    members.push_back(member);
  }
  return members;
}

}  // namespace korvel
