#pragma once
// The smoothers' background messages (task level 9).

#include <cstdint>

namespace korvel {

struct SmootherQueueState {
  uint32_t queuedMessages = 0;
  int32_t currentSmoother = -1;
};

const SmootherQueueState& GetSmootherQueueState();
void ResetCurrentSmoother();
void FlushSmootherQueue();
void DeliverSmootherMessages();

}  // namespace korvel
