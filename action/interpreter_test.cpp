// The statement interpreter: the order statements run in, the control flow of While,
// Repeat, Loop, With and If, waiting programs, pre-emption, the error paths that empty it,
// and statements that go while a program waits to run them.

#include "action/interpreter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "action/interface_statements.h"
#include "action/statement_executors.h"
#include "action/statement_nodes.h"
#include "action/statement_steps.h"
#include "desktop/trash.h"
#include "desktop/variable_objects.h"
#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "foundation/task_levels.h"
#include "os/headless/headless.h"
#include "platform/error_alerts.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/object_references.h"
#include "store/object_values.h"
#include "store/property_table.h"
#include "store/slot_lists.h"
#include "store/store_passes.h"
#include "store/sub_objects.h"
#include "store/value_delivery.h"
#include "store/document.h"
#include "store/object_accessors.h"
#include "testing/block_fixtures.h"
#include "testing/document_for_test.h"
#include "testing/evaluation_trees.h"
#include "testing/object_store.h"
#include "testing/value_description.h"

namespace korvel {
namespace {

constexpr TaskLevel kErrorLevel = 24;
constexpr int32_t kActionVariableType = 36;

// Statements of kind 4 do nothing of their own; here the row of kind 4 notes which node ran,
// so that a test sees the order of the program.
std::vector<CellId> ran;
void NoteRun() { ran.push_back(CurrentSlotObject()); }

// What a marked statement does when it runs, for the tests that change things mid-program.
void (*onRun)(CellId node) = nullptr;
void NoteRunAndAct() {
  NoteRun();
  if (onRun != nullptr) onRun(CurrentSlotObject());
}

CellId Statement(uint16_t kind) {
  CellId node = kNoCell;
  EXPECT_TRUE(NewStatementCell(kind, &node));
  return node;
}
CellId Marker() { return Statement(kEmptyStatement); }
CellId Block(const std::vector<CellId>& statements) {
  const CellId block = Statement(kBlockStatement);
  EXPECT_TRUE(AttachSubObjectList(block, fixtures::MakeBlock(statements)));
  return block;
}
CellId With(uint16_t kind, PropertyKey key, CellId sub, CellId node = kNoCell) {
  if (node == kNoCell) node = Statement(kind);
  EXPECT_TRUE(AttachSubObject(node, sub, key));
  return node;
}
// A condition whose value the test sets: a variable whose data is the number.
CellId Condition(double value) { return fixtures::NumberVariable("c", {value}); }
void SetCondition(CellId condition, double value) {
  CellId number = kNoCell;
  ASSERT_TRUE(NewNumberCell(&value, &number));
  int32_t old = kNoCell;
  ASSERT_TRUE(GetProperty(condition, kCachedDataKey, &old));
  ASSERT_TRUE(SetProperty(condition, kCachedDataKey, number));
  ReleaseCellIfAny(old);
}
void Refer(CellId node, PropertyKey key, CellId target) {
  ASSERT_TRUE(LinkReference(node, target, key));
}

// Runs level 2 turn by turn, as the main loop would, at most `turns` times.
int RunTurns(int turns) {
  int taken = 0;
  while (taken < turns && RunTaskNow(kInterpreterLevel)) ++taken;
  return taken;
}
void RunProgram(CellId top, int turns = 1000) {
  RunActionStatement(top);
  RunTurns(turns);
}
bool Idle() {
  const InterpreterState& s = GetInterpreterState();
  return s.stateStack.count == 0 && s.nodeStack.count == 0 && s.valueStack.count == 0 &&
         !TaskIsPending(kInterpreterLevel);
}
std::string ValueOf(CellId object) {
  CellId value = kNoCell;
  if (!GetObjectData(object, &value)) return "none";
  std::string text = fixtures::DescribeValue(value);
  ReleaseCell(value);
  return text;
}

// The row of kind 4 notes what runs for the life of a test.
class MarkedRuns {
 public:
  MarkedRuns() {
    ran.clear();
    onRun = nullptr;
  }
  ~MarkedRuns() {
    ResetInterpreter();
    ClearError();
  }

