// The text windows' popups: which items each kind offers, Lock and Unlock on the window's
// flag word, Evaluate writing a value into an open scratch pad as an edit that Undo takes
// back, and the note's popup of a right press.

#include "plots/note_popups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "desktop/text_window_display.h"
#include "desktop/text_window_editing.h"
#include "desktop/text_windows.h"
#include "foundation/error_state.h"
#include "os/headless/headless.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/shell_state.h"
#include "platform/text_editing.h"
#include "platform/text_records.h"
#include "platform/window_operations.h"
#include "platform/window_port.h"
#include "store/block_content.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/property_table.h"
#include "store/slot_lists.h"
#include "testing/variable_windows_for_test.h"

namespace korvel {
namespace {

using Texts = std::vector<std::string>;

// Opens real text windows and reads their popups back from the headless system's log. A test
// scripts the answer, clicks, and compares the item texts that were offered; the helpers share no
// fields, so each window is passed by its cell.
class TextWindowPopups : public VariableWindowTest {
 protected:
  CellId OpenText(int32_t typeCode, const std::string& text, const PixelRect& at) {
    CellId object = kNoCell;
    EXPECT_TRUE(NewTextWindowObject(typeCode, &object));
    // Empty text makes no block or cell, and the object keeps whatever text it was created with.
    if (!text.empty()) {
      BlockId block = kNoBlock;
      EXPECT_TRUE(NewBlockFromBytes(
          std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
          static_cast<int32_t>(text.size()), &block));
      CellId cell = kNoCell;
      EXPECT_TRUE(NewStringCell(block, &cell));
      SetObjectWindowText(object, cell);
      // Gives up the helper's own hold on the string cell once the object has been handed it.
      ReleaseCell(cell);
    }
    OpenAt(object, at);
    return object;
  }

  // The frame popup of the window with item (1-based, 0 none) chosen: the items offered.
  static Texts FramePopup(CellId window, int item) {
    EnterWindowPort(window);
    os::Headless().ScriptPopupAnswer({item});
    // The log grows over the whole test, so its size before the click is what tells a new popup
    // from an earlier one.
    const size_t before = os::Headless().PopupLog().size();
    SetClickPhase(kMouseDownPhase);
    FrameClickCurrentWindow();
    // The chosen item has run by now and may have changed the current window; entering the window
    // again lets a test go on to type or read text in it.
    EnterWindowPort(window);
    return Offered(before);
  }

  static Texts Offered(size_t before) {
    Texts texts;
    // No new entry means that the click opened no popup, and the result is empty and not the list
    // of an older popup.
    if (os::Headless().PopupLog().size() == before) return texts;
    for (const os::MenuItem& entry : os::Headless().PopupLog().back().popup.menus.front().items) {
      texts.push_back(entry.text);
    }
    return texts;
  }

  // Gives the 1-based number that a scripted answer takes. A text that was not offered gives 0,
  // which chooses nothing, so a missing item shows up later as a command without effect.
  static int ItemOf(const Texts& texts, const std::string& text) {
    const auto at = std::find(texts.begin(), texts.end(), text);
    return at == texts.end() ? 0 : static_cast<int>(at - texts.begin()) + 1;
  }

