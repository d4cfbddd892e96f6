// Substitute Y for X and the redirection of users it runs on.

#include "desktop/substitute_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "desktop/user_redirection.h"
#include "foundation/error_state.h"
#include "store/block_store.h"
#include "store/id_lists.h"
#include "store/object_references.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "testing/dialog_log.h"
#include "testing/document_for_test.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

class Substitute : public NewDocumentTest {
 protected:
  void SetUp() override {
    NewDocumentTest::SetUp();
    ClearAlertLogs();
    x_ = NamedObjectForTest("x");
    y_ = NamedObjectForTest("y");
    z_ = NamedObjectForTest("z");
  }
  static std::vector<int32_t> UsersOf(CellId object) {
    return IdsInProperty(object, kUsersListKey);
  }
  static CellId Reference(CellId user, PropertyKey key) {
    return GetPropertyOr(user, key, kNoCell);
  }
  // A user whose first list holds the ids.
  static CellId ListUser(const std::vector<CellId>& ids) {
    const CellId user = ObjectCellForTest();
    for (CellId id : ids) EXPECT_TRUE(AppendToFirstList(user, id));
    return user;
  }

  CellId x_ = kNoCell;
  CellId y_ = kNoCell;
  CellId z_ = kNoCell;
};

TEST_F(Substitute, EveryListedReferenceAndListElementMovesToY) {
  const CellId derived = ObjectCellForTest();  // x + 1, say
  ASSERT_TRUE(SetFirstArgument(derived, x_));
  const CellId selected = ObjectCellForTest();  // a selector and a second argument on x
  ASSERT_TRUE(LinkReference(selected, x_, kSelectorKey));
  ASSERT_TRUE(LinkReference(selected, z_, -37));
  ASSERT_TRUE(LinkReference(selected, x_, -150));
  const CellId plot = ListUser({x_, z_, x_});  // a list naming x twice

  SubstituteInPair(y_, x_, kNoCell);

  EXPECT_TRUE(UsersOf(x_).empty());
  EXPECT_EQ(Reference(derived, kFirstArgumentKey), y_);
  EXPECT_EQ(Reference(selected, kSelectorKey), y_);
  EXPECT_EQ(Reference(selected, -150), y_);
  EXPECT_EQ(Reference(selected, -37), z_);
  EXPECT_EQ(IdsInProperty(plot, kFirstListKey), (std::vector<int32_t>{y_, z_, y_}));
  // One entry in y's users list per reference, as linking makes them.
  const std::vector<int32_t> users = UsersOf(y_);
  EXPECT_EQ(std::count(users.begin(), users.end(), derived), 1);
  EXPECT_EQ(std::count(users.begin(), users.end(), selected), 2);
  EXPECT_EQ(std::count(users.begin(), users.end(), plot), 2);
  EXPECT_TRUE(IsObjectCell(x_));
  EXPECT_TRUE(LastAlertText().empty());
}

// Saved and opened again, the users still name y and y's users list still holds them.
TEST_F(Substitute, SubstitutedUsersStillNameYAfterReopening) {
  const CellId derived = NamedObjectForTest("d");
  ASSERT_TRUE(SetFirstArgument(derived, x_));
  const CellId plot = NamedObjectForTest("p");
  ASSERT_TRUE(AppendToFirstList(plot, x_));
  ASSERT_TRUE(AppendToFirstList(plot, z_));
  SubstituteInPair(y_, x_, kNoCell);
  ASSERT_FALSE(ErrorPending());
  ASSERT_TRUE(SaveAsAndReopenForTest(folder_.PathOf("substituted.kvl")))
      << GetErrorState().errorCode;
  EXPECT_EQ(Reference(derived, kFirstArgumentKey), y_);
  EXPECT_EQ(IdsInProperty(plot, kFirstListKey), (std::vector<int32_t>{y_, z_}));
  std::vector<int32_t> users = UsersOf(y_);
  std::sort(users.begin(), users.end());
  std::vector<int32_t> expected = {derived, plot};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(users, expected);
  EXPECT_TRUE(UsersOf(x_).empty());
}

TEST_F(Substitute, AUserInAnUnlistedKeyEndsTheLoopLeavingItAndTheUsersBefore) {
  const CellId first = ObjectCellForTest();
  ASSERT_TRUE(SetFirstArgument(first, x_));
  const CellId unlisted = ObjectCellForTest();
  ASSERT_TRUE(LinkReference(unlisted, x_, kFolderContentsKey));
  const CellId last = ObjectCellForTest();
  ASSERT_TRUE(SetFirstArgument(last, x_));

  RedirectUsers(y_, x_);

  EXPECT_EQ(UsersOf(x_), (std::vector<int32_t>{first, unlisted}));
  EXPECT_EQ(Reference(first, kFirstArgumentKey), x_);
  EXPECT_EQ(Reference(last, kFirstArgumentKey), y_);
  EXPECT_EQ(UsersOf(y_), (std::vector<int32_t>{last}));
}

TEST_F(Substitute, YThatIsOrUsesXIsRefusedWithNoChange) {
  ASSERT_TRUE(SetFirstArgument(y_, x_));  // y = log(x)
  const CellId other = ObjectCellForTest();
  ASSERT_TRUE(SetFirstArgument(other, x_));
  for (CellId y : {y_, x_}) {
    ClearAlertLogs();
    SubstituteInPair(y, x_, kNoCell);
    EXPECT_EQ(LastAlertText(), "Cannot substitute y for x, because y uses x.");
    EXPECT_EQ(Reference(other, kFirstArgumentKey), x_);
    EXPECT_EQ(UsersOf(x_).size(), 2u);
  }
}

TEST_F(Substitute, RedirectOneUserOutsideARedirectionChangesNothing) {
  const CellId user = ObjectCellForTest();
  ASSERT_TRUE(SetFirstArgument(user, x_));
  EXPECT_FALSE(RedirectOneUser(user));
  EXPECT_EQ(Reference(user, kFirstArgumentKey), x_);
}

}  // namespace
}  // namespace korvel
