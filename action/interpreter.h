#pragma once
// The statement interpreter of action programs (task level 2): a machine over three stacks
// that runs statement trees without recursion, a few states per turn of the main loop,
// giving way whenever a higher level is pending.
//
// The node stack holds statement ids without a reference: a node lives as long as its owner
// holds it, and a statement discarded while scheduled leaves -1 in its place, which is
// skipped. The value stack holds one reference per saved value. The stacks grow by doubling
// and never shrink while a program runs. A push that cannot grow its stack posts the
// out-of-memory error and the slice stops before the next state; the error report then
// resets the interpreter.

#include <cstdint>

#include "foundation/handles.h"
#include "foundation/task_levels.h"
#include "store/cell_space.h"
#include "store/property_keys.h"

namespace korvel {

inline constexpr TaskLevel kInterpreterLevel = 2;

enum class InterpreterStateCode : uint16_t {
  Execute = 0,
  WhileAgain = 1,
  RepeatAgain = 2,
  LoopAgain = 3,
  AssignSavedValue = 4,
  IdleUntilDone = 5,
  WaitWhile = 6,
  WaitUntil = 7,
};

struct InterpreterStack {
  MemHandle handle = kNoMemHandle;
  int32_t count = 0;
  int32_t capacity = 0;  // entries the handle has room for
};

struct InterpreterState {
  InterpreterStack stateStack;  // 16-bit state codes
  InterpreterStack valueStack;  // 32-bit cell ids, one reference each
  InterpreterStack nodeStack;   // 32-bit statement ids, no reference
  bool doneFlag = false;
  bool pushFailed = false;  // a push could not grow its stack: the slice stops
  bool waited = false;      // a waiting state pushed itself again: the turn ends
};

const InterpreterState& GetInterpreterState();
// The module reset: every field zero (ClearInterpreterState).
void ResetInterpreterStacks();
// Start-up: the three stacks as empty handles; false when one cannot be made.
bool AllocateInterpreterStacks();
// Empties the state stack, releases every saved value, then empties the value and node
// stacks. Every error report and the closing of a datafile run it.
void ResetInterpreter();

bool PushInterpreterNode(CellId id);
bool PopInterpreterNode(CellId* out);
bool PushInterpreterState(InterpreterStateCode code);
bool PopInterpreterState(uint16_t* out);
// The stack takes over one reference to the value.
bool PushInterpreterValue(CellId id);
// The caller takes over the value's reference.
bool PopInterpreterValue(CellId* out);

bool GetDoneFlag();
void SetDoneFlag(bool set);

// When the id is not negative: pushes it on the node stack and pushes state 0.
void ScheduleNode(CellId node);
// Schedules the statements of the node's list (-105) from the last, so that they run from
// the first; negative ids are passed over.
void ScheduleStatementList(CellId node);
// Schedules the current node's part under the key, when it has one.
void ScheduleStatementPart(PropertyKey key);
// Schedules the object's program (-101), when it has one.
void ScheduleObjectBody(CellId object);

// Pops one state code and acts on it; a code outside 0-7 is dropped.
void RunInterpreterState();
// Task level 2: states until the state stack empties (level 2 cleared), a higher level is
// pending, a push failed or a waiting state tested its condition (one test per turn).
void RunInterpreterSlice();
// The slice's states, at most `most` of them; answers how many ran.
int64_t RunInterpreterStates(int64_t most);

// The ids of the node stack without a reference: marked, checked (a dead id becomes -1) and
// renumbered with the store, never counted.
using InterpreterCellStep = void (*)(CellId* id);
void RunInterpreterNodePass(InterpreterCellStep step);
// The saved values: marked, counted, checked and renumbered with the store.
void RunInterpreterStorePass(InterpreterCellStep step);
// A statement that is being discarded leaves -1 in every place of the node stack it held.
void ForgetInterpreterNode(CellId object);

}  // namespace korvel