  static std::string Text() {
    const std::span<const uint8_t> bytes = FrontTextBytes();
    return {bytes.begin(), bytes.end()};
  }
};

TEST_F(TextWindowPopups, EvaluateIsOfferedButInADerivedVariablesFormulaWindow) {
  struct Case {
    int32_t typeCode;
    bool evaluate;
  };
  // Three windows, one per type code; the last is the one whose popup must leave Evaluate out.
  const Case cases[] = {{1, true}, {21, true}, {10, false}};
  int16_t left = 10;
  for (const Case& c : cases) {
    const CellId window =
        OpenText(c.typeCode, "1+2", {40, left, 160, static_cast<int16_t>(left + 190)});
    // Each window is 190 wide and the step is 200, so they stand at 10 to 200, 210 to 400 and 410
    // to 600 without overlapping.
    left = static_cast<int16_t>(left + 200);
    // Answer 0 chooses nothing, so the popup is only read and the window stays as it was.
    const Texts offered = FramePopup(window, 0);
    EXPECT_NE(ItemOf(offered, "Lock"), 0) << c.typeCode;
    EXPECT_EQ(ItemOf(offered, "Evaluate") != 0, c.evaluate) << c.typeCode;
    // Lock is followed by Evaluate, the last item, where it is offered.
    if (c.evaluate) {
      EXPECT_EQ(offered.back(), "Evaluate") << c.typeCode;
    }
  }
}

TEST_F(TextWindowPopups, LockAndUnlockToggleTheFlagWordsBit0) {
  const CellId pad = OpenText(1, "text", {40, 10, 160, 200});
  const Texts first = FramePopup(pad, 0);
  // The number is looked up in the popup just read, as the items before Lock depend on the
  // window's kind and state.
  FramePopup(pad, ItemOf(first, "Lock"));
  EXPECT_TRUE(TestObjectFlagOf(pad, 0));
  // Typing into the locked pad must raise the error and leave the text alone. The error is cleared
  // so that it does not hang over the steps that follow.
  TextWindowKey('x');
  EXPECT_EQ(GetErrorState().errorCode, 751);
  ClearError();
  EXPECT_EQ(Text(), "text");
  const Texts locked = FramePopup(pad, 0);
  EXPECT_EQ(ItemOf(locked, "Lock"), 0);
  FramePopup(pad, ItemOf(locked, "Unlock"));
  EXPECT_FALSE(TestObjectFlagOf(pad, 0));
  // Bit 2 keeps a locked window locked: no Unlock is offered.
  SetObjectFlagOf(pad, 0, true);
  // Both bits are now set, the one state in which the lock group adds nothing; hence neither text
  // may appear below.
  SetObjectFlagOf(pad, 2, true);
  const Texts kept = FramePopup(pad, 0);
  EXPECT_EQ(ItemOf(kept, "Unlock"), 0);
  EXPECT_EQ(ItemOf(kept, "Lock"), 0);
}

TEST_F(TextWindowPopups, EvaluateWritesTheValueAfterTheCaretsLineAsAnEditUndoTakesBack) {
  const CellId pad = OpenText(1, "1+2\rnext", {40, 10, 200, 300});
  EnterWindowPort(pad);
  // Puts the caret after the 1, inside the first line and not at its end, so the test shows that
  // the whole line is evaluated and that the value lands after the line and not at the caret.
  SetFrontTextSelection(1, 1);
  const Texts offered = FramePopup(pad, 0);
  FramePopup(pad, ItemOf(offered, "Evaluate"));
  EXPECT_FALSE(ErrorPending());
  // The value 3 gets a line of its own between the two old ones: the 3 and a return go in at
  // offset 4, just past the first return.
  EXPECT_EQ(Text(), "1+2\r3\rnext");
  // A single undo has to take out both the value and its return.
  UndoCommand();
  EnterWindowPort(pad);
  EXPECT_EQ(Text(), "1+2\rnext");
}

TEST_F(TextWindowPopups, ARightPressInANoteOpensItsPopupBesideTheMouse) {
  const CellId note = OpenText(29, "memo", {40, 10, 140, 200});
  EnterWindowPort(note);
  // Nothing is chosen, so Close and Throw away are listed but not run, and the note is still there
  // for the last check.
  os::Headless().ScriptPopupAnswer({0});
  const size_t before = os::Headless().PopupLog().size();
  Press(30, 40, false, true);
  EXPECT_EQ(Offered(before), (Texts{"Lock", "Locate Icon", "Close", "Throw away"}));
  EnterWindowPort(note);
  // The press went to the popup and not to the text's own click, so the memo reads as before.
  EXPECT_EQ(Text(), "memo");
}

}  // namespace
}  // namespace korvel
