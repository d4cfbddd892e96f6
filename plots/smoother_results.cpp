/*
 * Clears what the current smoother has published and answers which relation its argument belongs
 * to. Dropping results releases the two record blocks first, then invalidates the function-call
 * cells on the smoother's users list that read them. The relation lookup leaves its answer in the
 * result slot.
 */
#include "plots/smoother_results.h"

#include <vector>

#include "plots/smoother_queue.h"
#include "store/change_propagation.h"
#include "store/id_lists.h"
#include "store/object_values.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/record_walker.h"

namespace korvel {

namespace {

// LowessSmooth (144) to TrewessRough (149).
constexpr uint16_t kFirstResultFunction = 144;
constexpr uint16_t kLastResultFunction = 149;

// The block id is read before the property goes, because afterwards nothing here could find the
// block. The key also picks the record layout by which the block is released.
void ReleaseRecordProperty(CellId smoother, PropertyKey key) {
  int32_t block = kNoBlock;
  if (!GetProperty(smoother, key, &block)) return;
  RemoveProperty(smoother, key);
  ReleaseRecordBlock(block, PropertyKeyLayout(key));
}

// Both ends count: codes 144 and 149 pass, 150 does not.
bool IsResultFunctionCall(CellId user) {
  if (!IsLiveCell(user) || GetCellKind(user) != CellKind::KindFunctionCall) return false;
  const uint16_t function = GetCellCode(user);
  return function >= kFirstResultFunction && function <= kLastResultFunction;
}

}  // namespace

void DropSmootherResults() {
  const CellId smoother = CurrentSmoother();
  ReleaseRecordProperty(smoother, kSmootherCurveKey);
  ReleaseRecordProperty(smoother, kSmootherResultKey);
  // The users list is copied first: invalidating a user may change it.
  for (const int32_t user : IdsInProperty(smoother, kUsersListKey)) {
    if (IsResultFunctionCall(user)) InvalidateData(user);
  }
}

bool SmootherStatistic(CellId, int16_t, CellId* out) {
  *out = kNoCell;
  return false;
}

void SmootherRelation(CellId smoother) {
  int32_t argument = kNoCell;
  // The mark is tested last, since argument is set only once the property is found.
  if (!IsObjectCell(smoother) || !GetProperty(smoother, kSmootherOwnerKey, &argument) ||
      HasRuntimeAttribute(argument, kSmootherOwnerMarkAttribute)) {
    return;
  }
  CellId relation = kNoCell;
  if (RelationOfObject(argument, &relation)) SetResultSlot(relation);
}

}  // namespace korvel
