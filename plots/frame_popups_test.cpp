// The variable window's frame popup: its items by the window's update state, whether it is a
// numbers view and what its container holds, each chosen item's effect, and a numbers view
// following its derived variable through the deferred refresh.

#include "plots/frame_popups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/companion_icons.h"
#include "desktop/deferred_refresh.h"
#include "desktop/text_windows.h"
#include "desktop/variable_values.h"
#include "desktop/variable_window_columns.h"
#include "foundation/error_state.h"
#include "foundation/task_levels.h"
#include "os/headless/headless.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/window_operations.h"
#include "platform/window_port.h"
#include "platform/window_records.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/duplicate.h"
#include "store/expression_nodes.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/window_update.h"
#include "testing/counted_text.h"
#include "testing/update_passes_for_test.h"
#include "testing/value_fixtures.h"
#include "testing/variable_windows_for_test.h"

namespace korvel {
namespace {

using Texts = std::vector<std::string>;

constexpr TaskLevel kRefreshLevel = 12;
constexpr TaskLevel kIconRedrawLevel = 18;
constexpr PropertyKey kCommentsKey = -29;
constexpr uint16_t kSquareFunction = 1;
const PixelRect kContent{60, 40, 200, 200};
const PixelRect kViewContent{60, 260, 200, 420};

class VariableWindowFramePopup : public VariableWindowTest {
 protected:
  void SetUp() override {
    VariableWindowTest::SetUp();
    relation_ = NewRelation(3);
    x_ = NewMember(relation_, 3);
  }

  // The popup of a frame click in the object's window with the item answered (0: none);
  // the items it offered.
  Texts Popup(CellId window, int item) {
    EnterWindowPort(window);
    os::Headless().ScriptPopupAnswer({item});
    const size_t before = os::Headless().PopupLog().size();
    SetClickPhase(kMouseDownPhase);
    FrameClickCurrentWindow();
    LeaveWindowPort();
    Texts texts;
    if (os::Headless().PopupLog().size() == before) return texts;
    for (const os::MenuItem& entry : os::Headless().PopupLog().back().popup.menus.front().items) {
      texts.push_back(entry.text);
    }
    return texts;
  }

  // A derived variable squaring x, and its numbers view open beside x's window.
  CellId OpenSquaresView() {
    CellId node = kNoCell;
    EXPECT_TRUE(NewNodeWithArgument(kSquareFunction, x_, &node));
    CellId derived = kNoCell;
    EXPECT_TRUE(MakeDerivedVariable(node, fixtures::Counted("d"), &derived));
    CellId view = kNoCell;
    EXPECT_TRUE(MakeCompanionIcon(derived, &view));
    OpenAt(view, kViewContent);
    LeaveWindowPort();
    return view;
  }

  static Texts Lines(CellId window) {
    EnterWindowPort(window);
    Texts lines;
    for (int32_t line = 0; line < LineCountOf(kShownLines); ++line) {
      CountedString text;
      EXPECT_TRUE(LineText(line, &text));
      lines.push_back(fixtures::TextOf(text));
    }
    LeaveWindowPort();
    return lines;
  }

  static uint8_t UpdateState(CellId window) {
    EnterWindowPort(window);
    const uint8_t state = GetWindowUpdateState();
    LeaveWindowPort();
    return state;
  }

  static int16_t UpdateBox(CellId window) {
    WindowRecordId record = kNoWindowRecord;
    if (!GetObjectWindowRecord(window, &record) || WindowRecordOf(record) == nullptr) return -1;
    return WindowRecordOf(record)->updateBox;
  }

  // Level 12 as the main loop runs it, turn by turn with the window passes and the icon
  // redraw queue before it (the levels above it that the windows post), until it clears
  // itself: false when it has not after a few turns.
  static bool RunRefreshLevel() {
    for (int turn = 0; turn < 4; ++turn) {
      if (!TaskIsPending(kRefreshLevel)) return true;
      EXPECT_TRUE(RunUpdatePassesForTest());
      while (RunTaskNow(kIconRedrawLevel)) {
      }
      for (TaskLevel level = kRefreshLevel + 1; level <= 25; ++level) ClearTask(level);
      RunTaskNow(kRefreshLevel);
    }
    return !TaskIsPending(kRefreshLevel);
  }

  // x's items become the texts, as a committed change of its values.
  void ChangeX(const Texts& items) {
    ASSERT_TRUE(BeginVariableChange(x_));
    const CellId text = fixtures::TextsOf(items);
    ASSERT_TRUE(SetVariableText(x_, text));
    ReleaseCell(text);
    ASSERT_TRUE(CommitVariableChange(x_));
  }

