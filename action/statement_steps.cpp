#include "action/statement_steps.h"

#include <array>

#include "action/interpreter.h"
#include "action/statement_executors.h"
#include "action/statement_nodes.h"
#include "foundation/error_state.h"
#include "lang/object_answers.h"
#include "lang/value_readers.h"
#include "platform/window_closing.h"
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

void CloseAll(CellId) { CloseAllWindows(); }
void Done(CellId) { SetDoneFlag(true); }
void CallNode(CellId) { ScheduleStatementPart(kFirstArgumentKey); }
void BodyBlock(CellId) { ScheduleStatementPart(kStatementBodyKey); }
void Abort(CellId) { PostUserCancel(); }
void Beep(CellId) { SoundBeep(); }

constexpr std::array<StatementStep, kStatementKindCount> OwnSteps() {
  std::array<StatementStep, kStatementKindCount> steps{};
  steps[kCloseAllWindowsStatement] = CloseAll;
  steps[kBlockStatement] = ScheduleStatementList;
  steps[kIfStatement] = RunIf;
  steps[kWhileStatement] = RunWhile;
  steps[kRepeatStatement] = RunRepeat;
  steps[kLoopStatement] = RunLoop;
  steps[kDoneStatement] = Done;
  steps[kCallNodeStatement] = CallNode;
  steps[kIfElseStatement] = RunIf;
  steps[kBodyBlockStatement] = BodyBlock;
  steps[kAbortStatement] = Abort;
  steps[kBeepStatement] = Beep;
  steps[kWithStatement] = RunWith;
  return steps;
}

}  // namespace

const std::array<StatementStep, kStatementKindCount> kOwnStatementSteps = OwnSteps();

bool EvaluateCondition(CellId node) {
  CellId value = kNoCell;
  if (node < 0 || !GetObjectData(node, &value)) return false;
  const bool result = ValueIsTrue(value);
  ReleaseCellIfAny(value);
  return result;
}

void StepStatement() { StepStatementOfKind(CurrentSlotObject(), CurrentStatementKind()); }

void StepStatementOfKind(CellId node, uint16_t kind) {
  StepStatementOfKind(node, kind, StatementExecutorByKind());
}

}  // namespace korvel
