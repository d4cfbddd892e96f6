#include "action/statement_steps.h"

#include <vector>

#include "action/interpreter.h"
#include "action/statement_executors.h"
#include "action/statement_nodes.h"
#include "foundation/error_state.h"
#include "lang/object_answers.h"
#include "lang/value_readers.h"
#include "platform/window_closing.h"
#include "store/id_lists.h"
#include "store/object_values.h"
#include "store/property_table.h"
#include "store/slot_lists.h"

namespace korvel {

namespace {

bool Part(CellId node, PropertyKey key, CellId* out) {
  int32_t value = kNoCell;
  if (!GetProperty(node, key, &value) || value < 0) return false;
  *out = value;
  return true;
}

void RunBlock(CellId node) {
  const std::vector<int32_t> statements = IdsInProperty(node, kSubObjectListKey);
  for (auto it = statements.rbegin(); it != statements.rend(); ++it) {
    ScheduleNode(*it);
    if (GetInterpreterState().pushFailed) return;
  }
}

// Without a condition the else branch runs, after a beep.
void RunIf(CellId node) {
  CellId condition = kNoCell;
  if (!Part(node, kFirstArgumentKey, &condition)) {
    SoundBeep();
    ScheduleStatementPart(kElseBodyKey);
    return;
  }
  ScheduleStatementPart(EvaluateCondition(condition) ? kThenBodyKey : kElseBodyKey);
}

// The condition is tested before every run of the body, the first included; without a body
// the program waits while the condition holds.
void RunWhile(CellId node) {
  CellId condition = kNoCell;
  if (!Part(node, kFirstArgumentKey, &condition)) return;
  CellId body = kNoCell;
  if (Part(node, kThenBodyKey, &body)) {
    if (PushInterpreterNode(condition) && PushInterpreterNode(body)) {
      PushInterpreterState(InterpreterStateCode::WhileAgain);
    }
  } else if (PushInterpreterNode(condition)) {
    PushInterpreterState(InterpreterStateCode::WaitWhile);
  }
}

// The body runs once before the first test; without a body the program waits until the
// condition holds.
void RunRepeat(CellId node) {
  CellId condition = kNoCell;
  if (!Part(node, kSecondArgumentKey, &condition)) return;
  CellId body = kNoCell;
  if (Part(node, kStatementBodyKey, &body)) {
    if (PushInterpreterNode(condition) && PushInterpreterNode(body) &&
        PushInterpreterState(InterpreterStateCode::RepeatAgain)) {
      ScheduleNode(body);
    }
  } else if (PushInterpreterNode(condition)) {
    PushInterpreterState(InterpreterStateCode::WaitUntil);
  }
}

// Without a body the program idles until another program's Done.
void RunLoop(CellId node) {
  CellId body = kNoCell;
  if (!Part(node, kStatementBodyKey, &body)) {
    PushInterpreterState(InterpreterStateCode::IdleUntilDone);
    return;
  }
  SetDoneFlag(false);
  if (PushInterpreterNode(body)) PushInterpreterState(InterpreterStateCode::LoopAgain);
}

bool PushSavedAssignment(CellId value, CellId variable) {
  RetainCell(value);
  if (!PushInterpreterValue(value)) {
    ReleaseCell(value);
    return false;
  }
  return PushInterpreterNode(variable) &&
         PushInterpreterState(InterpreterStateCode::AssignSavedValue);
}

// The variable takes the new value, the body runs, and the variable gets its old value back:
// the steps run in the reverse of the order they are pushed.
void RunWith(CellId node) {
  CellId variable = kNoCell;
  CellId source = kNoCell;
  CellId body = kNoCell;
  if (!Part(node, kFirstArgumentKey, &variable) || !Part(node, kSecondArgumentKey, &source) ||
      !Part(node, kThenBodyKey, &body)) {
    return;
  }
  CellId oldValue = kNoCell;
  if (!RefValOfObjectValue(variable, &oldValue)) return;
  CellId newValue = kNoCell;
  if (!RefValOfObjectValue(source, &newValue)) {
    ReleaseCellIfAny(oldValue);
    return;
  }
  if (PushSavedAssignment(oldValue, variable)) {
    ScheduleNode(body);
    if (!GetInterpreterState().pushFailed) PushSavedAssignment(newValue, variable);
  }
  ReleaseCell(oldValue);
  ReleaseCell(newValue);
}

}  // namespace

bool EvaluateCondition(CellId node) {
  CellId value = kNoCell;
  if (node < 0 || !GetObjectData(node, &value)) return false;
  const bool result = ValueIsTrue(value);
  ReleaseCellIfAny(value);
  return result;
}

void StepStatement() {
  const CellId node = CurrentSlotObject();
  const uint16_t kind = CurrentStatementKind();
  switch (kind) {
    case kCloseAllWindowsStatement: CloseAllWindows(); break;
    case kBlockStatement: RunBlock(node); break;
    case kIfStatement:
    case kIfElseStatement: RunIf(node); break;
    case kWhileStatement: RunWhile(node); break;
    case kRepeatStatement: RunRepeat(node); break;
    case kLoopStatement: RunLoop(node); break;
    case kDoneStatement: SetDoneFlag(true); break;
    case kCallNodeStatement: ScheduleStatementPart(kFirstArgumentKey); break;
    case kBodyBlockStatement: ScheduleStatementPart(kStatementBodyKey); break;
    case kAbortStatement: PostUserCancel(); break;
    case kBeepStatement: SoundBeep(); break;
    case kWithStatement: RunWith(node); break;
    default: RunStatementExecutor(kind); break;
  }
}

}  // namespace korvel
