#pragma once
// The smoothers' background messages (task level 9).

#include <cstdint>

#include "foundation/handles.h"

namespace korvel {

struct SmootherQueueState {
  uint32_t queuedMessages = 0;
  int32_t currentSmoother = -1;
  MemHandle lockTable = kNoMemHandle;
};

const SmootherQueueState& GetSmootherQueueState();
void ResetCurrentSmoother();
// Start-up: the smoothers' lock table as an empty handle; false when it cannot be made.
bool AllocateSmootherLockTable();
void FlushSmootherQueue();
void DeliverSmootherMessages();

}  // namespace korvel
