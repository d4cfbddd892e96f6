// The reshaping commands chosen from the Manip menu on the selected icons, and what they
// made read back after a save and a reopen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/desktop_roles.h"
#include "desktop/icon_selection.h"
#include "foundation/error_state.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "platform/menu_commands.h"
#include "platform/special_commands.h"
#include "store/document.h"
#include "store/id_lists.h"
#include "store/property_keys.h"
#include "store/role_slots.h"
#include "testing/counted_text.h"
#include "testing/dialog_log.h"
#include "testing/document_for_test.h"
#include "testing/member_variables.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

using os::DialogAction;

// Packs the id as HandleMenuCommand takes it: 201 becomes 6 in the high word and 9 in the low,
// since 6 * 32 + 9 = 201. No main loop runs here, so RunSpecialCommand is called by hand.
void Choose(uint16_t id) {
  HandleMenuCommand((CommandWord{static_cast<uint16_t>(id / 32)} << 16) | (id % 32));
  RunSpecialCommand();
}

// Depth first, each object before what it holds. It appends without clearing, so one list gathers
// the whole walk.
void FindNamed(CellId folder, const std::string& name, int depth, std::vector<CellId>* out) {
  // Contents are read at depths 0 to 8; the bound also ends the walk should a folder come to hold
  // itself.
  if (depth > 8) return;
  for (const CellId object : IdsInProperty(folder, kFolderContentsKey)) {
    if (NameOfObjectForTest(object) == name) out->push_back(object);
    FindNamed(object, name, depth + 1, out);
  }
}

// The objects of the name anywhere in the document, in filing order.
std::vector<CellId> Named(const std::string& name) {
  CellId root = kNoCell;
  std::vector<CellId> found;
  if (GetRoleObject(kRootFolderRole, &root)) FindNamed(root, name, 0, &found);
  return found;
}

// The three rows read across a, b, n and c as (p, m, 2, u), (q, f, 0, v) and (r, m, 1, w); the
// texts the tests expect follow from them.
class ReshapeMenuRuns : public NewDocumentTest {
 protected:
  void SetUp() override {
    NewDocumentTest::SetUp();
    ClearAlertLogs();
    cases_ = RelationOnDesktopForTest(3);
    a_ = MemberOfItemsForTest(cases_, "a", {"p", "q", "r"});
    b_ = MemberOfItemsForTest(cases_, "b", {"m", "f", "m"});
    n_ = fixtures::NumberMemberForTest(cases_, "n", {2, 0, 1});
    c_ = MemberOfItemsForTest(cases_, "c", {"u", "v", "w"});
    ASSERT_FALSE(ErrorPending());
  }
  static void ExpectNoError(uint16_t id) {
    EXPECT_FALSE(ErrorPending()) << id << ": " << GetErrorState().errorCode;
    EXPECT_TRUE(LastAlertText().empty()) << id << ": " << LastAlertText();
  }

  CellId cases_ = kNoCell;
  CellId a_ = kNoCell;
  CellId b_ = kNoCell;
  CellId n_ = kNoCell;
  CellId c_ = kNoCell;
};

