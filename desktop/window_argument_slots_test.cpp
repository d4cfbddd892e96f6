/*
 * Runs the slot operations on a real document under the headless platform. The fixture builds a
 * histogram object with one argument linked and one object using it, and makes it the current
 * window. The tests select icons, call an operation and compare the slot, the users lists at the
 * other end of the reference and the error or message state. The last test saves, reopens and
 * looks everything up afresh.
 */
#include "desktop/window_argument_slots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "desktop/command_arguments.h"
#include "desktop/desktop.h"
#include "desktop/desktop_roles.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_selection.h"
#include "desktop/trash.h"
#include "foundation/error_state.h"
#include "lang/formula_names.h"
#include "os/headless/headless.h"
#include "platform/error_alerts.h"
#include "platform/kind_switchboard.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/id_lists.h"
#include "store/object_kinds.h"
#include "store/object_references.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "store/window_update.h"
#include "testing/counted_text.h"
#include "testing/desktop_reach.h"
#include "testing/dialog_log.h"
#include "testing/document_for_test.h"
#include "testing/evaluation_trees.h"
#include "testing/object_store.h"
#include "testing/value_fixtures.h"

namespace korvel {
namespace {

// The fixture makes one object of this kind, which lets the last test pick the plot out of a
// variable's users after reopening.
constexpr uint16_t kHistogramKind = 23;

// Logged when a single-variable operation finds several variables selected.
const std::string kExactlyOneText =
    "The selected icons did not include or contain exactly one variable";

// How often the object's users list names the user.
int32_t TimesNamed(CellId object, CellId user) {
  // Counting, where a test for presence would do less, shows both a stale entry and a doubled one.
  // A user that holds the object in two places is named twice.
  const std::vector<int32_t> users = IdsInProperty(object, kUsersListKey);
  return static_cast<int32_t>(std::count(users.begin(), users.end(), user));
}

CellId Held(CellId object, PropertyKey key) {
  int32_t held = kNoCell;
  // A missing property reads as kNoCell, so an empty slot can be compared directly.
  return GetProperty(object, key, &held) ? held : kNoCell;
}

bool QueuedForDiscard(CellId object) {
  const TrashState& trash = GetTrashState();
  for (int32_t i = 0; i < trash.queueCount; ++i) {
    if (GetMemHandleLong(trash.discardQueue, i) == object) return true;
  }
  return false;
}

// Variables a to d share one relation and e lies in another, so e serves as the variable that
// relation checks must refuse. The plot starts with a as its first argument, which gives the
// attach test an old reference to replace.
class WindowArgumentSlots : public DocumentTestBase {
 protected:
  void SetUp() override {
    DocumentTestBase::SetUp();
    ASSERT_TRUE(NewDocument());
    ASSERT_TRUE(GetRoleObject(kRootFolderRole, &root_));
    relation_ = fixtures::RelationOf(3);
    for (const char* name : {"a", "b", "c", "d"}) {
      variables_[name] = Filed(fixtures::VariableOf(name, fixtures::NumbersOf({1, 2, 3}), relation_));
    }
    other_ = Filed(fixtures::VariableOf("e", fixtures::NumbersOf({1, 2}), fixtures::RelationOf(2)));
    plot_ = Filed(WindowObjectForTest(kHistogramKind, 56));
    ASSERT_TRUE(LinkReference(plot_, variables_["a"], kFirstArgumentKey));
    // A variable computed from the plot: one of its users.
    user_ = Filed(NamedObjectForTest("user", 25));
    ASSERT_TRUE(LinkReference(user_, plot_, kFirstArgumentKey));
    // Entering the plot's port makes it the target of the operations. The message log is cleared
    // last, so the tests see only their own messages.
    EnterWindowPort(plot_);
    os::Headless().ClearMessageBoxLog();
  }
  CellId Filed(CellId object) {
    MoveObjectToFolder(object, root_);
    return object;
  }
  // The old selection is dropped first, so nothing carries over between steps. Icons are selected
  // in the order given, which the list tests depend on.
  static void Select(std::initializer_list<CellId> icons) {
    DeselectAllIcons();
    for (const CellId icon : icons) SelectIconAsY(icon);
  }
  static std::vector<std::string> MessageTexts() {
    std::vector<std::string> texts;
    for (const auto& record : os::Headless().MessageBoxLog()) texts.push_back(record.text);
    return texts;
  }
  CellId V(const char* name) { return variables_[name]; }

  CellId root_ = kNoCell;
  CellId relation_ = kNoCell;
  std::map<std::string, CellId> variables_;
  CellId other_ = kNoCell;
  CellId plot_ = kNoCell;
  CellId user_ = kNoCell;
};

// A dropped variable replaces the slot's old one, whose users list forgets the plot; two
// selected variables, or one that uses the plot, change nothing.
TEST_F(WindowArgumentSlots, AttachTakesOnlyASingleVariableThatDoesNotUseTheTarget) {
  Select({V("b")});
  EXPECT_TRUE(AttachSelectedToYSlot());
  EXPECT_EQ(Held(plot_, kFirstArgumentKey), V("b"));
  EXPECT_EQ(TimesNamed(V("b"), plot_), 1);
  EXPECT_EQ(TimesNamed(V("a"), plot_), 0);
  // State 2 means that an update has been requested.
  EXPECT_EQ(GetWindowUpdateState(), 2);

  Select({V("c"), V("d")});
  EXPECT_FALSE(AttachSelectedToXSlot());
  // Comparing the whole log also proves that the message appeared just once.
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{kExactlyOneText});
  EXPECT_EQ(Held(plot_, kSecondArgumentKey), kNoCell);

