#include "action/interpreter.h"

#include <cstring>

#include "action/statement_nodes.h"
#include "action/statement_steps.h"
#include "foundation/error_state.h"
#include "store/property_table.h"
#include "store/slot_lists.h"
#include "store/value_delivery.h"

namespace korvel {

namespace {

constexpr int32_t kIdSize = 4;
constexpr int32_t kStateSize = 2;
constexpr int32_t kFirstCapacity = 8;

InterpreterState state;

// The entry's bytes, or nullptr when the handle holds fewer entries than the stack counts.
uint8_t* EntryAt(const InterpreterStack& stack, int32_t index, int32_t size) {
  const std::span<uint8_t> bytes = MemHandleBytes(stack.handle);
  const auto offset = static_cast<size_t>(index) * static_cast<size_t>(size);
  if (index < 0 || offset + static_cast<size_t>(size) > bytes.size()) return nullptr;
  return bytes.data() + offset;
}

bool Push(InterpreterStack& stack, const void* entry, int32_t size) {
  if (stack.count >= stack.capacity) {
    const int32_t capacity = stack.capacity < kFirstCapacity ? kFirstCapacity : stack.capacity * 2;
    if (capacity <= stack.capacity || !ResizeMemHandle(stack.handle, capacity * size)) {
      PostError(kOutOfMemory);
      state.pushFailed = true;
      return false;
    }
    stack.capacity = capacity;
  }
  uint8_t* slot = EntryAt(stack, stack.count, size);
  if (slot == nullptr) {
    PostError(kInternalInconsistency);
    state.pushFailed = true;
    return false;
  }
  std::memcpy(slot, entry, static_cast<size_t>(size));
  ++stack.count;
  return true;
}

bool Pop(InterpreterStack& stack, void* entry, int32_t size) {
  if (stack.count <= 0) return false;
  const uint8_t* slot = EntryAt(stack, stack.count - 1, size);
  --stack.count;
  if (slot == nullptr) return false;
  std::memcpy(entry, slot, static_cast<size_t>(size));
  return true;
}

// The step gets a copy of each id; the entry is written back only when the step changed it.
void ForEachStackEntry(const InterpreterStack& stack, InterpreterCellStep step) {
  for (int32_t i = 0; i < stack.count; ++i) {
    uint8_t* slot = EntryAt(stack, i, kIdSize);
    if (slot == nullptr) return;
    CellId id = kNoCell;
    std::memcpy(&id, slot, kIdSize);
    const CellId before = id;
    step(&id);
    if (id != before) std::memcpy(slot, &id, kIdSize);
  }
}

// The nodes a state uses: -1 for a statement discarded while it waited.
bool PopNodes(CellId* first, CellId* second) {
  return PopInterpreterNode(first) && (second == nullptr || PopInterpreterNode(second));
}

void ExecuteNode() {
  CellId node = kNoCell;
  if (!PopInterpreterNode(&node) || !IsStatementNode(node)) return;
  const CurrentObjectScope current(node);
  StepStatement();
}

// While, Repeat: the body runs again while the condition's value is `again`.
void TestAndRunAgain(InterpreterStateCode code, bool again) {
  CellId body = kNoCell;
  CellId condition = kNoCell;
  if (!PopNodes(&body, &condition) || body < 0 || condition < 0) return;
  if (EvaluateCondition(condition) != again) return;
  if (PushInterpreterNode(condition) && PushInterpreterNode(body) && PushInterpreterState(code)) {
    ScheduleNode(body);
  }
}

void LoopAgain() {
  CellId body = kNoCell;
  if (!PopNodes(&body, nullptr) || body < 0) return;
  if (state.doneFlag) {
    state.doneFlag = false;
    return;
  }
  if (PushInterpreterNode(body) && PushInterpreterState(InterpreterStateCode::LoopAgain)) {
    ScheduleNode(body);
  }
}

void AssignSavedValue() {
  CellId variable = kNoCell;
  if (!PopInterpreterNode(&variable)) return;
  CellId value = kNoCell;
  if (!PopInterpreterValue(&value)) return;
  if (variable >= 0 && IsLiveCell(value)) SendCellValueToObject(variable, value);
  ReleaseCellIfAny(value);
}

void IdleUntilDone() {
  if (state.doneFlag) {
    state.doneFlag = false;
    return;
  }
  state.waited = PushInterpreterState(InterpreterStateCode::IdleUntilDone);
}

// Waits while the condition's value is `waiting`.
void WaitOn(InterpreterStateCode code, bool waiting) {
  CellId condition = kNoCell;
  if (!PopNodes(&condition, nullptr) || condition < 0) return;
  if (EvaluateCondition(condition) != waiting) return;
  state.waited = PushInterpreterNode(condition) && PushInterpreterState(code);
}

}  // namespace

const InterpreterState& GetInterpreterState() { return state; }
void ResetInterpreterStacks() { state = InterpreterState{}; }

bool AllocateInterpreterStacks() {
  return AllocEmptyMemHandle(&state.stateStack.handle) &&
         AllocEmptyMemHandle(&state.valueStack.handle) &&
         AllocEmptyMemHandle(&state.nodeStack.handle);
}

void ResetInterpreter() {
  state.stateStack.count = 0;
  CellId value = kNoCell;
  while (PopInterpreterValue(&value)) ReleaseCellIfAny(value);
  state.valueStack.count = 0;
  state.nodeStack.count = 0;
  state.pushFailed = false;
  ClearTask(kInterpreterLevel);
}

bool PushInterpreterNode(CellId id) { return Push(state.nodeStack, &id, kIdSize); }
bool PopInterpreterNode(CellId* out) { return Pop(state.nodeStack, out, kIdSize); }

bool PushInterpreterState(InterpreterStateCode code) {
  const auto word = static_cast<uint16_t>(code);
  return Push(state.stateStack, &word, kStateSize);
}
bool PopInterpreterState(uint16_t* out) { return Pop(state.stateStack, out, kStateSize); }

bool PushInterpreterValue(CellId id) { return Push(state.valueStack, &id, kIdSize); }
bool PopInterpreterValue(CellId* out) { return Pop(state.valueStack, out, kIdSize); }

bool GetDoneFlag() { return state.doneFlag; }
void SetDoneFlag(bool set) { state.doneFlag = set; }

void ScheduleNode(CellId node) {
  if (node < 0) return;
  if (PushInterpreterNode(node)) PushInterpreterState(InterpreterStateCode::Execute);
}

void ScheduleStatementPart(PropertyKey key) {
  int32_t part = kNoCell;
  if (GetProperty(CurrentSlotObject(), key, &part)) ScheduleNode(part);
}

void ScheduleObjectBody(CellId object) {
  int32_t body = kNoCell;
  if (GetProperty(object, kStatementBodyKey, &body)) ScheduleNode(body);
}

void RunInterpreterState() {
  uint16_t code = 0;
  if (!PopInterpreterState(&code)) return;
  switch (static_cast<InterpreterStateCode>(code)) {
    case InterpreterStateCode::Execute: ExecuteNode(); break;
    case InterpreterStateCode::WhileAgain:
      TestAndRunAgain(InterpreterStateCode::WhileAgain, true);
      break;
    case InterpreterStateCode::RepeatAgain:
      TestAndRunAgain(InterpreterStateCode::RepeatAgain, false);
      break;
    case InterpreterStateCode::LoopAgain: LoopAgain(); break;
    case InterpreterStateCode::AssignSavedValue: AssignSavedValue(); break;
    case InterpreterStateCode::IdleUntilDone: IdleUntilDone(); break;
    case InterpreterStateCode::WaitWhile: WaitOn(InterpreterStateCode::WaitWhile, true); break;
    case InterpreterStateCode::WaitUntil: WaitOn(InterpreterStateCode::WaitUntil, false); break;
  }
}

void RunInterpreterSlice() {
  // A push failed and no error report has reset the machine since: what is left on the
  // stacks no longer fits together.
  if (state.pushFailed) {
    ResetInterpreter();
    return;
  }
  while (state.stateStack.count > 0) {
    state.waited = false;
    RunInterpreterState();
    if (state.pushFailed || PollTaskPreemption() || state.waited) return;
  }
  ClearTask(kInterpreterLevel);
}

void RunInterpreterNodePass(InterpreterCellStep step) { ForEachStackEntry(state.nodeStack, step); }
void RunInterpreterStorePass(InterpreterCellStep step) {
  ForEachStackEntry(state.valueStack, step);
}

void ForgetInterpreterNode(CellId object) {
  for (int32_t i = 0; i < state.nodeStack.count; ++i) {
    uint8_t* slot = EntryAt(state.nodeStack, i, kIdSize);
    if (slot == nullptr) return;
    CellId id = kNoCell;
    std::memcpy(&id, slot, kIdSize);
    if (id != object) continue;
    id = kNoCell;
    std::memcpy(slot, &id, kIdSize);
  }
}

}  // namespace korvel