  CellId relation_ = kNoCell;
  CellId x_ = kNoCell;
};

// An edited variable offers no automatic update; a numbers view does, and both offer the
// update items only while not up to date. Comments are made until they exist, then shown;
// Make Main View only while another view opens the icon.
TEST_F(VariableWindowFramePopup, TheItemsFollowTheUpdateStateTheViewAndTheContainer) {
  OpenAt(x_, kContent);
  LeaveWindowPort();
  EXPECT_EQ(Popup(x_, 0), (Texts{"Make Comments"}));
  const CellId view = OpenSquaresView();
  EXPECT_EQ(UpdateState(view), kWindowUpToDate);
  EXPECT_EQ(Popup(view, 0), (Texts{"Turn On Automatic Update", "Make Comments"}));
  ChangeX({"3", "4", "5"});
  EXPECT_EQ(Popup(view, 0), (Texts{"Update This Window", "Redo in New Window",
                                   "Turn On Automatic Update", "Make Comments"}));
  EXPECT_EQ(Popup(view, 3), (Texts{"Update This Window", "Redo in New Window",
                                   "Turn On Automatic Update", "Make Comments"}));
  EXPECT_EQ(Popup(view, 0), (Texts{"Update This Window", "Redo in New Window",
                                   "Turn Off Automatic Update", "Make Comments"}));
  // x opens through another view: its own window may become the main view.
  ASSERT_TRUE(SetProperty(x_, kBoundObjectKey, view));
  EXPECT_EQ(Popup(x_, 0), (Texts{"Make Comments", "Make Main View"}));
  EXPECT_FALSE(ErrorPending()) << GetErrorState().errorCode;
}

// Make Comments makes x's comments, which the popup then shows; Make Main View makes x's
// window what opening x opens; Turn On Automatic Update sets the flag and the title mark and
// asks for the update the view waited for; Update This Window asks for it and the deferred
// refresh computes it; Redo in New Window copies the view, the copy waiting for its update.
TEST_F(VariableWindowFramePopup, EachItemDoesWhatItSays) {
  OpenAt(x_, kContent);
  LeaveWindowPort();
  Popup(x_, 1);
  int32_t comments = kNoCell;
  ASSERT_TRUE(GetProperty(x_, kCommentsKey, &comments));
  EXPECT_TRUE(IsObjectCell(comments));
  EXPECT_EQ(Popup(x_, 0), (Texts{"Show Comments"}));

  const CellId view = OpenSquaresView();
  ASSERT_TRUE(SetProperty(x_, kBoundObjectKey, view));
  EXPECT_EQ(Popup(x_, 2), (Texts{"Show Comments", "Make Main View"}));
  EXPECT_FALSE(HasProperty(x_, kBoundObjectKey));

  ChangeX({"3", "4", "5"});
  EXPECT_EQ(UpdateState(view), kWindowInputsChanged);
  EXPECT_EQ(UpdateBox(view), 2);
  ClearTask(kRefreshLevel);
  Popup(view, 3);
  EXPECT_EQ(UpdateBox(view), 1);
  EXPECT_EQ(UpdateState(view), kWindowUpdateRequested);
  EXPECT_TRUE(TaskIsPending(kRefreshLevel));
  EXPECT_TRUE(RunRefreshLevel());
  EXPECT_EQ(UpdateState(view), kWindowUpToDate);
  EXPECT_EQ(Lines(view), (Texts{"9", "16", "25"}));

  Popup(view, 1);  // automatic update off again
  EXPECT_EQ(UpdateBox(view), 0);
  ChangeX({"1", "2", "3"});
  ClearTask(kRefreshLevel);
  Popup(view, 1);
  EXPECT_EQ(UpdateState(view), kWindowUpdateRequested);
  EXPECT_TRUE(TaskIsPending(kRefreshLevel));
  EXPECT_TRUE(RunRefreshLevel());
  EXPECT_EQ(Lines(view), (Texts{"1", "4", "9"}));

  ChangeX({"2", "2", "2"});
  Popup(view, 2);
  const CellId copy = GetDuplicateState().copyRoot;
  ASSERT_TRUE(IsObjectCell(copy));
  EXPECT_NE(copy, view);
  EXPECT_TRUE(IsUpdateRequested(copy));
  EXPECT_FALSE(ErrorPending()) << GetErrorState().errorCode;
}

// With automatic update on, a change of what the derived variable reads asks for the view's
// update at once, and level 12 computes it; while typing holds the refresh, the request
// waits for the release.
TEST_F(VariableWindowFramePopup, ANumbersViewFollowsItsDerivedVariableThroughTheDeferredRefresh) {
  const CellId view = OpenSquaresView();
  EXPECT_EQ(Lines(view), (Texts{"0", "1", "4"}));
  ChangeX({"5", "6", "7"});
  EXPECT_EQ(UpdateState(view), kWindowInputsChanged);
  EXPECT_EQ(Lines(view), (Texts{"0", "1", "4"}));
  Popup(view, 3);  // Turn On Automatic Update
  EXPECT_TRUE(RunRefreshLevel());
  EXPECT_EQ(Lines(view), (Texts{"25", "36", "49"}));

  ClearTask(kRefreshLevel);
  HoldWindowRefresh();
  ChangeX({"10", "0", "1"});
  EXPECT_EQ(UpdateState(view), kWindowUpdateRequested);
  EXPECT_FALSE(TaskIsPending(kRefreshLevel));
  ReleaseWindowRefresh();
  EXPECT_TRUE(TaskIsPending(kRefreshLevel));
  EXPECT_TRUE(RunRefreshLevel());
  EXPECT_FALSE(TaskIsPending(kRefreshLevel));
  EXPECT_EQ(UpdateState(view), kWindowUpToDate);
  EXPECT_EQ(Lines(view), (Texts{"100", "0", "1"}));
  EXPECT_FALSE(ErrorPending()) << GetErrorState().errorCode;
}

}  // namespace
}  // namespace korvel
