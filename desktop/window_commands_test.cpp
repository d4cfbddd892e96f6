#include "desktop/window_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/deferred_refresh.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_selection.h"
#include "desktop/window_popups.h"
#include "foundation/error_state.h"
#include "foundation/task_levels.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "platform/event_queue.h"
#include "platform/shell_state.h"
#include "platform/window_operations.h"
#include "platform/window_records.h"
#include "store/block_content.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/id_lists.h"
#include "store/object_names.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "store/window_update.h"
#include "testing/counted_text.h"
#include "testing/document_for_test.h"
#include "testing/object_store.h"
#include "testing/window_records_for_test.h"

namespace korvel {
namespace {

constexpr uint16_t kTestComputedKind = 29;  // a kind with an update state, not built yet
constexpr TaskLevel kRefreshLevel = 12;

std::vector<CellId> recomputed;
CellId preemptAfter = kNoCell;

// The kind's recompute: the window is noted and is up to date; after the named window a
// message arrives.
void RecomputeForTest() {
  recomputed.push_back(GetCurrentWindow());
  SetWindowUpdateState(kWindowUpToDate);
  if (GetCurrentWindow() == preemptAfter) PostTask(22);
}

class WindowCommands : public DocumentTestBase {
 protected:
  void SetUp() override {
    DocumentTestBase::SetUp();
    ASSERT_TRUE(NewDocument());
    recomputed.clear();
    preemptAfter = kNoCell;
    WindowKindRoutines().operations.recompute.Fill(kTestComputedKind, RecomputeForTest);
  }
  void TearDown() override {
    MutableEventModifiers() = EventModifiers{};
    DocumentTestBase::TearDown();
  }
  // An open window of the kind at the rect; the last opened is in front.
  static CellId Window(uint16_t kind, const PixelRect& rect = kTestWindowRect) {
    const CellId window = WindowObjectForTest(kind, 32);
    // The cells a state block may name past its head: none.
    int32_t block = kNoBlock;
    EXPECT_TRUE(GetProperty(window, kWindowStateKey, &block));
    for (int32_t index = 4; index < 8; ++index) EXPECT_TRUE(WriteBlockLong(block, index, -1));
    EXPECT_NE(OpenWindowRecordForTest(window, rect), kNoWindowRecord);
    return window;
  }
  static int16_t TopOf(CellId window) {
    WindowRecordId record = kNoWindowRecord;
    EXPECT_TRUE(GetObjectWindowRecord(window, &record));
    return WindowRecordOf(record)->rect.top;
  }
};

// Windows asked to update are recomputed front to back at level 12; a message that arrives
// meanwhile leaves the rest for the next turn, with the level still set.
TEST_F(WindowCommands, TheDeferredRefreshRunsFrontToBackAndYields) {
  const CellId back = Window(kTestComputedKind);
  const CellId middle = Window(kTestComputedKind);
  const CellId untouched = Window(kTestComputedKind);
  const CellId front = Window(kTestComputedKind);
  ClearTask(kRefreshLevel);
  for (CellId window : {back, middle, front}) RunInObjectWindow(window, RequestWindowUpdate);
  EXPECT_TRUE(TaskIsPending(kRefreshLevel));
  // The redraws the requests asked for are not this test's.
  for (TaskLevel level = kRefreshLevel + 1; level < kTaskLevelCount; ++level) ClearTask(level);
  preemptAfter = middle;
  EXPECT_TRUE(RunTaskNow(kRefreshLevel));
  EXPECT_EQ(recomputed, (std::vector<CellId>{front, middle}));
  EXPECT_TRUE(TaskIsPending(kRefreshLevel));
  ClearTask(22);
  EXPECT_TRUE(RunTaskNow(kRefreshLevel));
  EXPECT_EQ(recomputed, (std::vector<CellId>{front, middle, back}));
  EXPECT_FALSE(TaskIsPending(kRefreshLevel));
  EXPECT_FALSE(GetDeferredRefreshState().requested);
  EXPECT_FALSE(IsUpdateRequested(untouched));
}

// While an editor holds the refresh, a request waits: the level is not posted, and a run
// recomputes nothing; the release posts it and the window is recomputed then.
TEST_F(WindowCommands, AHeldRefreshRunsOnRelease) {
  const CellId window = Window(kTestComputedKind);
  ClearTask(kRefreshLevel);
  HoldWindowRefresh();
  RunInObjectWindow(window, RequestWindowUpdate);
  EXPECT_FALSE(TaskIsPending(kRefreshLevel));
  PostTask(kRefreshLevel);
  EXPECT_TRUE(RunTaskNow(kRefreshLevel));
  EXPECT_FALSE(TaskIsPending(kRefreshLevel));
  EXPECT_TRUE(recomputed.empty());
  EXPECT_TRUE(GetDeferredRefreshState().requested);
  ReleaseWindowRefresh();
  EXPECT_TRUE(TaskIsPending(kRefreshLevel));
  EXPECT_TRUE(RunTaskNow(kRefreshLevel));
  EXPECT_EQ(recomputed, std::vector<CellId>{window});
  EXPECT_FALSE(TaskIsPending(kRefreshLevel));
}

// Which kinds each Close All command closes, against the menu's own list.
TEST_F(WindowCommands, CloseAllClosesTheKindsOfItsCommand) {
  const std::vector<uint16_t> displays = {18, 19, 20, 22, 23, 24, 26, 27, 29, 31};
  for (uint16_t kind = 0; kind < 36; ++kind) {
    const bool display = std::find(displays.begin(), displays.end(), kind) != displays.end();
    EXPECT_EQ(CloseAllClosesKind(1313, kind), display) << kind;
    EXPECT_EQ(CloseAllClosesKind(1314, kind), kind == 15 || kind == 25) << kind;
    EXPECT_EQ(CloseAllClosesKind(1315, kind), kind == 11) << kind;
    EXPECT_TRUE(CloseAllClosesKind(1316, kind)) << kind;
  }
}

// Close All > Variables leaves a formula window of kind 14 open.
TEST_F(WindowCommands, CloseAllVariablesLeavesOtherFormulaWindowsOpen) {
  const CellId formula14 = Window(14);
  const CellId formula15 = Window(15);
  const CellId variable = Window(25);
  const CellId plot = Window(22);
  CloseAllVariables();
  EXPECT_FALSE(ErrorPending()) << GetErrorState().errorCode;
  EXPECT_TRUE(ObjectHasWindow(formula14));
  EXPECT_FALSE(ObjectHasWindow(formula15));
  EXPECT_FALSE(ObjectHasWindow(variable));
  EXPECT_TRUE(ObjectHasWindow(plot));
  CloseAllDisplays();
  EXPECT_FALSE(ObjectHasWindow(plot));
  EXPECT_TRUE(ObjectHasWindow(formula14));
}

// With Shift held, Data > Close closes the windows of the selected icons and leaves the
// front window, whose icon is not selected, open; without it the front window closes.
TEST_F(WindowCommands, CloseWithShiftClosesTheSelectedIconsWindows) {
  const CellId selected = Window(22);
  const CellId front = WindowObjectForTest(23, 32);
  ASSERT_NE(OpenFrontWindowForTest(front), kNoWindowRecord);
  SelectIconAsY(selected);
  MutableEventModifiers().xModifier = true;
  CloseCommand();
  EXPECT_FALSE(ObjectHasWindow(selected));
  EXPECT_TRUE(ObjectHasWindow(front));
  MutableEventModifiers().xModifier = false;
  CloseCommand();
  EXPECT_FALSE(ObjectHasWindow(front));
  EXPECT_FALSE(ErrorPending()) << GetErrorState().errorCode;
}

// Align Editing Windows: a variable window with top 80 goes to 111, one at 200 to 201, one
// at 40 stays, each keeping its left edge; other kinds do not move.
TEST_F(WindowCommands, AlignEditingWindowsSetsTheTopsByRow) {
  struct Case {
    int32_t top;
    int32_t aligned;
  };
  for (const Case& c : {Case{40, 40}, Case{75, 40}, Case{76, 111}, Case{80, 111},
                        Case{150, 111}, Case{151, 201}, Case{200, 201}, Case{-20, 40}}) {
    EXPECT_EQ(AlignedEditingTop(c.top), c.aligned) << c.top;
  }
  const CellId at80 = Window(25, PixelRect{80, 70, 180, 270});
  const CellId at200 = Window(25, PixelRect{200, 90, 300, 290});
  const CellId at40 = Window(25, PixelRect{40, 110, 140, 310});
  const CellId plot = Window(22, PixelRect{80, 130, 180, 330});
  AlignEditingWindows();
  EXPECT_EQ(TopOf(at80), 111);
  EXPECT_EQ(TopOf(at200), 201);
  EXPECT_EQ(TopOf(at40), 40);
  EXPECT_EQ(TopOf(plot), 80);
  WindowRecordId record = kNoWindowRecord;
  ASSERT_TRUE(GetObjectWindowRecord(at80, &record));
  EXPECT_EQ(WindowRecordOf(record)->rect.left, 70);
}

std::vector<std::string> PopupTexts(const os::PopupRecord& record) {
  std::vector<std::string> texts;
  for (const os::MenuItem& item : record.popup.menus.front().items) texts.push_back(item.text);
  return texts;
}

// The title popup renames the window's object through the prompt; its slide item shows only
// while a slide show runs. The close-box popup offers Close, Close All and Throw away.
TEST_F(WindowCommands, ThePopupsOfferTheirItems) {
  const CellId window = NamedObjectForTest("before", 22);
  ASSERT_NE(OpenWindowRecordForTest(window), kNoWindowRecord);
  os::Headless().ScriptPopupAnswer({1});
  os::Headless().Dialogs().Script(kTextPromptTemplate,
                                  {os::DialogAction::Type(5, "after"), os::DialogAction::Enter()});
  RunInObjectWindow(window, RunTitlePopup);
  ASSERT_FALSE(os::Headless().PopupLog().empty());
  EXPECT_EQ(PopupTexts(os::Headless().PopupLog().back()),
            std::vector<std::string>{"Rename Window"});
  const os::DialogRunRecord* prompt = os::Headless().Dialogs().LastRun(kTextPromptTemplate);
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->snapshots.front().Item(3).text, "Please enter the new window name.");
  EXPECT_EQ(prompt->snapshots.front().Item(5).text, "before");
  EXPECT_EQ(NameOfObjectForTest(window), "after");

