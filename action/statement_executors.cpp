/*
 * Keeps the table from statement kind to executor, and implements the window statements and the
 * call statement. RunStatementExecutor passes on no node, so the statement node must already be
 * the current slot object when an executor runs. The executors here take their first argument from
 * that node and do nothing without one. Callers share one table, so filling or clearing it changes
 * later runs for all of them.
 */
#include "action/statement_executors.h"

#include "action/interpreter.h"
#include "foundation/error_state.h"
#include "lang/value_readers.h"
#include "platform/event_queue.h"
#include "platform/window_closing.h"
#include "store/current_window.h"
#include "store/object_kinds.h"
#include "store/object_values.h"
#include "store/property_table.h"
#include "store/slot_lists.h"
#include "store/socket_chains.h"
#include "store/window_kinds.h"
#include "store/window_update.h"

namespace korvel {

namespace {

StatementExecutorTable executors{DoNothing};

bool FirstArgument(CellId* out) {
  int32_t value = kNoCell;
  if (!GetProperty(CurrentSlotObject(), kFirstArgumentKey, &value) || value < 0) return false;
  *out = value;
  return true;
}

// The one object the value of a formula or variable refers to; false when it refers to none.
bool ReferencedObject(CellId object, CellId* out) {
  CellId value = kNoCell;
  if (!GetObjectData(object, &value)) return false;
  const bool found = ObjectOfValue(value, out);
  // The value is released whether or not an object was found; out receives only a cell id.
  ReleaseCellIfAny(value);
  return found;
}

}  // namespace

StatementExecutorTable& StatementExecutorByKind() { return executors; }
void ResetStatementExecutors() { executors.Clear(); }
void RunStatementExecutor(uint16_t kind) { CallRoutine(executors.Lookup(kind)); }

void ExecuteWindowStatement() {
  const uint16_t kind = CurrentStatementKind();
  CellId argument = kNoCell;
  CellId object = kNoCell;
  if (!FirstArgument(&argument) || !FollowLinkObjects(argument, &object)) return;
  switch (kind) {
    case kOpenStatement: QueueObjectUpdate(object); break;
    case kCloseStatement: CloseObjectWindow(object); break;
    case kUpdateStatement: RunInObjectWindow(object, RequestWindowUpdate); break;
    default: break;
  }
}

void ExecuteCall() {
  CellId target = kNoCell;
  if (FirstArgument(&target)) CallObject(target);
}

void CallObject(CellId object) {
  const int32_t bound = GetCellSpaceState().cellCount;
  // A chain without repeats visits each cell at most once, so cellCount + 1 passes cut off only
  // cycles: with 3 cells, passes 0 to 3 run before the beep.
  for (int32_t step = 0; step <= bound && IsObjectCell(object); ++step) {
    if (IsActionButton(object) || IsActionObject(object)) {
      ScheduleObjectBody(object);
      return;
    }
    CellId next = kNoCell;
    if (IsSocket(object)) {
      // An empty socket breaks out to the beep.
      if (!SocketContent(object, &next) || next < 0) break;
    } else if (AcceptsValueDelivery(object)) {
      if (!ReferencedObject(object, &next)) return;
    } else {
      break;
    }
    object = next;
  }
  SoundBeep();
}

}  // namespace korvel
