// A variable dropped into a folder of another relation: it joins that relation when the case
// counts agree, and is refused with message 724 when they do not.

#include <gtest/gtest.h>

#include <vector>

#include "desktop/folder_windows.h"
#include "desktop/icon_drops.h"
#include "foundation/error_state.h"
#include "platform/error_alerts.h"
#include "store/id_lists.h"
#include "store/property_table.h"
#include "store/variable_relations.h"
#include "testing/dialog_log.h"
#include "testing/window_manager_for_test.h"

namespace korvel {
namespace {

// The test states the object kind, error number and property key itself, so a change to any of
// them shows up here as a failure.
constexpr uint16_t kVariableKind = 25;
constexpr ErrorCode kVariableDoesNotFit = 724;
constexpr PropertyKey kVariableRelationKey = -62;

// The variable starts as a member of a relation of three cases and is shown in that relation's
// folder. Both steps are needed, because membership and the folder an object is shown in are
// separate properties that the tests check separately.
class VariableDrops : public WindowManagerTest {
 protected:
  void SetUp() override {
    WindowManagerTest::SetUp();
    desktop_ = OpenDesktopForTest();
    own_ = Relation(3);
    variable_ = NamedObjectForTest("height", kVariableKind);
    ASSERT_TRUE(JoinRelation(variable_, own_));
    MoveObjectToFolder(variable_, own_);
  }
  void TearDown() override {
    // A refused drop leaves its error pending, so it is cleared before the base class tears down.
    ClearError();
    WindowManagerTest::TearDown();
  }
  CellId Relation(int32_t cases) {
    const CellId relation = RelationObjectForTest(cases);
    // The relation is put on the desktop, so a folder inside it is two levels down.
    MoveObjectToFolder(relation, desktop_);
    return relation;
  }
  // A plain folder inside the relation, the drop's target.
  static CellId FolderIn(CellId relation) {
    const CellId folder = NamedObjectForTest("inside", kFolderKind);
    MoveObjectToFolder(folder, relation);
    return folder;
  }

  CellId desktop_ = kNoCell;
  CellId own_ = kNoCell;
  CellId variable_ = kNoCell;
};

TEST_F(VariableDrops, IntoAnotherRelationOfEqualCasesTheVariableJoinsIt) {
  const CellId other = Relation(3);
  const CellId target = FolderIn(other);
  EXPECT_TRUE(DropObjectOnTarget(variable_, target));
  EXPECT_FALSE(ErrorPending()) << GetErrorState().errorCode;
  // The variable joins the relation around the target folder, not the folder itself, while the
  // next check finds it shown in the folder.
  EXPECT_EQ(GetPropertyOr(variable_, kVariableRelationKey, kNoCell), other);
  EXPECT_EQ(GetPropertyOr(variable_, kShownInFolderKey, kNoCell), target);
  EXPECT_EQ(IdsInProperty(target, kFolderContentsKey), std::vector<int32_t>{variable_});
  EXPECT_TRUE(IdsInProperty(own_, kFolderContentsKey).empty());
}

// Three values cannot fit two cases. The refusal must leave everything as it was: same relation,
// same folder, and an empty target.
TEST_F(VariableDrops, IntoARelationOfOtherCasesTheDropIsRefusedWith724) {
  const CellId other = Relation(2);
  const CellId target = FolderIn(other);
  EXPECT_FALSE(DropObjectOnTarget(variable_, target));
  EXPECT_EQ(GetErrorState().errorCode, kVariableDoesNotFit);
  EXPECT_EQ(GetPropertyOr(variable_, kVariableRelationKey, kNoCell), own_);
  EXPECT_EQ(GetPropertyOr(variable_, kShownInFolderKey, kNoCell), own_);
  EXPECT_TRUE(IdsInProperty(target, kFolderContentsKey).empty());
  // Emptying the logs first means the text checked below can only come from this report. The drop
  // just posts the error; the alert appears when the report task runs.
  ClearAlertLogs();
  ReportErrorTask();
  EXPECT_EQ(LastAlertText(),
            "That variable doesn't have the right number of cases to go into that relation.");
}

}  // namespace
}  // namespace korvel