  SetRoleObject(kCurrentSlideRole, NamedObjectForTest("slide", 20));
  os::Headless().ScriptPopupAnswer({0});
  RunInObjectWindow(window, RunTitlePopup);
  EXPECT_EQ(PopupTexts(os::Headless().PopupLog().back()),
            (std::vector<std::string>{"Rename Window", "Add to slide"}));

  os::Headless().ScriptPopupAnswer({0});
  RunInObjectWindow(window, RunCloseBoxPopup);
  EXPECT_EQ(PopupTexts(os::Headless().PopupLog().back()),
            (std::vector<std::string>{"Close", "Close All", "Throw away"}));
  EXPECT_TRUE(ObjectHasWindow(window));
  EXPECT_FALSE(ErrorPending()) << GetErrorState().errorCode;
}

// Throw away from the close-box popup of a window whose object lies in a folder moves the
// object into the trash and asks for the trashed windows to close.
TEST_F(WindowCommands, ThrowAwayFromTheCloseBoxPopupTrashesTheObject) {
  CellId root = kNoCell;
  CellId trash = kNoCell;
  ASSERT_TRUE(GetRoleObject(kRootFolderRole, &root));
  ASSERT_TRUE(GetRoleObject(kTrashRole, &trash));
  CellId folder = kNoCell;
  ASSERT_TRUE(MakeFolder(fixtures::Counted("box"), &folder));
  MoveObjectToFolder(folder, root);
  const CellId window = NamedObjectForTest("scatter", 22);
  MoveObjectToFolder(window, folder);
  ASSERT_NE(OpenWindowRecordForTest(window), kNoWindowRecord);
  ClearTask(21);
  os::Headless().ScriptPopupAnswer({3});
  RunInObjectWindow(window, RunCloseBoxPopup);
  EXPECT_EQ(GetPropertyOr(window, kShownInFolderKey, kNoCell), trash);
  EXPECT_TRUE(IdsInProperty(folder, kFolderContentsKey).empty());
  EXPECT_TRUE(TaskIsPending(21));
  EXPECT_FALSE(ErrorPending()) << GetErrorState().errorCode;
}

}  // namespace
}  // namespace korvel

namespace korvel {
namespace {

// Each object of the list has the update of its main view queued, or its own when it has
// none; an id that names no object is passed over.
TEST_F(WindowCommands, QueueUpdateOfEachQueuesEachMainView) {
  const CellId plain = NamedObjectForTest("plain", 22);
  const CellId viewed = NamedObjectForTest("viewed", 25);
  const CellId view = NamedObjectForTest("view", 18);
  ASSERT_TRUE(SetProperty(viewed, kBoundObjectKey, view));
  BlockId list = kNoBlock;
  ASSERT_TRUE(NewBlockOfLongs(3, &list));
  ASSERT_TRUE(WriteBlockLong(list, 0, plain));
  ASSERT_TRUE(WriteBlockLong(list, 1, -1));
  ASSERT_TRUE(WriteBlockLong(list, 2, viewed));
  ClearPendingUpdates();
  QueueUpdateOfEach(list);
  EXPECT_EQ(std::vector<int32_t>(PendingUpdateIds().begin(), PendingUpdateIds().end()),
            (std::vector<int32_t>{plain, view}));
  ClearPendingUpdates();
  FreeBlock(list);
}

}  // namespace
}  // namespace korvel
