#pragma once
// The message pump: one system message at a time is fetched into the shell's slot and
// dispatched by task level 22; the polls of long work reach the pump through here.

#include <cstdint>

namespace korvel {

void FetchMessage();
void PollEvents();
void PollEventsOncePerTick();
void DispatchWindowMessage();
void IdleUntilTaskPending();
void RunIdleStep();
void UpdateCursorForPointer();

void GetBusyState(bool& busy);
void SetBusyState(bool busy);

}  // namespace korvel
