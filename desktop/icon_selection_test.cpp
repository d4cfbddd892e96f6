#include "desktop/icon_selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "foundation/error_state.h"
#include "store/cell_space_passes.h"
#include "store/property_table.h"
#include "desktop/desktop_roles.h"
#include "desktop/locate_commands.h"
#include "desktop/locate_requests.h"
#include "desktop/result_popup_items.h"
#include "desktop/syntax_error_dialogs.h"
#include "foundation/task_levels.h"
#include "platform/event_queue.h"
#include "platform/shell_state.h"
#include "platform/window_records.h"
#include "testing/update_passes_for_test.h"
#include "store/front_window.h"
#include "platform/window_opening.h"
#include "platform/window_closing.h"
#include "store/document.h"
#include "store/current_window.h"
#include "store/id_lists.h"
#include "store/property_keys.h"
#include "store/role_slots.h"
#include "testing/counted_text.h"
#include "testing/window_manager_for_test.h"
#include "testing/window_records_for_test.h"

namespace korvel {
namespace {

class IconSelection : public WindowManagerTest {
 protected:
  void SetUp() override {
    WindowManagerTest::SetUp();
    SetDocumentOpen(true);
  }
  void TearDown() override {
    SetDocumentOpen(false);
    WindowManagerTest::TearDown();
  }
  static void Modifiers(bool shift, bool control) {
    MutableEventModifiers().xModifier = shift;
    MutableEventModifiers().yModifier = control;
  }
};

TEST_F(IconSelection, RolesChangeInPlaceAndDeselectingKeepsTheOpenLook) {
  const CellId a = NamedObjectForTest("a");
  const CellId b = NamedObjectForTest("b");
  const CellId c = NamedObjectForTest("c");
  SetIconFlags(b, kIconOpenLookBit, 0);
  SelectIconAsY(a);
  SelectIconAsY(b);
  SelectIconAsX(c);
  EXPECT_EQ(SelectedIcons(), (std::vector<CellId>{a, b, c}));
  EXPECT_EQ(GetIconFlags(b), kIconOpenLookBit | kIconSelectedBit | kIconYRoleBit);

  SelectIconAsX(a);  // a Y icon turned into an X keeps its place
  EXPECT_EQ(SelectedIcons(), (std::vector<CellId>{a, b, c}));
  EXPECT_EQ(GetIconFlags(a), kIconSelectedBit | kIconXRoleBit);

  DeselectIcon(b);
  EXPECT_EQ(SelectedIcons(), (std::vector<CellId>{a, c}));
  EXPECT_EQ(GetIconFlags(b), kIconOpenLookBit);

  DeselectAllIcons();
  EXPECT_EQ(CountSelectedIcons(), 0);
  EXPECT_EQ(GetIconFlags(a), 0);
  EXPECT_FALSE(HasRuntimeAttribute(a, kIconStateValueAttribute));  // a word of 0 is removed
}

TEST_F(IconSelection, TransferPassesTheRoleOrDeselectsTheSecond) {
  const CellId from = NamedObjectForTest("from");
  const CellId to = NamedObjectForTest("to");
  const CellId other = NamedObjectForTest("other");
  SelectIconAsX(from);
  TransferIconSelection(from, to);
  EXPECT_EQ(SelectedIcons(), std::vector<CellId>{to});
  EXPECT_EQ(GetIconFlags(to), kIconSelectedBit | kIconXRoleBit);
  EXPECT_EQ(GetIconFlags(from), 0);

  TransferIconSelection(other, to);  // other is not selected: to is deselected
  EXPECT_EQ(CountSelectedIcons(), 0);
}

std::vector<CellId> walked;

TEST_F(IconSelection, ApplyAfterDeselectWalksACopyOfTheSelection) {
  const CellId a = NamedObjectForTest("a");
  const CellId b = NamedObjectForTest("b");
  SelectIconAsY(a);
  SelectIconAsY(b);
  walked.clear();
  ApplyToEachSelectedAfterDeselect([](CellId object) {
    walked.push_back(object);
    EXPECT_EQ(GetIconFlags(object) & kIconSelectedBit, 0);
    SelectIconAsX(object);  // the routine may select, as the walkers do
  });
  EXPECT_EQ(walked, (std::vector<CellId>{a, b}));
  EXPECT_EQ(SelectedIcons(), (std::vector<CellId>{a, b}));
}

// The click rule by the event's modifiers: none selects the icon alone as Y; Control adds a
// Y; Shift adds an X, or turns a Y into an X in its place; both deselect.
TEST_F(IconSelection, AClickSelectsByTheModifiers) {
  const CellId a = NamedObjectForTest("a");
  const CellId b = NamedObjectForTest("b");
  const CellId c = NamedObjectForTest("c");
  struct Step {
    CellId icon;
    bool shift, control;
    std::vector<CellId> selected;
    uint16_t roleOfIcon;  // bits 0-2 of the clicked icon afterwards
  };
  const Step steps[] = {
      {a, false, false, {a}, kIconSelectedBit | kIconYRoleBit},
      {b, false, true, {a, b}, kIconSelectedBit | kIconYRoleBit},
      {c, true, false, {a, b, c}, kIconSelectedBit | kIconXRoleBit},
      {a, true, false, {a, b, c}, kIconSelectedBit | kIconXRoleBit},
      {b, true, true, {a, c}, 0},
      {c, false, false, {c}, kIconSelectedBit | kIconYRoleBit},
  };
  for (const Step& step : steps) {
    Modifiers(step.shift, step.control);
    ClickSelectIcon(step.icon);
    EXPECT_EQ(SelectedIcons(), step.selected);
    EXPECT_EQ(GetIconFlags(step.icon) & 7, step.roleOfIcon);
  }
  Modifiers(false, false);
  CellId single = kNoCell;
  EXPECT_TRUE(GetSingleSelectedIcon(&single));
  EXPECT_EQ(single, c);
  SelectIconAsX(a);
  EXPECT_FALSE(RequireSingleSelectedIcon(&single));
}

// Without a document nothing is deselected.
TEST_F(IconSelection, DeselectingAllWaitsForADocument) {
  const CellId a = NamedObjectForTest("a");
  SelectIconAsY(a);
  SetDocumentOpen(false);
  DeselectAllIcons();
  EXPECT_EQ(CountSelectedIcons(), 1);
  SetDocumentOpen(true);
  DeselectAllIcons();
  EXPECT_EQ(CountSelectedIcons(), 0);
}

std::vector<CellId> visited;

// Forward in selection order; backward from the last, deselecting what the routine refuses;
// both stop on a pending error.
TEST_F(IconSelection, TheWalksGoInOrderAndStopOnAnError) {
  const CellId a = NamedObjectForTest("a");
  const CellId b = NamedObjectForTest("b");
  const CellId c = NamedObjectForTest("c");
  SelectIconAsY(a);
  SelectIconAsX(b);
  SelectIconAsY(c);
  visited.clear();
  ForEachSelectedIcon([](CellId icon) { visited.push_back(icon); });
  EXPECT_EQ(visited, (std::vector<CellId>{a, b, c}));
  visited.clear();
  ForEachSelectedIconBackward([](CellId icon) -> bool {
    visited.push_back(icon);
    return (GetIconFlags(icon) & kIconYRoleBit) != 0;
  });
  EXPECT_EQ(visited, (std::vector<CellId>{c, b, a}));
  EXPECT_EQ(SelectedIcons(), (std::vector<CellId>{a, c}));
  visited.clear();
  ForEachSelectedIcon([](CellId icon) {
    visited.push_back(icon);
    PostError(700);
  });
  EXPECT_EQ(visited, std::vector<CellId>{a});
  ClearError();
}

// One locate request per selected icon, in selection order; Select Only asks for its icon;
// Locate Users locates what its walk selected.
TEST_F(IconSelection, LocatingPostsOneRequestPerSelectedIcon) {
  RecordedLocateRequests requests;
  const CellId a = NamedObjectForTest("a");
  const CellId b = NamedObjectForTest("b");
  SelectIconAsY(a);
  SelectIconAsX(b);
  LocateSelectedIcons();
  EXPECT_EQ(requests.Objects(), (std::vector<CellId>{a, b}));
  requests.Clear();
  SelectOnlyIcon(b);
  EXPECT_EQ(requests.Objects(), std::vector<CellId>{b});
  EXPECT_EQ(SelectedIcons(), std::vector<CellId>{b});
  requests.Clear();
  SelectOnlyIcon(kNoCell);
  EXPECT_TRUE(requests.Objects().empty());
  EXPECT_EQ(CountSelectedIcons(), 0);
  requests.Clear();
  SelectIconAsY(a);
  PostError(700);
  LocateSelectedIcons();
  EXPECT_TRUE(requests.Objects().empty());
  ClearError();
  LocateUsersCommand();  // a has no users: nothing is left to locate
  EXPECT_TRUE(requests.Objects().empty());
}

// Unrecorded, each request is a kind-0 record of the event queue holding the object, the last
// posted first.
TEST_F(IconSelection, ALocateRequestIsAQueuedEventOfKindZero) {
  const CellId a = NamedObjectForTest("a");
  const CellId b = NamedObjectForTest("b");
  DropAllQueuedEvents();
  SelectIconAsY(a);
  SelectIconAsX(b);
  LocateSelectedIcons();
  ASSERT_EQ(QueuedEventCount(), 2);
  EXPECT_EQ(ReadEventRecord(GetEventQueueState().queueHead).kind,
            static_cast<int16_t>(QueuedEventKind::Locate));
  EXPECT_EQ(HeadEventValue(), b);
  DropQueuedEvent();
  EXPECT_EQ(HeadEventValue(), a);
  DropAllQueuedEvents();
}

// A changed flag word marks the holder's window for the icon pass and, when the role code
// changed, shows it in the object's window and its contents' windows; the same word twice
// marks nothing and posts no level.
TEST_F(IconSelection, AChangedWordReachesTheWindowsThatShowIt) {
  const CellId folder = NamedObjectForTest("folder", 11);
  const CellId icon = NamedObjectForTest("icon", 22);
  const CellId content = NamedObjectForTest("content", 22);
  ASSERT_TRUE(SetProperty(icon, -2, folder));
  ASSERT_TRUE(AddIdToProperty(icon, -38, content));
  const WindowRecordId folderRecord = OpenWindowRecordForTest(folder);
  const WindowRecordId iconRecord = OpenWindowRecordForTest(icon, PixelRect{100, 100, 150, 200});
  const WindowRecordId contentRecord =
      OpenWindowRecordForTest(content, PixelRect{200, 100, 250, 200});
  for (WindowRecordId record : {folderRecord, iconRecord, contentRecord}) {
    MutableWindowRecordOf(record)->dirty = 0;
  }
  SelectIconAsX(icon);
  EXPECT_NE(WindowRecordOf(folderRecord)->dirty & kDirtyRelayout, 0);
  EXPECT_EQ(WindowRecordOf(iconRecord)->selectionMark, 2);
  EXPECT_EQ(WindowRecordOf(contentRecord)->selectionMark, 2);
  SelectIconAsY(icon);
  EXPECT_EQ(WindowRecordOf(iconRecord)->selectionMark, 1);

  for (WindowRecordId record : {folderRecord, iconRecord, contentRecord}) {
    MutableWindowRecordOf(record)->dirty = 0;
  }
  RestoreFreshTaskStateForTest();
  const uint16_t word = GetIconFlags(icon);
  SetIconFlags(icon, word, word);
  SelectIconAsY(icon);  // already so
  for (WindowRecordId record : {folderRecord, iconRecord, contentRecord}) {
    EXPECT_EQ(WindowRecordOf(record)->dirty, 0);
  }
  EXPECT_TRUE(NoTaskPending());
}

// Locate Icons Named selects every object of the name as Y, whatever was selected before, and
// asks for each to be revealed.
TEST_F(IconSelection, LocatingIconsByNameSelectsEachAndLocatesThem) {
  RecordedLocateRequests requests;
  const CellId other = NamedObjectForTest("weight");
  const CellId first = NamedObjectForTest("Height");
  const CellId second = NamedObjectForTest("height");
  SelectIconAsX(other);
  LocateIconsNamed(fixtures::Counted("HEIGHT"));
  std::vector<CellId> selected = SelectedIcons();
  std::sort(selected.begin(), selected.end());
  EXPECT_EQ(selected, (std::vector<CellId>{first, second}));
  EXPECT_EQ(GetIconFlags(first) & 7, kIconSelectedBit | kIconYRoleBit);
  std::vector<CellId> located = requests.Objects();
  std::sort(located.begin(), located.end());
  EXPECT_EQ(located, (std::vector<CellId>{first, second}));
}

// The popup's "Locate Icon" selects the window's object alone and locates it; "Make Main
// View" makes the window its container's main view.
TEST_F(IconSelection, ThePopupItemsActOnTheWindowsObject) {
  RecordedLocateRequests requests;
  const CellId container = NamedObjectForTest("container", 20);
  const CellId view = NamedObjectForTest("view", 22);
  ASSERT_TRUE(SetProperty(view, kContainerKey, container));
  ASSERT_TRUE(AddIdToProperty(container, -38, view));
  OpenWindowRecordForTest(view);
  EnterWindowPort(view);
  LocateIconCommand();
  EXPECT_EQ(requests.Objects(), std::vector<CellId>{view});
  EXPECT_EQ(SelectedIcons(), std::vector<CellId>{view});
  MakeMainViewCommand();
  EXPECT_EQ(GetPropertyOr(container, kBoundObjectKey, kNoCell), view);
  LeaveWindowPort();
}

// Clearing takes the selection and the selector together; marking the arguments then
// selects the current plot's Y argument as Y and its X argument as X, and nothing else.
TEST_F(IconSelection, ClearingTakesTheSelectorAndMarkingSelectsTheWindowsArguments) {
  const CellId y = NamedObjectForTest("y");
  const CellId x = NamedObjectForTest("x");
  const CellId earlier = NamedObjectForTest("earlier");
  const CellId selector = NamedObjectForTest("selector");
  const CellId plot = NamedObjectForTest("plot", 22);
  ASSERT_TRUE(SetProperty(plot, kFirstArgumentKey, y));
  ASSERT_TRUE(SetProperty(plot, kSecondArgumentKey, x));
  SelectIconAsY(earlier);
  SetRoleObject(kSelectorRole, selector);
  ClearIconSelectionAndSelector();
  EXPECT_EQ(CountSelectedIcons(), 0);
  EXPECT_FALSE(IsRoleObject(kSelectorRole, selector));

  SelectIconAsX(earlier);
  SetRoleObject(kSelectorRole, selector);
  OpenWindowRecordForTest(plot);
  EnterWindowPort(plot);
  ClearSelectionThenMarkArguments();
  LeaveWindowPort();
  std::vector<CellId> selected = SelectedIcons();
  std::sort(selected.begin(), selected.end());
  std::vector<CellId> expected{y, x};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(selected, expected);
  EXPECT_EQ(GetIconFlags(y) & 7, kIconSelectedBit | kIconYRoleBit);
  EXPECT_EQ(GetIconFlags(x) & 7, kIconSelectedBit | kIconXRoleBit);
  EXPECT_EQ(GetIconFlags(earlier) & 7, 0);
  EXPECT_FALSE(IsRoleObject(kSelectorRole, selector));
}

// An icon looks open while the window that opening it opens is: its main view's, or its own
// when it has none. A view that is not the main view leaves the icon alone, and making a
// view the main view takes the look from that view's window.
TEST_F(IconSelection, AnIconLooksOpenWhileItsMainViewsWindowIs) {
  OpenDesktopForTest();
  const auto looksOpen = [](CellId icon) { return (GetIconFlags(icon) & kIconOpenLookBit) != 0; };
  const auto closed = [](const char* name) {
    const CellId object = NamedObjectForTest(name, 22);
    SetSavedObjectViewRect(object, {40, 40, 140, 200});
    return object;
  };
  const CellId container = closed("container");
  const CellId view = closed("view");
  const CellId other = closed("other");
  for (CellId each : {view, other}) {
    ASSERT_TRUE(SetProperty(each, kContainerKey, container));
    ASSERT_TRUE(AddIdToProperty(container, -38, each));
  }
  SetMainView(container, view);
  EXPECT_FALSE(looksOpen(container));
  CellId icon = kNoCell;
  EXPECT_TRUE(GetIconOfView(view, &icon));
  EXPECT_EQ(icon, container);
  EXPECT_FALSE(GetIconOfView(other, &icon));

  OpenOrSelectObjectWindow(other, true);
  ASSERT_TRUE(RunUpdatePassesForTest());
  EXPECT_FALSE(looksOpen(container));
  OpenOrSelectObjectWindow(view, true);
  EXPECT_FALSE(looksOpen(container));  // not before the placement pass shows it
  ASSERT_TRUE(RunUpdatePassesForTest());
  EXPECT_TRUE(looksOpen(container));
  CloseObjectWindow(view);
  EXPECT_FALSE(looksOpen(container));
  SetMainView(container, other);
  EXPECT_TRUE(looksOpen(container));
  CloseObjectWindow(other);
  EXPECT_FALSE(looksOpen(container));

  const CellId lone = closed("lone");
  EXPECT_TRUE(GetIconOfView(lone, &icon));
  EXPECT_EQ(icon, lone);
  OpenOrSelectObjectWindow(lone, true);
  ASSERT_TRUE(RunUpdatePassesForTest());
  EXPECT_TRUE(looksOpen(lone));
  CloseObjectWindow(lone);
  EXPECT_FALSE(looksOpen(lone));
}

}  // namespace
}  // namespace korvel
