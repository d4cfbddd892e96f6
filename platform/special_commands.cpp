#include "platform/special_commands.h"

#include "foundation/error_state.h"
#include "foundation/task_levels.h"
#include "store/document.h"

namespace korvel {

namespace {

constexpr TaskLevel kSpecialCommandLevel = 23;
constexpr ErrorCode kUnavailableCommand = 702;

SpecialCommand slot = kNoSpecialCommand;

// The commands whose owners exist so far; the others do nothing until theirs are built.
void RunCode(SpecialCommand code) {
  switch (code) {
    case 20: QuitCommand(); break;
    case 26: PostError(kUnavailableCommand); break;
    default: break;
  }
}

}  // namespace

SpecialCommand PendingSpecialCommand() { return slot; }

void PostSpecialCommand(SpecialCommand code) {
  if (slot >= 0) return;
  slot = code;
  PostTask(kSpecialCommandLevel);
}

void RunSpecialCommand() {
  if (slot >= 0 && slot <= 29) RunCode(slot);
  slot = kNoSpecialCommand;
  ClearTask(kSpecialCommandLevel);
}

void ResetSpecialCommand() { slot = kNoSpecialCommand; }

}  // namespace korvel
