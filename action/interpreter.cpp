#include "action/interpreter.h"

#include <cstdint>
#include <cstring>
#include <span>

#include "action/statement_executors.h"
#include "action/statement_nodes.h"
#include "action/statement_steps.h"
#include "foundation/error_state.h"
#include "store/block_store.h"
#include "store/property_table.h"
#include "store/slot_lists.h"
#include "store/store_stamps.h"
#include "store/value_delivery.h"

namespace korvel {

namespace {

constexpr int32_t kFirstCapacity = 8;

InterpreterState state;

// The stacks' entries, taken from their handles whenever one is made or resized: the
// handles are this module's own and only a push resizes them, so a push or pop need not
// look them up again. Each handle has room for its stack's capacity.
struct StackBases {
  uint8_t* states = nullptr;
  uint8_t* values = nullptr;
  uint8_t* nodes = nullptr;
};
StackBases bases;

// The list (-105) of the block statement scheduled last, which a loop's body schedules on
// every turn, and the handle of its block: looked up again once the stamps show that a cell,
// an entry of -105 or a block changed. The block's bytes are taken from the handle every
// time, so that a list changed in place is read as it is now.
struct ListOfNode {
  CellId node = kNoCell;
  uint64_t cellStamp = 0;
  uint64_t listStamp = 0;
  uint64_t blockStamp = 0;
  MemHandle handle = kNoMemHandle;
};
ListOfNode lastList;

void TakeStackBases() {
  bases.states = MemHandleBytes(state.stateStack.handle).data();
  bases.values = MemHandleBytes(state.valueStack.handle).data();
  bases.nodes = MemHandleBytes(state.nodeStack.handle).data();
}

// Out of line, since nearly every push finds room.
[[gnu::noinline]] bool GrowStack(InterpreterStack& stack, uint8_t*& base, int32_t size) {
  int32_t capacity = kFirstCapacity;
  if (stack.capacity >= kFirstCapacity) {
    capacity = stack.capacity <= INT32_MAX / (2 * size) ? stack.capacity * 2 : stack.capacity;
  }
  const bool grown = capacity > stack.capacity && ResizeMemHandle(stack.handle, capacity * size);
  base = MemHandleBytes(stack.handle).data();
  if (!grown) {
    PostError(kOutOfMemory);
    state.pushFailed = true;
    return false;
  }
  stack.capacity = capacity;
  return true;
}

template <typename Entry>
inline bool PushEntry(InterpreterStack& stack, uint8_t*& base, Entry entry) {
  constexpr auto size = static_cast<int32_t>(sizeof(Entry));
  if (stack.count >= stack.capacity && !GrowStack(stack, base, size)) [[unlikely]] {
    return false;
  }
  std::memcpy(base + static_cast<size_t>(stack.count) * sizeof(Entry), &entry, sizeof(Entry));
  ++stack.count;
  return true;
}

template <typename Entry>
inline bool PopEntry(InterpreterStack& stack, const uint8_t* base, Entry* out) {
  if (stack.count <= 0) return false;
  --stack.count;
  std::memcpy(out, base + static_cast<size_t>(stack.count) * sizeof(Entry), sizeof(Entry));
  return true;
}

inline bool PushNode(CellId id) { return PushEntry(state.nodeStack, bases.nodes, id); }
inline bool PopNode(CellId* out) { return PopEntry(state.nodeStack, bases.nodes, out); }
inline bool PushState(InterpreterStateCode code) {
  return PushEntry(state.stateStack, bases.states, static_cast<uint16_t>(code));
}
inline bool PopState(uint16_t* out) { return PopEntry(state.stateStack, bases.states, out); }

inline void Schedule(CellId node) {
  if (node >= 0 && PushNode(node)) PushState(InterpreterStateCode::Execute);
}

void ScheduleNodesFromLast(std::span<const uint8_t> ids) {
  const auto count = static_cast<int32_t>(ids.size() / sizeof(CellId));
  InterpreterStack& nodes = state.nodeStack;
  InterpreterStack& states = state.stateStack;
  // Room for all of them, or one at a time, so that a push that fails fails where it would.
  if (nodes.capacity - nodes.count < count || states.capacity - states.count < count) {
    for (int32_t i = count; i-- > 0;) {
      CellId id = kNoCell;
      std::memcpy(&id, ids.data() + static_cast<size_t>(i) * sizeof(CellId), sizeof(CellId));
      Schedule(id);
      if (state.pushFailed) return;
    }
    return;
  }
  // Every id is written, and only those that are not negative are counted.
  constexpr auto execute = static_cast<uint16_t>(InterpreterStateCode::Execute);
  uint8_t* const nodeBytes = bases.nodes;
  uint8_t* const stateBytes = bases.states;
  auto nodeCount = static_cast<size_t>(nodes.count);
  auto stateCount = static_cast<size_t>(states.count);
  for (size_t i = static_cast<size_t>(count); i-- > 0;) {
    CellId id = kNoCell;
    std::memcpy(&id, ids.data() + i * sizeof(CellId), sizeof(CellId));
    std::memcpy(nodeBytes + nodeCount * sizeof(CellId), &id, sizeof(CellId));
    std::memcpy(stateBytes + stateCount * sizeof(uint16_t), &execute, sizeof(uint16_t));
    const size_t taken = id >= 0 ? 1 : 0;
    nodeCount += taken;
    stateCount += taken;
  }
  nodes.count = static_cast<int32_t>(nodeCount);
  states.count = static_cast<int32_t>(stateCount);
}

// The step gets a copy of each id; the entry is written back only when the step changed it.
void ForEachStackEntry(const InterpreterStack& stack, uint8_t* base, InterpreterCellStep step) {
  for (int32_t i = 0; i < stack.count; ++i) {
    CellId id = kNoCell;
    std::memcpy(&id, base + static_cast<size_t>(i) * sizeof(CellId), sizeof(CellId));
    const CellId before = id;
    step(&id);
    if (id != before) {
      std::memcpy(base + static_cast<size_t>(i) * sizeof(CellId), &id, sizeof(CellId));
    }
  }
}

// The nodes a state uses: -1 for a statement discarded while it waited.
bool PopNodes(CellId* first, CellId* second) {
  return PopNode(first) && (second == nullptr || PopNode(second));
}

// While, Repeat: the body runs again while the condition's value is `again`.
void TestAndRunAgain(InterpreterStateCode code, bool again) {
  CellId body = kNoCell;
  CellId condition = kNoCell;
  if (!PopNodes(&body, &condition) || body < 0 || condition < 0) return;
  if (EvaluateCondition(condition) != again) return;
  if (PushNode(condition) && PushNode(body) && PushState(code)) Schedule(body);
}

inline void LoopAgain() {
  CellId body = kNoCell;
  if (!PopNodes(&body, nullptr) || body < 0) return;
  if (state.doneFlag) {
    state.doneFlag = false;
    return;
  }
  if (PushNode(body) && PushState(InterpreterStateCode::LoopAgain)) Schedule(body);
}

void AssignSavedValue() {
  CellId variable = kNoCell;
  if (!PopNode(&variable)) return;
  CellId value = kNoCell;
  if (!PopEntry(state.valueStack, bases.values, &value)) return;
  if (variable >= 0 && IsLiveCell(value)) SendCellValueToObject(variable, value);
  ReleaseCellIfAny(value);
}

void IdleUntilDone() {
  if (state.doneFlag) {
    state.doneFlag = false;
    return;
  }
  state.waited = PushState(InterpreterStateCode::IdleUntilDone);
}

// Waits while the condition's value is `waiting`.
void WaitOn(InterpreterStateCode code, bool waiting) {
  CellId condition = kNoCell;
  if (!PopNodes(&condition, nullptr) || condition < 0) return;
  if (EvaluateCondition(condition) != waiting) return;
  state.waited = PushNode(condition) && PushState(code);
}

// The states other than 0, which are rarer: the loops' and waits' tests and With's values.
[[gnu::noinline]] void RunOtherState(uint16_t code) {
  switch (static_cast<InterpreterStateCode>(code)) {
    case InterpreterStateCode::Execute: break;
    case InterpreterStateCode::LoopAgain: LoopAgain(); break;
    case InterpreterStateCode::WhileAgain:
      TestAndRunAgain(InterpreterStateCode::WhileAgain, true);
      break;
    case InterpreterStateCode::RepeatAgain:
      TestAndRunAgain(InterpreterStateCode::RepeatAgain, false);
      break;
    case InterpreterStateCode::AssignSavedValue: AssignSavedValue(); break;
    case InterpreterStateCode::IdleUntilDone: IdleUntilDone(); break;
    case InterpreterStateCode::WaitWhile: WaitOn(InterpreterStateCode::WaitWhile, true); break;
    case InterpreterStateCode::WaitUntil: WaitOn(InterpreterStateCode::WaitUntil, false); break;
  }
}

// State 0: the popped statement runs by its kind with itself the current object. The
// current object is the caller's word, which the caller restores.
inline void ExecuteNode(CellId& current, StatementKindReader& kinds,
                        const StatementExecutorTable& executors) {
  CellId node = kNoCell;
  uint16_t kind = 0;
  if (!PopNode(&node) || !kinds.KindOf(node, &kind)) return;
  current = node;
  StepStatementOfKind(node, kind, executors);
}

// Makes the previous current object current again at the end of the scope, and wherever
// something other than a statement of the slice may look at it.
class SliceObjectScope {
 public:
  SliceObjectScope() : current_(CurrentSlotObjectWord()), outside_(current_) {}
  ~SliceObjectScope() { Restore(); }
  SliceObjectScope(const SliceObjectScope&) = delete;
  SliceObjectScope& operator=(const SliceObjectScope&) = delete;

