/*
 * Holds at most one special command until its task level runs it through the routine table.
 * Posting fills the slot and raises the task; running empties the slot and clears the task.
 */
#include "platform/special_commands.h"

#include "foundation/task_levels.h"

namespace korvel {

namespace {

constexpr TaskLevel kSpecialCommandLevel = 23;

SpecialCommand slot = kNoSpecialCommand;
SpecialCommandTable routines(DoNothing);
Upcall<void()> documentOpener(DoNothing);

}  // namespace

SpecialCommand PendingSpecialCommand() { return slot; }

void PostSpecialCommand(SpecialCommand code) {
  // The first post wins: while 5 waits, a post of 8 is dropped.
  if (slot >= 0) return;
  slot = code;
  PostTask(kSpecialCommandLevel);
}

void RunSpecialCommand() {
  if (slot >= 0 && slot <= 29) RunSpecialCommandNow(slot);
  // Emptied only after the routine returns, so a command posted from inside that routine does not
  // survive.
  slot = kNoSpecialCommand;
  ClearTask(kSpecialCommandLevel);
}

void ResetSpecialCommand() { slot = kNoSpecialCommand; }

SpecialCommandTable& SpecialCommandRoutines() { return routines; }

void RunSpecialCommandNow(SpecialCommand code) { routines.Lookup(code)(); }

Upcall<void()>& RequestedDocumentOpener() { return documentOpener; }

void ResetSpecialCommandRoutines() {
  routines.Clear();
  documentOpener.Clear();
}

}  // namespace korvel
