// Substitute Y for X and the redirection of users it runs on.

#include "desktop/substitute_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "desktop/user_redirection.h"
#include "foundation/error_state.h"
#include "store/block_store.h"
#include "store/id_lists.h"
#include "store/object_names.h"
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

// A reference to x shadowed by an earlier entry of its key is not the user's: the rewrite
// replaces nothing there, and the loop ends with the user as it was, not rewriting its
// visible reference over and over.
TEST_F(Substitute, AShadowedReferenceToXEndsTheLoopLeavingTheUserAsItWas) {
  const CellId user = ObjectCellForTest();
  ASSERT_TRUE(SetFirstArgument(user, x_));
  ASSERT_TRUE(SetFirstArgument(user, z_));  // a second entry of -36, before x's
  RedirectUsers(y_, x_);
  EXPECT_EQ(Reference(user, kFirstArgumentKey), z_);
  EXPECT_EQ(UsersOf(x_), (std::vector<int32_t>{user}));
  EXPECT_EQ(UsersOf(z_), (std::vector<int32_t>{user}));
  EXPECT_TRUE(UsersOf(y_).empty());
}

// The redirection against the plain sequence of unlinking and linking, user by user, that it
// replaces: on seeded random scenes of users holding x, z and y in single references and in
// lists, twice over in one document, every user's chain (keys and values in order) and the
// users lists of x, y and z end the same.
struct RandomScene {
  CellId x = kNoCell;
  CellId y = kNoCell;
  CellId z = kNoCell;
  std::vector<CellId> users;
};

// RelinkReference as unlinking and linking again.
bool RelinkReferenceByUnlinking(CellId user, CellId target, PropertyKey key) {
  TouchObjectAndContainer(user);
  UnlinkReference(user, key);
  return LinkReference(user, target, key);
}

RandomScene MakeRandomScene(uint32_t seed) {
  std::mt19937 random(seed);
  RandomScene scene;
  scene.x = ObjectCellForTest();
  scene.y = ObjectCellForTest();
  scene.z = ObjectCellForTest();
  const std::array<PropertyKey, 4> singles = {kFirstArgumentKey, kSelectorKey, -37, -150};
  const std::array<PropertyKey, 2> lists = {kFirstListKey, kThirdListKey};
  for (int u = 0; u < 30; ++u) {
    const CellId user = ObjectCellForTest();
    scene.users.push_back(user);
    const std::array<CellId, 3> targets = {scene.x, scene.z, scene.y};
    for (const PropertyKey key : singles) {
      if (random() % 3 == 0) continue;
      EXPECT_TRUE(LinkReference(user, targets[random() % 3], key));
    }
    for (const PropertyKey key : lists) {
      const uint32_t count = random() % 4;
      for (uint32_t i = 0; i < count; ++i) {
        EXPECT_TRUE(AppendReference(user, targets[random() % 3], key));
      }
    }
  }
  return scene;
}

// The sequence the redirection stands for: the last user of x, its first reference to x
// (single, or the last such element of a list) rewritten, from the first property again.
void PlainRedirect(const RandomScene& scene) {
  int32_t user = kNoCell;
  while (LastIdInProperty(scene.x, kUsersListKey, &user)) {
    bool replaced = false;
    for (bool again = true; again;) {
      again = false;
      for (const PropertyEntry& entry : PropertiesInChainOrder(user)) {
        if (IsReferenceKey(entry.key) && entry.value == scene.x) {
          again = RelinkReferenceByUnlinking(user, scene.y, entry.key);
          break;
        }
        int32_t index = -1;
        if (IsReferenceListKey(entry.key) &&
            FindIdInProperty(user, entry.key, scene.x, &index)) {
          again = ReplaceListElement(user, scene.y, index, entry.key);
          break;
        }
      }
      replaced = replaced || again;
    }
    if (!replaced) break;
  }
}

// What a scene shows, its ids numbered by their place in it.
std::vector<std::string> DescribeScene(const RandomScene& scene) {
  std::vector<CellId> all = {scene.x, scene.y, scene.z};
  all.insert(all.end(), scene.users.begin(), scene.users.end());
  const auto number = [&](int32_t id) {
    const auto at = std::find(all.begin(), all.end(), id);
    return at == all.end() ? std::string("?") : std::to_string(at - all.begin());
  };
  std::vector<std::string> lines;
  for (const CellId object : all) {
    std::string line = number(object) + ":";
    for (const PropertyEntry& entry : PropertiesInChainOrder(object)) {
      line += " " + std::to_string(entry.key) + "=";
      if (entry.key == kUsersListKey || IsReferenceListKey(entry.key)) {
        for (const int32_t id : IdsInProperty(object, entry.key)) line += number(id) + ",";
      } else {
        line += number(entry.value);
      }
    }
    lines.push_back(line);
  }
  return lines;
}

TEST_F(Substitute, RedirectingEndsAsThePlainSequenceOfRelinksOnRandomScenes) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    const RandomScene plain = MakeRandomScene(seed);
    const RandomScene redirected = MakeRandomScene(seed);
    PlainRedirect(plain);
    RedirectUsers(redirected.y, redirected.x);
    ASSERT_FALSE(ErrorPending());
    EXPECT_EQ(DescribeScene(redirected), DescribeScene(plain)) << "seed " << seed;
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
