// The statements the interface makes for objects and runs: what a dropped icon becomes, and
// how a program is started.

#include "action/interface_statements.h"

#include <gtest/gtest.h>

#include "action/interpreter.h"
#include "action/statement_nodes.h"
#include "desktop/icon_selection.h"
#include "desktop/slide_show.h"
#include "desktop/trash.h"
#include "foundation/task_levels.h"
#include "os/headless/headless.h"
#include "store/id_lists.h"
#include "store/property_table.h"
#include "store/slot_lists.h"
#include "store/window_kinds.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

class InterfaceStatements : public ObjectStoreTest {
 protected:
  void TearDown() override {
    DeselectAllIcons();
    ResetInterpreter();
    ObjectStoreTest::TearDown();
  }
  static CellId Slide() {
    const CellId slide = WindowObjectForTest(kAnalysisWindowKind, 32);
    CurrentObjectScope scope(slide);
    SetObjectCodeByte(0, kSlideSubkind);
    return slide;
  }
  // The new statement's kind and first argument, and whether the argument lists it as a user
  // and the orphan check waits to take it until an owner does.
  static void ExpectStatement(CellId statement, uint16_t kind, CellId object) {
    ASSERT_TRUE(IsStatementNode(statement));
    EXPECT_EQ(GetCellCode(statement), kind);
    EXPECT_EQ(GetPropertyOr(statement, kFirstArgumentKey, kNoCell), object);
    int32_t index = -1;
    EXPECT_TRUE(FindIdInProperty(object, kUsersListKey, statement, &index));
    EXPECT_TRUE(HasProperty(statement, kDiscardMarkKey));
  }
};

// The dropped icon's kind picks the statement: a button is called, a slide shown, anything
// else opened.
TEST_F(InterfaceStatements, TheSelectedIconGivesCallShowSlideOrOpen) {
  constexpr uint16_t kButtonKind = 35;
  const CellId owner = NamedObjectForTest("owner", kButtonKind);
  struct Case {
    CellId icon;
    uint16_t kind;
  };
  const Case cases[] = {
      {NamedObjectForTest("button", kButtonKind), kCallObjectStatement},
      {Slide(), kShowSlideStatement},
      {NamedObjectForTest("variable", 25), kOpenStatement},
      {NamedObjectForTest("folder", 11), kOpenStatement},
  };
  for (const Case& c : cases) {
    SelectIconAsY(c.icon);
    CellId statement = kNoCell;
    ASSERT_TRUE(InsertInterfaceStatement(owner, &statement)) << c.kind;
    ExpectStatement(statement, c.kind, c.icon);
    DeselectAllIcons();
  }
}

TEST_F(InterfaceStatements, NoneOrTwoSelectedIconsBeepAndMakeNothing) {
  const CellId owner = NamedObjectForTest("owner", 35);
  const CellId a = NamedObjectForTest("a");
  const CellId b = NamedObjectForTest("b");
  const int beeps = os::Headless().BeepCount();
  const size_t cells = LiveCells().size();
  CellId statement = kNoCell;
  EXPECT_FALSE(InsertInterfaceStatement(owner, &statement));
  SelectIconAsY(a);
  SelectIconAsY(b);
  EXPECT_FALSE(InsertInterfaceStatement(owner, &statement));
  EXPECT_EQ(statement, kNoCell);
  EXPECT_EQ(os::Headless().BeepCount(), beeps + 2);
  EXPECT_EQ(LiveCells().size(), cells);
}

TEST_F(InterfaceStatements, NewInterfaceStatementOpensTheObject) {
  const CellId object = NamedObjectForTest("variable");
  CellId statement = kNoCell;
  ASSERT_TRUE(NewInterfaceStatement(object, &statement));
  ExpectStatement(statement, kOpenStatement, object);
}

// Running a statement only schedules it: level 2 runs it later.
TEST_F(InterfaceStatements, RunningAStatementSchedulesItAndPostsLevelTwo) {
  CellId statement = kNoCell;
  ASSERT_TRUE(NewInterfaceStatement(NamedObjectForTest("variable"), &statement));
  RunActionStatement(statement);
  const InterpreterState& state = GetInterpreterState();
  EXPECT_EQ(state.nodeStack.count, 1);
  EXPECT_EQ(state.stateStack.count, 1);
  EXPECT_TRUE(TaskIsPending(kInterpreterLevel));
  CellId top = kNoCell;
  ASSERT_TRUE(PopInterpreterNode(&top));
  EXPECT_EQ(top, statement);
  // A negative id is not scheduled.
  RunActionStatement(kNoCell);
  EXPECT_EQ(state.nodeStack.count, 0);
}

}  // namespace
}  // namespace korvel