 private:
  SwappedRow<StatementExecutorTable, StatementExecutor> row_{StatementExecutorByKind(),
                                                             kEmptyStatement, NoteRunAndAct};
};

class Interpreter : public ObjectStoreTest {
 protected:
  void TearDown() override {
    marks_.reset();
    ObjectStoreTest::TearDown();
  }
  std::unique_ptr<MarkedRuns> marks_ = std::make_unique<MarkedRuns>();
};

class InterpreterInDocument : public NewDocumentTest {
 protected:
  void TearDown() override {
    marks_.reset();
    NewDocumentTest::TearDown();
  }
  // An object filed on the desktop, holding the statement as its program.
  CellId Holder(CellId program) {
    const CellId holder = ObjectCellForTest();
    EXPECT_TRUE(SetProperty(holder, kShownInFolderKey, desktop_));
    EXPECT_TRUE(AttachSubObject(holder, program, kStatementBodyKey));
    return holder;
  }
  std::unique_ptr<MarkedRuns> marks_ = std::make_unique<MarkedRuns>();
};

TEST_F(Interpreter, ABlockRunsItsStatementsFirstToLastAndLeavesTheInterpreterIdle) {
  const CellId a = Marker();
  const CellId b = Marker();
  const CellId c = Marker();
  const CellId inner = Marker();
  const CellId block = Block({a, With(kBodyBlockStatement, kStatementBodyKey, Block({b, inner})), c});
  RunProgram(block);
  EXPECT_EQ(ran, (std::vector<CellId>{a, b, inner, c}));
  EXPECT_TRUE(Idle());
}

// A program started while another runs goes on top of it and runs first.
TEST_F(Interpreter, AProgramStartedOnTopRunsFirst) {
  const CellId first = Marker();
  const CellId second = Marker();
  RunActionStatement(first);
  RunActionStatement(second);
  RunTurns(10);
  EXPECT_EQ(ran, (std::vector<CellId>{second, first}));
}

// While tests before every run, the first included; Repeat runs once before its first test.
TEST_F(Interpreter, WhileTestsBeforeTheBodyAndRepeatAfterIt) {
  const CellId falseCondition = Condition(0);
  const CellId body = Marker();
  const CellId loop = With(kWhileStatement, kThenBodyKey, body);
  Refer(loop, kFirstArgumentKey, falseCondition);
  RunProgram(loop);
  EXPECT_TRUE(ran.empty());

  const CellId trueCondition = Condition(1);
  const CellId once = Marker();
  const CellId repeat = With(kRepeatStatement, kStatementBodyKey, once);
  Refer(repeat, kSecondArgumentKey, trueCondition);
  RunProgram(repeat);
  EXPECT_EQ(ran, std::vector<CellId>{once});
  EXPECT_TRUE(Idle());
}

// The body turns the condition after its third run: While's runs three times, Repeat's (until
// the condition holds) as often.
TEST_F(Interpreter, WhileAndRepeatRunTheirBodiesUntilTheConditionTurns) {
  static CellId condition = kNoCell;
  static double holds = 0;
  for (const bool isWhile : {true, false}) {
    ran.clear();
    holds = isWhile ? 1 : 0;
    condition = Condition(holds);
    onRun = [](CellId) {
      if (ran.size() == 3) SetCondition(condition, 1 - holds);
    };
    const CellId body = Marker();
    const CellId loop = isWhile ? With(kWhileStatement, kThenBodyKey, body)
                                : With(kRepeatStatement, kStatementBodyKey, body);
    Refer(loop, isWhile ? kFirstArgumentKey : kSecondArgumentKey, condition);
    RunProgram(loop);
    EXPECT_EQ(ran.size(), 3u) << (isWhile ? "while" : "repeat");
    EXPECT_TRUE(Idle());
  }
}

// A While without a body waits, one test per turn, for as long as its condition holds; a
// statement after it runs only then.
TEST_F(Interpreter, AWaitingWhileEndsWhenItsConditionTurnsFalse) {
  const CellId condition = Condition(1);
  const CellId wait = Statement(kWhileStatement);
  Refer(wait, kFirstArgumentKey, condition);
  const CellId after = Marker();
  RunActionStatement(Block({wait, after}));
  EXPECT_EQ(RunTurns(20), 20);
  EXPECT_TRUE(ran.empty());
  EXPECT_TRUE(TaskIsPending(kInterpreterLevel));
  SetCondition(condition, 0);
  RunTurns(20);
  EXPECT_EQ(ran, std::vector<CellId>{after});
  EXPECT_TRUE(Idle());
}

// Statements after Done in the same run of the body still run; the loop ends after that run.
TEST_F(Interpreter, DoneEndsTheLoopAfterTheRunOfTheBodyInWhichItRan) {
  static int runs = 0;
  static CellId done = kNoCell;
  runs = 0;
  const CellId counted = Marker();
  const CellId after = Marker();
  done = Statement(kDoneStatement);
  // The third run of the body runs Done: If's branch is then the Done statement.
  static CellId test = kNoCell;
  test = Condition(0);
  onRun = [](CellId node) {
    if (node != done && ++runs == 4) SetCondition(test, 1);
  };
  const CellId maybeDone = With(kIfStatement, kThenBodyKey, done);
  Refer(maybeDone, kFirstArgumentKey, test);
  const CellId loop = With(kLoopStatement, kStatementBodyKey, Block({counted, maybeDone, after}));
  SetDoneFlag(true);  // a stale flag from an earlier program: a loop with a body clears it
  RunProgram(loop);
  EXPECT_EQ(ran, (std::vector<CellId>{counted, after, counted, after, counted, after}));
  EXPECT_FALSE(GetDoneFlag());
  EXPECT_TRUE(Idle());
}

// A loop's body reads its block's list afresh on every turn: a list changed in place,
// replaced by another, or whose block took another block's memory, while the loop runs is
// the one the next turn runs.
TEST_F(Interpreter, ALoopsBlockChangedWhileTheLoopRunsRunsItsNewList) {
  enum class Change { InPlace, Replaced, MemoryExchanged };
  static CellId block = kNoCell;
  static CellId replacement = kNoCell;
  static BlockId other = kNoBlock;
  static Change change = Change::InPlace;
  static bool changed = false;
  for (const Change how : {Change::InPlace, Change::Replaced, Change::MemoryExchanged}) {
    ran.clear();
    change = how;
    changed = false;
    const CellId first = Marker();
    replacement = Marker();
    block = Block({first});
    // Made before the program runs, so that only the change itself tells of it.
    other = fixtures::MakeBlock(std::vector<CellId>{replacement});
    onRun = [](CellId) {
      if (ran.size() == 2 && !changed) {
        changed = true;
        switch (change) {
          case Change::InPlace:
            ASSERT_TRUE(ReplaceSubObjectAt(block, replacement, 0, kSubObjectListKey));
            break;
          case Change::Replaced:
            ASSERT_TRUE(AttachSubObjectList(block, other));
            other = kNoBlock;
            break;
          case Change::MemoryExchanged:
            ASSERT_TRUE(
                ExchangeBlockMemory(GetPropertyOr(block, kSubObjectListKey, kNoBlock), other));
            break;
        }
      }
      if (ran.size() == 4) SetDoneFlag(true);
    };
    RunProgram(With(kLoopStatement, kStatementBodyKey, block));
    EXPECT_EQ(ran, (std::vector<CellId>{first, first, replacement, replacement}))
        << static_cast<int>(how);
    EXPECT_TRUE(Idle());
    FreeBlockIfAny(other);
  }
}

// Statements made while a program runs, enough of them to grow the cell space, run from
// their new cells.
TEST_F(Interpreter, StatementsMadeWhileAProgramRunsRunFromTheGrownCellSpace) {
  static int growths = 0;
  static CellId last = kNoCell;
  growths = 0;
  last = Marker();
  const CellId start = last;
  onRun = [](CellId node) {
    if (growths == 3 || node != last) return;
    const int32_t cells = GetCellSpaceState().cellCount;
    while (GetCellSpaceState().cellCount == cells) last = Marker();
    ++growths;
    RunActionStatement(last);
  };
  RunProgram(start);
  EXPECT_EQ(growths, 3);
  ASSERT_EQ(ran.size(), 4u);
  EXPECT_EQ(ran.front(), start);
  EXPECT_EQ(ran.back(), last);
  EXPECT_TRUE(Idle());
}

// A Loop without a body idles until another program, started on top of it, runs Done.
TEST_F(Interpreter, ALoopWithoutABodyIdlesUntilAnotherProgramRunsDone) {
  const CellId after = Marker();
  RunActionStatement(Block({Statement(kLoopStatement), after}));
  EXPECT_EQ(RunTurns(10), 10);
  EXPECT_TRUE(ran.empty());
  RunActionStatement(Statement(kDoneStatement));
  RunTurns(10);
  EXPECT_EQ(ran, std::vector<CellId>{after});
  EXPECT_FALSE(GetDoneFlag());
  EXPECT_TRUE(Idle());
}

// With: the body sees the new value, and afterwards the variable has its old one back, even
// though the body changed it.
TEST_F(Interpreter, WithGivesTheVariableItsOldValueBackAfterTheBody) {
  static CellId variable = kNoCell;
  static CellId nine = kNoCell;
  static std::string seen;
  // A variable of its own, which takes the values sent to it.
  ASSERT_TRUE(NewObjectCell(&variable));
  ASSERT_TRUE(CreateVariableWindow(variable, kActionVariableType));
  SendObjectValue(fixtures::NumberVariable("u", {1, 2}), variable);
  ASSERT_EQ(ValueOf(variable), "d{1,2}");
  const CellId source = fixtures::NumberVariable("w", {5, 6, 7});
  nine = fixtures::NumberVariable("n", {9});
  seen.clear();
  onRun = [](CellId) {
    seen = ValueOf(variable);
    SendObjectValue(nine, variable);
  };
  const CellId with = With(kWithStatement, kThenBodyKey, Marker());
  Refer(with, kFirstArgumentKey, variable);
  Refer(with, kSecondArgumentKey, source);
  RunProgram(with);
  EXPECT_EQ(seen, "d{5,6,7}");
  EXPECT_EQ(ValueOf(variable), "d{1,2}");
  EXPECT_TRUE(Idle());
  EXPECT_EQ(os::Headless().BeepCount(), 0);
  // Without its value, or without its body, With does nothing.
  ran.clear();
  const CellId noValue = With(kWithStatement, kThenBodyKey, Marker());
  Refer(noValue, kFirstArgumentKey, variable);
  RunProgram(noValue);
  EXPECT_TRUE(ran.empty());
}

TEST_F(Interpreter, IfWithoutAConditionBeepsAndRunsOnlyItsElseBranch) {
  const CellId thenBranch = Marker();
  const CellId elseBranch = Marker();
  const CellId test = With(kIfElseStatement, kElseBodyKey, elseBranch,
                           With(kIfElseStatement, kThenBodyKey, thenBranch));
  const int beeps = os::Headless().BeepCount();
  RunProgram(test);
  EXPECT_EQ(ran, std::vector<CellId>{elseBranch});
  EXPECT_EQ(os::Headless().BeepCount(), beeps + 1);
  // With a condition, its value picks the branch.
  ran.clear();
  Refer(test, kFirstArgumentKey, Condition(1));
  RunProgram(test);
  EXPECT_EQ(ran, std::vector<CellId>{thenBranch});
  EXPECT_EQ(os::Headless().BeepCount(), beeps + 1);
}

// Abort in a long loop: the error report that follows drops every running program.
TEST_F(Interpreter, AbortInALongLoopLeavesTheInterpreterIdle) {
  static int runs = 0;
  runs = 0;
  onRun = [](CellId) {
    if (++runs == 500) {
      RunActionStatement(Statement(kAbortStatement));
    }
  };
  const CellId underneath = Marker();
  RunActionStatement(underneath);
  RunActionStatement(With(kLoopStatement, kStatementBodyKey, Marker()));
  RunTurns(1);
  EXPECT_TRUE(ErrorPending());
  EXPECT_EQ(GetErrorState().errorCode, kUserCancelled);
  EXPECT_TRUE(RunTaskNow(kErrorLevel));
  EXPECT_TRUE(Idle());
  EXPECT_EQ(runs, 500);
  EXPECT_EQ(std::count(ran.begin(), ran.end(), underneath), 0);
}

// Escape is noticed by the polls between states: the user's cancel ends the turn, and its
// report drops the program.
TEST_F(Interpreter, EscapeDuringALongLoopLeavesTheInterpreterIdle) {
  static int runs = 0;
  runs = 0;
  os::Headless().SetFocus(true);
  onRun = [](CellId) {
    if (++runs == 100) os::Headless().TapEscape();
    if (runs == 1000000) SetDoneFlag(true);  // never reached while Escape works
  };
  RunActionStatement(With(kLoopStatement, kStatementBodyKey, Marker()));
  EXPECT_EQ(RunTurns(1), 1);
  EXPECT_EQ(GetErrorState().errorCode, kUserCancelled);
  EXPECT_LT(runs, 1000000);
  EXPECT_TRUE(RunTaskNow(kErrorLevel));
  EXPECT_TRUE(Idle());
}

TEST_F(Interpreter, TheErrorCleanUpReleasesTheSavedValues) {
  const CellId value = IntegerCellForTest(3);
  RetainCell(value);
  ASSERT_TRUE(PushInterpreterValue(value));
  ASSERT_TRUE(PushInterpreterNode(value));
  ASSERT_TRUE(PushInterpreterState(InterpreterStateCode::IdleUntilDone));
  PostTask(kInterpreterLevel);
  ErrorCleanUp();
  EXPECT_TRUE(Idle());
  EXPECT_EQ(GetCellRefCount(value), 1);
  ReleaseCell(value);
}

// A higher level posted during a program ends the turn; the next turn goes on from the
// statement that follows.
TEST_F(Interpreter, APreemptedProgramResumesWhereItWas) {
  constexpr TaskLevel kHigher = 10;
  static int runs = 0;
  runs = 0;
  onRun = [](CellId) {
    if (++runs == 2) PostTask(kHigher);
  };
  const std::vector<CellId> markers = {Marker(), Marker(), Marker(), Marker()};
  RunActionStatement(Block(markers));
  EXPECT_EQ(RunTurns(1), 1);
  EXPECT_EQ(ran, (std::vector<CellId>{markers[0], markers[1]}));
  EXPECT_TRUE(TaskIsPending(kInterpreterLevel));
  ClearTask(kHigher);
  RunTurns(10);
  EXPECT_EQ(ran, markers);
  EXPECT_TRUE(Idle());
}

// The fault: a scheduled node holds no reference, so a statement replaced while its program
// waits is discarded, and its id may name a new cell by the time it is popped. Its place
// on the node stack becomes -1, which is skipped.
TEST_F(InterpreterInDocument, AStatementDiscardedWhileItsProgramWaitsIsSkipped) {
  const CellId condition = Condition(1);
  const CellId wait = Statement(kWhileStatement);
  Refer(wait, kFirstArgumentKey, condition);
  const CellId replaced = Marker();
  const CellId kept = Marker();
  const CellId block = Block({wait, replaced, kept});
  Holder(block);
  RunActionStatement(block);
  RunTurns(3);
  ASSERT_TRUE(DetachFromOwner(replaced, block));
  RunTaskNow(1);  // the orphan check
  ASSERT_FALSE(IsLiveCell(replaced));
  // A new statement may take the freed cell.
  Holder(Marker());
  SetCondition(condition, 0);
  RunTurns(10);
  EXPECT_EQ(ran, std::vector<CellId>{kept});
  EXPECT_TRUE(Idle());
}

// The node stack's ids are roots without a reference: marked, checked and renumbered, never
// counted; a dead id becomes -1.
// A button's action replaced while its program waits: the old program and everything it owns
// go, and what of it was still to run is skipped.
TEST_F(InterpreterInDocument, AnActionReplacedWhileItsProgramWaitsIsSkipped) {
  const CellId condition = Condition(1);
  ASSERT_TRUE(SetProperty(condition, kShownInFolderKey, desktop_));  // a variable that stays
  const CellId wait = Statement(kWhileStatement);
  Refer(wait, kFirstArgumentKey, condition);
  const CellId later = Marker();
  const CellId nested = Marker();
  const CellId old = Block({wait, later, With(kBodyBlockStatement, kStatementBodyKey, nested)});
  const CellId holder = Holder(old);
  RunActionStatement(old);
  RunTurns(3);
  const CellId replacement = Marker();
  ASSERT_TRUE(ReplaceSubObject(holder, replacement, kStatementBodyKey));
  RunTaskNow(1);  // the orphan check
  ASSERT_FALSE(IsLiveCell(old));
  ASSERT_FALSE(IsLiveCell(later));
  Holder(Marker());
  Holder(Marker());
  SetCondition(condition, 0);
  RunTurns(10);
  EXPECT_TRUE(ran.empty());
  EXPECT_TRUE(Idle());
  EXPECT_TRUE(IsLiveCell(replacement));
}

TEST_F(InterpreterInDocument, ClosingTheDatafileWhileAProgramWaitsLeavesTheInterpreterIdle) {
  const CellId wait = Statement(kLoopStatement);
  Holder(wait);
  RunActionStatement(wait);
  EXPECT_EQ(RunTurns(5), 5);
  CloseDocument();
  EXPECT_TRUE(Idle());
}

TEST_F(Interpreter, TheNodeStackJoinsTheStorePassesWithoutReferences) {
  const CellId node = Marker();
  const int32_t count = GetCellRefCount(node);
  ASSERT_TRUE(PushInterpreterNode(node));
  ASSERT_TRUE(PushInterpreterNode(12345));
  ASSERT_TRUE(PushInterpreterNode(kNoCell));
  std::vector<CellId> seen;
  static std::vector<CellId>* visited = nullptr;
  visited = &seen;
  UncountedRootCellsPassHook().Tell([](CellId* id) { visited->push_back(*id); });
  EXPECT_EQ(seen, (std::vector<CellId>{node, 12345, kNoCell}));
  UncountedRootCellsPassHook().Tell([](CellId* id) {
    if (!IsLiveCell(*id)) *id = kNoCell;
  });
  CellId popped = 0;
  ASSERT_TRUE(PopInterpreterNode(&popped));
  EXPECT_EQ(popped, kNoCell);
  ASSERT_TRUE(PopInterpreterNode(&popped));
  EXPECT_EQ(popped, kNoCell);
  ASSERT_TRUE(PopInterpreterNode(&popped));
  EXPECT_EQ(popped, node);
  EXPECT_EQ(GetCellRefCount(node), count);
}

// The fault: a push that cannot grow its stack used to be lost, so a While whose body push
// failed ran its condition as the body. The push posts the out-of-memory error and the turn
// stops before the next state; nothing of the program runs.
TEST_F(Interpreter, AFailedPushPostsOutOfMemoryAndStopsTheTurn) {
  const CellId underneath = Marker();
  const CellId condition = Condition(1);
  const CellId loop = With(kWhileStatement, kThenBodyKey, Marker());
  Refer(loop, kFirstArgumentKey, condition);
  RunActionStatement(underneath);
  // Fill the node stack so that the While's second push must grow it.
  while (GetInterpreterState().nodeStack.count < GetInterpreterState().nodeStack.capacity - 1) {
    ASSERT_TRUE(PushInterpreterNode(kNoCell));
  }
  RunActionStatement(loop);
  ASSERT_EQ(GetInterpreterState().nodeStack.count, GetInterpreterState().nodeStack.capacity);
  const int32_t states = GetInterpreterState().stateStack.count;
  FailNextAllocations(1);
  RunTurns(1);
  ClearAllocationFailures();
  EXPECT_EQ(GetErrorState().errorCode, kOutOfMemory);
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(GetInterpreterState().stateStack.count, states - 1);
  EXPECT_TRUE(RunTaskNow(kErrorLevel));
  EXPECT_TRUE(Idle());
  EXPECT_TRUE(ran.empty());
}

// Without an error report the next turn resets the machine instead of running what is left.
TEST_F(Interpreter, ATurnAfterAFailedPushThatWasNotReportedResets) {
  RunActionStatement(Marker());
  while (GetInterpreterState().stateStack.count < GetInterpreterState().stateStack.capacity) {
    ASSERT_TRUE(PushInterpreterState(InterpreterStateCode::Execute));
  }
  FailNextAllocations(1);
  EXPECT_FALSE(PushInterpreterState(InterpreterStateCode::Execute));
  ClearAllocationFailures();
  ClearError();
  RunTurns(1);
  EXPECT_TRUE(ran.empty());
  EXPECT_TRUE(Idle());
}

TEST_F(Interpreter, TheStacksGrowByDoubling) {
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(PushInterpreterNode(i));
  EXPECT_EQ(GetInterpreterState().nodeStack.capacity, 128);
  EXPECT_EQ(MemHandleSize(GetInterpreterState().nodeStack.handle), 128 * 4);
  for (int i = 99; i >= 0; --i) {
    CellId id = kNoCell;
    ASSERT_TRUE(PopInterpreterNode(&id));
    EXPECT_EQ(id, i);
  }
  CellId id = kNoCell;
  EXPECT_FALSE(PopInterpreterNode(&id));
}

// State codes outside 0-7 are dropped; kinds outside 0-52 do nothing.
TEST_F(Interpreter, UnknownStatesAndKindsAreDropped) {
  ASSERT_TRUE(PushInterpreterState(static_cast<InterpreterStateCode>(8)));
  ASSERT_TRUE(PushInterpreterState(static_cast<InterpreterStateCode>(0xFFFF)));
  RunProgram(Statement(53));
  EXPECT_TRUE(Idle());
  EXPECT_TRUE(ran.empty());
}

// Call of an object: a button's program runs; a socket holding a formula window whose value
// names the socket leads back to itself, and the call stops after as many steps as there are
// cells, with a beep.
TEST_F(Interpreter, CallRunsAButtonsProgramAndEndsACycleWithABeep) {
  constexpr uint16_t kButtonKind = 35;
  const CellId button = NamedObjectForTest("button", kButtonKind);
  const CellId program = Marker();
  ASSERT_TRUE(AttachSubObject(button, program, kStatementBodyKey));
  const CellId call = Statement(kCallObjectStatement);
  ASSERT_TRUE(SetFirstArgument(call, button));
  RunProgram(call);
  EXPECT_EQ(ran, std::vector<CellId>{program});

  const CellId socket = WindowObjectForTest(21, 32);
  CellId reference = kNoCell;
  ASSERT_TRUE(GetObjectReference(socket, &reference));
  const CellId formula = fixtures::VariableOf("f", reference, fixtures::RelationOf(1));
  ASSERT_TRUE(SetFirstArgument(socket, formula));
  const CellId cycle = Statement(kCallObjectStatement);
  ASSERT_TRUE(SetFirstArgument(cycle, socket));
  const int beeps = os::Headless().BeepCount();
  RunProgram(cycle);
  EXPECT_EQ(os::Headless().BeepCount(), beeps + 1);
  EXPECT_TRUE(Idle());
}

}  // namespace
}  // namespace korvel
