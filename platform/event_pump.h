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

// Holds the busy cursor for a scope, putting back what it was on every path.
class BusyScope {
 public:
  BusyScope() {
    GetBusyState(previous_);
    SetBusyState(true);
  }
  ~BusyScope() { SetBusyState(previous_); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool previous_ = false;
};

}  // namespace korvel