  Select({user_});
  EXPECT_FALSE(AttachSelectedToYSlot());
  EXPECT_EQ(Held(plot_, kFirstArgumentKey), V("b"));
  EXPECT_EQ(TimesNamed(plot_, user_), 1);
  // Refusing a user of the plot is silent, unlike the refusal of two variables above.
  EXPECT_FALSE(ErrorPending());
}

// The window selector must share the plot's relation; clearing a selector used nowhere else
// sends it to the orphan check.
TEST_F(WindowArgumentSlots, TheWindowSelectorStaysInTheTargetsRelation) {
  Select({other_});
  EXPECT_FALSE(AssignSelectedAsWindowSelector());
  EXPECT_EQ(GetErrorState().errorCode, 746);
  EXPECT_EQ(Held(plot_, kSelectorKey), kNoCell);
  // Emptied first, so the last alert can come only from the pending 746 reported on the next line.
  ClearAlertLogs();
  ReportErrorTask();
  EXPECT_EQ(LastAlertText(), "I couldn't add that argument because it is in a different relation.");
  ClearLastErrorCode();

  Select({V("d")});
  EXPECT_TRUE(AssignSelectedAsWindowSelector());
  EXPECT_EQ(Held(plot_, kSelectorKey), V("d"));
  ClearSlot(kSelectorKey);
  EXPECT_EQ(Held(plot_, kSelectorKey), kNoCell);
  EXPECT_EQ(TimesNamed(V("d"), plot_), 0);
  EXPECT_TRUE(QueuedForDiscard(V("d")));
}

// Add Dimensions appends the selected variables of the plot's relation (746 for the first
// of another) and never the plot's own users; the marks are gone afterwards.
TEST_F(WindowArgumentSlots, AddDimensionsAppendsVariablesOfTheTargetsRelation) {
  Select({V("b"), other_, V("c")});
  EXPECT_TRUE(AddSelectedToList(kFirstListKey));
  // c shares the plot's relation yet is absent: the 746 raised for the variable selected before it
  // ends the additions. The call still answered true because b had gone in.
  EXPECT_EQ(IdsInProperty(plot_, kFirstListKey), std::vector<int32_t>{V("b")});
  EXPECT_EQ(GetErrorState().errorCode, 746);
  // The pending error is removed so that the next addition starts without one.
  ClearError();
  EXPECT_FALSE(IsMarkedInProgress(plot_));
  EXPECT_FALSE(IsMarkedInProgress(user_));

  // The plot's user comes first here to show that skipping it, unlike a 746, lets the run go on to
  // c.
  Select({user_, V("c")});
  AddDimensions();
  EXPECT_EQ(IdsInProperty(plot_, kFirstListKey), (std::vector<int32_t>{V("b"), V("c")}));
  EXPECT_EQ(TimesNamed(plot_, user_), 1);
  EXPECT_FALSE(IsMarkedInProgress(plot_));
  EXPECT_FALSE(IsMarkedInProgress(user_));

  Select({user_});
  EXPECT_FALSE(AddSelectedToList(kSecondListKey));
  // An addition that appends nothing must not leave an empty list property behind.
  EXPECT_FALSE(HasProperty(plot_, kSecondListKey));
  EXPECT_FALSE(IsMarkedInProgress(plot_));
  EXPECT_FALSE(ErrorPending());
}

// An index from a click outside the list changes nothing, and asks nothing.
TEST_F(WindowArgumentSlots, AnIndexOutsideTheListChangesNothing) {
  ASSERT_TRUE(AppendToFirstList(plot_, V("b")));
  ASSERT_TRUE(AppendToFirstList(plot_, V("c")));
  const std::vector<int32_t> before = IdsInProperty(plot_, kFirstListKey);
  // The list holds two elements, so 2 is the first index past its end. The value 1 << 30 times
  // four bytes no longer fits in 32 bits, so it would catch a bounds check made on a scaled
  // offset.
  for (const int32_t index : {-1, 2, 5, 1 << 30}) {
    Select({V("d")});
    EXPECT_FALSE(DropSelectedIconIntoListSlot(index, kFirstListKey)) << index;
    RemoveListElement(index, kFirstListKey);
    EXPECT_EQ(IdsInProperty(plot_, kFirstListKey), before) << index;
    EXPECT_FALSE(HasProperty(plot_, kSecondListKey)) << index;
  }
  // No message appears although the drops were refused, since the index is rejected before the
  // selection is looked at.
  EXPECT_TRUE(MessageTexts().empty());
  EXPECT_EQ(TimesNamed(V("d"), plot_), 0);
  Select({V("d")});
  EXPECT_TRUE(DropSelectedIconIntoListSlot(1, kFirstListKey));
  EXPECT_EQ(IdsInProperty(plot_, kFirstListKey), (std::vector<int32_t>{V("b"), V("d")}));
  EXPECT_EQ(TimesNamed(V("c"), plot_), 0);
  // The list is b, d at this point; removing index 0 moves d down to the front.
  RemoveListElement(0, kFirstListKey);
  EXPECT_EQ(IdsInProperty(plot_, kFirstListKey), std::vector<int32_t>{V("d")});
  EXPECT_EQ(TimesNamed(V("b"), plot_), 0);
}

// The object of the kind named so among those the desktop reaches, -1 when none or several
// are.
CellId Reached(const std::string& name, uint16_t kind = 25) {
  CellId found = kNoCell;
  for (const CellId object : ObjectsReachedFromDesktop()) {
    if (WindowKindOfObject(object) != kind || NameOfObjectForTest(object) != name) continue;
    // A second match counts as a failure, so an object duplicated by saving and reopening is
    // noticed instead of one copy being picked.
    if (found != kNoCell) return kNoCell;
    found = object;
  }
  return found;
}

// The roles, the selector button and every slot after attach, clear, add and remove come
// back from the file; each referenced variable's users list names the plot once.
TEST_F(WindowArgumentSlots, SlotsAndRolesSurviveSaveAndReopen) {
  Select({V("b")});
  ASSERT_TRUE(AttachSelectedToXSlot());
  Select({V("c")});
  ASSERT_TRUE(AttachSelectedToGroupSlot());
  // c leaves the group slot here, so its one remaining reference comes from the list filled below.
  ClearSlot(kGroupOrWeightKey);
  Select({V("d")});
  ASSERT_TRUE(AssignSelectedAsWindowSelector());
  Select({V("a"), V("b"), V("c")});
  ASSERT_TRUE(AddSelectedToList(kSecondListKey));
  // The list goes from a, b, c to a, c. b is still the second argument, so its users list must
  // name the plot once, not twice.
  RemoveListElement(1, kSecondListKey);
  CellId results = kNoCell;
  ASSERT_TRUE(MakeFolder(fixtures::Counted("log"), &results));
  MoveObjectToFolder(results, root_);
  SetRoleObject(kResultsFolderRole, results);
  // c takes the group role and a the selector role. These belong to the desktop, apart from the
  // plot's own slots, and are checked separately after reopening.
  SelectOnlyIcon(V("c"));
  GroupAssignCommand();
  SelectOnlyIcon(V("a"));
  SelectorAssignCommand();  // gathers arguments: the group button goes off
  ASSERT_FALSE(GetDesktopState().groupButton);
  GroupButtonOnCommand();
  ASSERT_TRUE(GetDesktopState().selectorButton && GetDesktopState().groupButton);
  LeaveWindowPort();
  ASSERT_FALSE(ErrorPending()) << GetErrorState().errorCode;

  ASSERT_TRUE(SaveAsAndReopenForTest(folder_.PathOf("slots.kvl"))) << GetErrorState().errorCode;
  // Cell ids from before the save are not reused. Variables are found again by name and kind, and
  // the plot through the users list of a.
  const CellId a = Reached("a");
  ASSERT_NE(a, kNoCell);
  CellId plot = kNoCell;
  for (const int32_t user : IdsInProperty(a, kUsersListKey)) {
    if (WindowKindOfObject(user) == kHistogramKind) plot = user;
  }
  const CellId b = Reached("b");
  const CellId c = Reached("c");
  const CellId d = Reached("d");
  ASSERT_NE(plot, kNoCell);
  EXPECT_EQ(Held(plot, kFirstArgumentKey), a);
  EXPECT_EQ(Held(plot, kSecondArgumentKey), b);
  EXPECT_EQ(Held(plot, kSelectorKey), d);
  EXPECT_FALSE(HasProperty(plot, kGroupOrWeightKey));
  EXPECT_EQ(IdsInProperty(plot, kSecondListKey), (std::vector<int32_t>{a, c}));
  EXPECT_EQ(TimesNamed(a, plot), 2);  // the first argument and the list
  EXPECT_EQ(TimesNamed(b, plot), 1);
  EXPECT_EQ(TimesNamed(c, plot), 1);
  EXPECT_EQ(TimesNamed(d, plot), 1);
  EXPECT_TRUE(IsRoleObject(kSelectorRole, a));
  EXPECT_TRUE(IsRoleObject(kGroupRole, c));
  // The kind is passed because Reached looks for variables, kind 25, by default.
  EXPECT_TRUE(IsRoleObject(kResultsFolderRole, Reached("log", kFolderKind)));
  EXPECT_TRUE(GetDesktopState().selectorButton);
  // Both buttons were on when the document was saved, but only the selector button comes back on.
  EXPECT_FALSE(GetDesktopState().groupButton);
}

}  // namespace
}  // namespace korvel