// The commands share one document and what each makes stays there, so the counts depend on the
// order: another step making an object named b would change the 3 expected below.
TEST_F(ReshapeMenuRuns, EachCommandRunsFromItsMenuItem) {
  os::Headless().Dialogs().Script(
      kRepeatVariablesTemplate,
      {DialogAction::Type(5, "2"), DialogAction::Type(8, "1"), DialogAction::Enter()});
  SelectOnlyIcon(a_);
  Choose(201);
  ExpectNoError(201);
  std::vector<CellId> repeated = Named("a");
  // The new variable carries the name of its source, so the source is taken out by id to leave the
  // new one alone.
  std::erase(repeated, a_);
  ASSERT_EQ(repeated.size(), 1u);
  EXPECT_EQ(fixtures::TextOfMember(repeated[0]),
            (std::vector<std::string>{"p", "p", "q", "q", "r", "r"}));

  SelectOnlyIcon(a_);
  SelectIconAsX(n_);
  Choose(202);
  ExpectNoError(202);
  ASSERT_EQ(Named("a:n").size(), 1u);
  // n says how often each value of a is repeated: 2 for p, 0 for q, which drops out, and 1 for r.
  EXPECT_EQ(fixtures::TextOfMember(Named("a:n")[0]), (std::vector<std::string>{"p", "p", "r"}));

  // One Y and two X: everything appended.
  SelectOnlyIcon(a_);
  SelectIconAsX(b_);
  SelectIconAsX(n_);
  Choose(203);
  ExpectNoError(203);
  ASSERT_EQ(Named("Append").size(), 1u);
  EXPECT_EQ(fixtures::TextOfMember(fixtures::MemberNamedForTest(Named("Append")[0], "Groups")),
            (std::vector<std::string>{"a", "a", "a", "b", "b", "b", "n", "n", "n"}));

  // Two Y and two X pair up.
  SelectOnlyIcon(a_);
  SelectIconAsY(b_);
  SelectIconAsX(n_);
  SelectIconAsX(c_);
  Choose(203);
  ExpectNoError(203);
  ASSERT_EQ(Named("Parallel Append").size(), 1u);
  // b and c were each selected second on their side and so form a pair: the rows of c follow those
  // of b under b's name.
  EXPECT_EQ(fixtures::TextOfMember(fixtures::MemberNamedForTest(Named("Parallel Append")[0], "b")),
            (std::vector<std::string>{"m", "f", "m", "u", "v", "w"}));

  SelectOnlyIcon(a_);
  SelectIconAsX(b_);
  Choose(204);
  ExpectNoError(204);
  std::vector<CellId> folder = Named("b");
  ASSERT_EQ(folder.size(), 3u);  // the group variable, the folder and Parallel Append's b
  EXPECT_EQ(Named("f:a").size(), 1u);
  // b is m in rows one and three, where a holds p and r.
  EXPECT_EQ(fixtures::TextOfMember(Named("m:a")[0]), (std::vector<std::string>{"p", "r"}));

  SelectOnlyIcon(a_);
  SelectIconAsX(n_);
  Choose(205);
  ExpectNoError(205);
  ASSERT_EQ(Named("Transpose").size(), 1u);
  // The values of a name the new variables and n fills them: q stands in row two, where n is 0.
  EXPECT_EQ(fixtures::TextOfMember(Named("q")[0]), (std::vector<std::string>{"0"}));
}

// Text, number and integer variables made by the commands keep their values through a save
// and a reopen.
TEST_F(ReshapeMenuRuns, WhatTheCommandsMadeSurvivesSaveAndReopen) {
  // With two Y selected, both are split by b, which gives m:n beside m:a.
  SelectOnlyIcon(a_);
  SelectIconAsY(n_);
  SelectIconAsX(b_);
  Choose(204);
  SelectOnlyIcon(a_);
  SelectIconAsX(n_);
  Choose(202);
  SelectOnlyIcon(a_);
  SelectIconAsX(n_);
  Choose(205);
  ASSERT_FALSE(ErrorPending());
  ASSERT_TRUE(SaveAsAndReopenForTest(folder_.PathOf("reshaped.kvl")));

  ASSERT_EQ(Named("m:a").size(), 1u);
  EXPECT_EQ(fixtures::TextOfMember(Named("m:a")[0]), (std::vector<std::string>{"p", "r"}));
  ASSERT_EQ(Named("m:n").size(), 1u);
  EXPECT_EQ(fixtures::TextOfMember(Named("m:n")[0]), (std::vector<std::string>{"2", "1"}));
  ASSERT_EQ(Named("a:n").size(), 1u);
  EXPECT_EQ(fixtures::TextOfMember(Named("a:n")[0]), (std::vector<std::string>{"p", "p", "r"}));
  ASSERT_EQ(Named("Transpose").size(), 1u);
  // The one X variable gives Transpose a single row, and Variables holds that variable's name.
  EXPECT_EQ(
      fixtures::TextOfMember(fixtures::MemberNamedForTest(Named("Transpose")[0], "Variables")),
      (std::vector<std::string>{"n"}));
  EXPECT_EQ(fixtures::TextOfMember(Named("r")[0]), (std::vector<std::string>{"1"}));
}

}  // namespace
}  // namespace korvel