  CellId& current() { return current_; }
  void Restore() { current_ = outside_; }

 private:
  CellId& current_;
  CellId outside_;
};

}  // namespace

const InterpreterState& GetInterpreterState() { return state; }
void ResetInterpreterStacks() {
  state = InterpreterState{};
  bases = StackBases{};
  lastList = ListOfNode{};
}

bool AllocateInterpreterStacks() {
  const bool made = AllocEmptyMemHandle(&state.stateStack.handle) &&
                    AllocEmptyMemHandle(&state.valueStack.handle) &&
                    AllocEmptyMemHandle(&state.nodeStack.handle);
  TakeStackBases();
  return made;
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

bool PushInterpreterNode(CellId id) { return PushNode(id); }
bool PopInterpreterNode(CellId* out) { return PopNode(out); }
bool PushInterpreterState(InterpreterStateCode code) { return PushState(code); }
bool PopInterpreterState(uint16_t* out) { return PopState(out); }
bool PushInterpreterValue(CellId id) { return PushEntry(state.valueStack, bases.values, id); }
bool PopInterpreterValue(CellId* out) { return PopEntry(state.valueStack, bases.values, out); }

bool GetDoneFlag() { return state.doneFlag; }
void SetDoneFlag(bool set) { state.doneFlag = set; }

void ScheduleNode(CellId node) { Schedule(node); }

void ScheduleStatementList(CellId node) {
  ListOfNode& last = lastList;
  if (last.node == node && last.cellStamp == CellStamp() &&
      last.listStamp == PropertyStamp(kSubObjectListKey) && last.blockStamp == BlockStamp()) {
    // An empty span is an empty list or a handle gone: the slow way tells which.
    const std::span<const uint8_t> bytes = MemHandleBytes(last.handle);
    if (!bytes.empty()) {
      ScheduleNodesFromLast(bytes);
      return;
    }
  }
  last = ListOfNode{};
  int32_t list = kNoBlock;
  if (!GetProperty(node, kSubObjectListKey, &list)) return;
  const LockedBlock block(list, LockedBlock::Access::Read);
  if (!block.ok()) return;
  last = ListOfNode{node, CellStamp(), PropertyStamp(kSubObjectListKey), BlockStamp(),
                    block.handle()};
  ScheduleNodesFromLast(block.bytes());
}

void ScheduleStatementPart(PropertyKey key) {
  int32_t part = kNoCell;
  if (GetProperty(CurrentSlotObject(), key, &part)) Schedule(part);
}

void ScheduleObjectBody(CellId object) {
  int32_t body = kNoCell;
  if (GetProperty(object, kStatementBodyKey, &body)) Schedule(body);
}

void RunInterpreterState() {
  uint16_t code = 0;
  if (!PopState(&code)) return;
  if (code != static_cast<uint16_t>(InterpreterStateCode::Execute)) {
    RunOtherState(code);
    return;
  }
  SliceObjectScope current;
  StatementKindReader kinds;
  ExecuteNode(current.current(), kinds, StatementExecutorByKind());
}

int64_t RunInterpreterStates(int64_t most) {
  // The pump runs at most once a tick however often it is asked, so it is asked every few
  // states; the flag, which any post sets at once, is read after every state.
  constexpr int32_t kStatesPerPoll = 16;
  const TaskState& tasks = GetTaskState();
  const StatementExecutorTable& executors = StatementExecutorByKind();
  SliceObjectScope current;
  StatementKindReader kinds;
  int32_t sincePoll = 0;
  int64_t run = 0;
  while (run < most && state.stateStack.count > 0) {
    state.waited = false;
    uint16_t code = 0;
    PopState(&code);
    if (code == static_cast<uint16_t>(InterpreterStateCode::Execute)) [[likely]] {
      ExecuteNode(current.current(), kinds, executors);
    } else if (code == static_cast<uint16_t>(InterpreterStateCode::LoopAgain)) {
      // A loop's test runs once a turn of its body: inline, as the commonest other state.
      current.Restore();
      LoopAgain();
    } else {
      current.Restore();
      RunOtherState(code);
    }
    ++run;
    if (state.pushFailed) break;
    if (state.waited || ++sincePoll == kStatesPerPoll) [[unlikely]] {
      sincePoll = 0;
      current.Restore();
      if (PollTaskPreemption() || state.waited) break;
    } else if (tasks.preemptionFlag) [[unlikely]] {
      break;
    }
  }
  return run;
}

void RunInterpreterSlice() {
  // A push failed and no error report has reset the machine since: what is left on the
  // stacks no longer fits together.
  if (state.pushFailed) {
    ResetInterpreter();
    return;
  }
  RunInterpreterStates(INT64_MAX);
  if (state.stateStack.count == 0) ClearTask(kInterpreterLevel);
}

void RunInterpreterNodePass(InterpreterCellStep step) {
  ForEachStackEntry(state.nodeStack, bases.nodes, step);
}
void RunInterpreterStorePass(InterpreterCellStep step) {
  ForEachStackEntry(state.valueStack, bases.values, step);
}

void ForgetInterpreterNode(CellId object) {
  for (int32_t i = 0; i < state.nodeStack.count; ++i) {
    uint8_t* slot = bases.nodes + static_cast<size_t>(i) * sizeof(CellId);
    CellId id = kNoCell;
    std::memcpy(&id, slot, sizeof(CellId));
    if (id != object) continue;
    id = kNoCell;
    std::memcpy(slot, &id, sizeof(CellId));
  }
}

}  // namespace korvel
