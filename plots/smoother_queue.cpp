/*
 * Delivers messages to smoothers, each with its work record locked and itself current in the
 * shared state. TellSmoother goes through WithSmoother to SmootherMessage, which drops the results
 * when the inputs changed.
 */
#include "plots/smoother_queue.h"

#include "foundation/task_levels.h"
#include "plots/smoother_results.h"
#include "store/block_content.h"
#include "store/property_keys.h"
#include "store/property_table.h"

namespace korvel {

namespace {

constexpr TaskLevel kSmootherLevel = 9;

SmootherQueueState state;

}  // namespace

const SmootherQueueState& GetSmootherQueueState() { return state; }
// Clears the whole state, the queue count and the lockTable handle included.
void ResetCurrentSmoother() { state = SmootherQueueState{}; }

bool AllocateSmootherLockTable() { return AllocEmptyMemHandle(&state.lockTable); }
void FlushSmootherQueue() { state.queuedMessages = 0; }

void DeliverSmootherMessages() {
  if (state.queuedMessages == 0) ClearTask(kSmootherLevel);
}

void WithSmoother(CellId smoother, uint16_t code, SmootherMessageRecord* message) {
  int32_t workRecord = kNoBlock;
  if (!IsLiveCell(smoother) || GetCellKind(smoother) != CellKind::KindSmoother ||
      !GetProperty(smoother, kSmootherWorkKey, &workRecord)) {
    return;
  }
  MemHandle handle = kNoMemHandle;
  BlockLockRecord lock;
  // A failed lock returns before the state is touched, so the current smoother stays as it was.
  if (!LockBlockForWrite(workRecord, &handle, &lock)) return;
  // Saved on the stack, so a delivery made from within another hands the outer smoother back.
  const CellId savedSmoother = state.currentSmoother;
  const BlockId savedRecord = state.currentWorkRecord;
  state.currentSmoother = smoother;
  state.currentWorkRecord = workRecord;
  SetMemHandleByte(handle, kYieldRequestOffset, 0);
  const uint16_t method = GetCellCode(smoother);
  // A code outside 257 to 259 skips only the message; the yield request is already cleared.
  if (method >= kLowessSmoother && method <= kTrewessSmoother) SmootherMessage(code, message);
  UnlockBlock(lock);
  state.currentSmoother = savedSmoother;
  state.currentWorkRecord = savedRecord;
}

void TellSmoother(CellId smoother) { WithSmoother(smoother, kSmootherInputsChanged, nullptr); }

CellId CurrentSmoother() { return state.currentSmoother; }

void SmootherMessage(uint16_t code, SmootherMessageRecord* /*message*/) {
  if (code == kSmootherInputsChanged) DropSmootherResults();
}

}  // namespace korvel
