#pragma once
// The smoothers' messages: queued ones are delivered by task level 9, and a caller that
// needs an answer at once delivers one itself with WithSmoother.

#include <cstdint>

#include "foundation/handles.h"
#include "store/block_store.h"
#include "store/cell_space.h"

namespace korvel {

// The data a smoother was computed from has changed.
inline constexpr uint16_t kSmootherInputsChanged = 18;

inline constexpr uint16_t kLowessSmoother = 257;
inline constexpr uint16_t kTrewessSmoother = 259;

// A message: its receiver, its code and two argument words (-1 when the sender gave none).
struct SmootherMessageRecord {
  int32_t smoother = kNoCell;
  uint16_t code = 0;
  uint16_t unused = 0;
  int32_t wordA = -1;
  int32_t wordB = -1;
};
static_assert(sizeof(SmootherMessageRecord) == 16);

// The smoother's work record (property -80): the yield request byte, cleared at every
// delivery.
inline constexpr int32_t kWorkRecordBytes = 28;
inline constexpr int32_t kYieldRequestOffset = 17;

struct SmootherQueueState {
  uint32_t queuedMessages = 0;
  // The smoother of the message being delivered and its locked work record.
  CellId currentSmoother = kNoCell;
  BlockId currentWorkRecord = kNoBlock;
  MemHandle lockTable = kNoMemHandle;
};

const SmootherQueueState& GetSmootherQueueState();
void ResetCurrentSmoother();
// Start-up: the smoothers' lock table as an empty handle; false when it cannot be made.
bool AllocateSmootherLockTable();
void FlushSmootherQueue();
void DeliverSmootherMessages();

// Delivers one message at once: the smoother becomes current with its work record locked
// and its yield request cleared, and the message runs when the smoother's code is a method
// (257 to 259); the previous smoother is current again afterwards. A smoother without a
// work record receives nothing. The message may be none.
void WithSmoother(CellId smoother, uint16_t code, SmootherMessageRecord* message);
// The smoother's inputs changed: message 18 delivered at once.
void TellSmoother(CellId smoother);
CellId CurrentSmoother();
// The message codes. Only the invalidation (18) does anything yet: the others come with
// the smoothers' computation.
void SmootherMessage(uint16_t code, SmootherMessageRecord* message);

}  // namespace korvel
