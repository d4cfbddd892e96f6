#pragma once
// The one-slot queue of special commands, run by task level 23 before the next message.

#include <cstdint>

#include "foundation/hooks.h"

namespace korvel {

using SpecialCommand = int16_t;

inline constexpr SpecialCommand kNoSpecialCommand = -1;

SpecialCommand PendingSpecialCommand();
void PostSpecialCommand(SpecialCommand code);
void RunSpecialCommand();
void ResetSpecialCommand();

// The routine of each special command 0 to 29, which the commands' owners provide: a code
// whose row is empty does nothing.
using SpecialCommandRoutine = void (*)();
using SpecialCommandTable = KindTable<SpecialCommandRoutine, 30>;
SpecialCommandTable& SpecialCommandRoutines();
// Runs the code's routine at once: closing the main window and giving up after repeated
// errors quit (20) without waiting for the queue.
void RunSpecialCommandNow(SpecialCommand code);
inline constexpr SpecialCommand kQuitSpecialCommand = 20;
// Task level 22 carries out the open request through its owner's routine.
Upcall<void()>& RequestedDocumentOpener();
// Empties the table and the opener.
void ResetSpecialCommandRoutines();

}  // namespace korvel
