// Text records: the line layout, the hit test, scrolling, the cache of the front record and
// what is drawn. Expected line starts, offsets and positions are worked by hand from the
// font's advance widths (the font table in platform/text_drawing_test.cpp: 6 pixels for
// every lower-case letter used here, the blank and the hyphen; 11 for 'W').

#include "platform/text_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "desktop/window_caches.h"
#include "foundation/handles.h"
#include "os/headless/headless.h"
#include "os/surface.h"
#include "os/window.h"
#include "platform/colours.h"
#include "platform/interface_palette.h"
#include "platform/small_icons.h"
#include "platform/text_editing.h"
#include "platform/text_engine_state.h"
#include "platform/text_record_clicks.h"
#include "platform/text_record_drawing.h"
#include "platform/text_record_scrolling.h"
#include "platform/window_port.h"
#include "platform/window_records.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/property_table.h"
#include "testing/counted_text.h"
#include "testing/update_passes_for_test.h"
#include "testing/window_manager_for_test.h"
#include "testing/window_records_for_test.h"

namespace korvel {
namespace {

constexpr uint16_t kTableKind = 18;
// The window's content in the main window; local rect {0, 0, 150, 200}.
const PixelRect kWindowRect{60, 60, 210, 260};
const PixelRect kContent{0, 0, 150, 200};

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<int32_t> LineStarts() {
  std::vector<int32_t> starts;
  for (int32_t line = 0; line <= FrontTextLineCount(); ++line) {
    starts.push_back(FrontTextLineStart(line));
  }
  return starts;
}

class TextRecords : public WindowManagerTest {
 protected:
  void SetUp() override {
    os::Headless().SetScreenSize(400, 300);
    WindowManagerTest::SetUp();
    ASSERT_TRUE(CreateInterfacePalette());
    OpenDesktopForTest();
    object_ = OpenWindow();
    ASSERT_TRUE(RunUpdatePassesForTest());
  }

  CellId OpenWindow() {
    CellId object = kNoCell;
    EXPECT_TRUE(NewIconObjectCell(kTableKind, &object));
    const WindowRecordId record =
        OpenWindowRecordBehindForTest(object, kNoWindowRecord, kWindowRect);
    SetActiveRecord(record);
    EnterWindowPort(object);
    SetHitRecord(record);
    return object;
  }

  // A record of the layout and visible rect made the current window's, its text inserted.
  static void UseText(const std::string& text, const TextLayoutRect& layout,
                      const PixelRect& visible, uint16_t wrapMode = kWrapToWidth) {
    const MemHandle record = NewTextRecord(layout, visible);
    ASSERT_NE(record, kNoMemHandle);
    StoreCachedTextRecord();
    ASSERT_TRUE(SetRuntimeAttribute(GetCurrentWindow(), kEditableTextAttribute,
                                    static_cast<int32_t>(record)));
    ASSERT_TRUE(HasFrontTextRecord());
    TextRecordFields fields;
    ASSERT_TRUE(LoadFrontTextFields(&fields));
    fields.wrapMode = wrapMode;
    StoreFrontTextFields(fields);
    InsertBytesIntoText(Bytes(text));
    ASSERT_EQ(FrontTextLength(), static_cast<int32_t>(text.size()));
  }

  // A window text over the whole content: layout {4, 4, 1024, 196}.
  static void UseWindowText(const std::string& text) {
    UseText(text, TextLayoutRect{4, 4, kWindowTextLayoutBottom, 196}, kContent);
  }

  // A press at a local point, taken as the main window takes it, and moves while held.
  static void PressAt(int32_t h, int32_t v) { PressInWindowForTest(kWindowRect, h, v); }
  // A move of the user's hand, which comes when the tracker waits.
  static void MoveTo(int32_t h, int32_t v) {
    os::Headless().QueueHandEvent(os::LeftButtonEvent(
        os::EventKind::MouseMove, kWindowRect.left + h, kWindowRect.top + v, true));
  }

  // The client surface's pixel at a point of the window's content.
  static uint32_t ContentPixel(int32_t h, int32_t v) {
    return os::SurfacePixel(os::ClientSurface(), kWindowRect.left + h, kWindowRect.top + v);
  }

  CellId object_ = kNoCell;
};

// Layout ---------------------------------------------------------------------------------

TEST_F(TextRecords, LinesBreakAsTheWrapRuleSays) {
  struct Case {
    const char* why;
    std::string text;
    int32_t right;  // the layout's right side; its left is 0
    uint16_t mode;
    std::vector<int32_t> starts;
  };
  const Case cases[] = {
      {"an empty text has one empty line", "", 30, kWrapToWidth, {0, 0}},
      {"\"ab\" and a return: the second line empty", "ab\r", 30, kWrapToWidth, {0, 3, 3}},
      {"the same broken at returns only", "ab\r", 30, kBreakAtReturnsOnly, {0, 3, 3}},
      {"a word wider than the line breaks before the first byte that does not fit",
       "abcdefgh", 30, kWrapToWidth, {0, 5, 8}},
      {"a long line breaks after the last blank that fits", "ab cd efgh", 30, kWrapToWidth,
       {0, 6, 10}},
      {"blanks at a line's end stay on it past the right side", "abcd    e", 30, kWrapToWidth,
       {0, 8, 9}},
      {"a hyphen that does not fit moves to the next line", "abcd-ef", 24, kWrapToWidth,
       {0, 4, 7}},
      {"a hyphen that fits is a break after it", "ab-cdef", 30, kWrapToWidth, {0, 3, 7}},
      {"broken at returns only, a long line stays whole", "abcdefghij", 30,
       kBreakAtReturnsOnly, {0, 10}},
      {"each return ends a line", "a\rbc\r\rd", 200, kBreakAtReturnsOnly,
       {0, 2, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    UseText(c.text, TextLayoutRect{0, 0, 1024, c.right}, kContent, c.mode);
    EXPECT_EQ(LineStarts(), c.starts) << c.why;
    EXPECT_EQ(FrontTextLineCount(), static_cast<int32_t>(c.starts.size()) - 1) << c.why;
    FreeFrontTextRecord();
  }
}

TEST_F(TextRecords, LineQueriesAndHeight) {
  UseText("abcdefgh\r", TextLayoutRect{0, 0, 1024, 30}, kContent);  // lines 0, 5, 9, 9
  EXPECT_EQ(FrontTextLineOfOffset(0), 0);
  EXPECT_EQ(FrontTextLineOfOffset(4), 0);
  EXPECT_EQ(FrontTextLineOfOffset(5), 1);  // a wrapped boundary belongs to the later line
  EXPECT_EQ(FrontTextLineOfOffset(9), 2);
  EXPECT_EQ(FrontTextLineStart(-1), 0);
  EXPECT_EQ(FrontTextLineStart(1), 5);
  EXPECT_EQ(FrontTextLineStart(3), 9);
  EXPECT_EQ(FrontTextCharAt(8), 13);
  EXPECT_EQ(FrontTextCharAt(9), 0);
  // Three lines of 13, less the empty one after the final return, plus 8.
  EXPECT_EQ(FrontTextHeight(), 3 * 13 - 13 + 8);
}

TEST_F(TextRecords, AWindowTextIsLaidOutInsideItsContentWithItsSelectionClamped) {
  MemHandle bytes = kNoMemHandle;
  ASSERT_TRUE(MemHandleFromBytes(Bytes("hello"), &bytes));
  BlockId block = kNoBlock;
  ASSERT_TRUE(NewBlockFromHandleCopy(bytes, &block));
  FreeMemHandle(bytes);
  ASSERT_TRUE(AttachFrontTextRecord(block, -5, 99, PixelRect{10, 20, 110, 220}));
  TextRecordFields fields;
  ASSERT_TRUE(LoadFrontTextFields(&fields));
  EXPECT_EQ(fields.layoutRect, (TextLayoutRect{14, 24, 1024, 216}));
  EXPECT_EQ(fields.visibleRect, (PixelRect{10, 20, 110, 220}));
  EXPECT_EQ(fields.wrapMode, kWrapToWidth);
  EXPECT_EQ(fields.selStart, 0);
  EXPECT_EQ(fields.selEnd, 5);
  EXPECT_EQ(fields.caretFlag, kCaretFlagRange);
  EXPECT_EQ(fields.active, 1);  // the window is the active one
  EXPECT_EQ(fields.lineHeight, 13);
  EXPECT_EQ(fields.ascent, 10);
  DisposeFrontText();
  EXPECT_FALSE(HasFrontTextRecord());

  ASSERT_TRUE(NewFreeTextRecordSelected(fixtures::Counted("name"), PixelRect{0, 0, 13, 50}));
  EXPECT_EQ(FrontTextSelStart(), 0);
  EXPECT_EQ(FrontTextSelEnd(), 4);
  EXPECT_EQ(FrontTextLineCount(), 1);
}

TEST_F(TextRecords, ResizingRewrapsAndPullsTheScrollPositionBackIntoTheRange) {
  UseWindowText("abcde abcde abcde abcde");
  SetFrontTextVisibleRect(PixelRect{0, 0, 40, 44});  // 36 pixels: one "abcde " a line
  EXPECT_EQ(LineStarts(), (std::vector<int32_t>{0, 6, 12, 18, 23}));
  EXPECT_EQ(FrontTextScrollRange(), 4 * 13 + 8 - 40);
  ScrollFrontTextTo(20);
  EXPECT_EQ(FrontTextScrollPosition(), 20);
  SetFrontTextVisibleRect(PixelRect{0, 0, 40, 200});  // one line again: range 0
  EXPECT_EQ(FrontTextLineCount(), 1);
  EXPECT_EQ(FrontTextScrollRange(), 0);
  EXPECT_EQ(FrontTextScrollPosition(), 0);
}

TEST_F(TextRecords, TheRectsAreCentredMovedAndClipped) {
  // "abc" is 18 pixels: half = 18 / 2 + 2 = 11, so each side moves in by 50 - 11.
  UseText("abc", TextLayoutRect{0, 0, 13, 100}, PixelRect{0, 0, 13, 100}, kBreakAtReturnsOnly);
  CentreFrontTextRects();
  TextLayoutRect layout;
  GetFrontTextLayoutRect(&layout);
  EXPECT_EQ(layout, (TextLayoutRect{0, 39, 13, 61}));
  PixelRect visible;
  GetFrontTextVisibleRect(&visible);
  EXPECT_EQ(visible, (PixelRect{0, 39, 13, 61}));
  // Moved: the layout by (5, -3), the visible rect the given one at the port's origin (the
  // window's content at (60, 60)), its bottom held to the layout's.
  MoveFrontTextRects(PixelRect{0, 0, 20, 30}, 5, -3);
  GetFrontTextLayoutRect(&layout);
  EXPECT_EQ(layout, (TextLayoutRect{-3, 44, 10, 66}));
  GetFrontTextVisibleRect(&visible);
  EXPECT_EQ(visible, (PixelRect{60, 60, 10, 90}));
  SetFrontTextVisibleRectClipped(PixelRect{2, 3, 8, 40});
  GetFrontTextVisibleRect(&visible);
  EXPECT_EQ(visible, (PixelRect{2, 3, 8, 40}));
  SetFrontTextVisibleRectClipped(PixelRect{2, 3, 50, 40});
  GetFrontTextVisibleRect(&visible);
  EXPECT_EQ(visible, (PixelRect{2, 3, 10, 40}));
  EXPECT_TRUE(FrontTextVisibleRectContains(PixelPoint{9, 39}));
  EXPECT_FALSE(FrontTextVisibleRectContains(PixelPoint{10, 39}));
}

// Hits -----------------------------------------------------------------------------------

TEST_F(TextRecords, APointHitsTheNearestBoundaryOfItsLine) {
  // Layout left 10 and top 20: glyphs from h 11, line 0 on rows 20-32, line 1 on 33-45.
  UseText("abc\rde", TextLayoutRect{20, 10, 1024, 190}, kContent);
  struct Case {
    const char* why;
    int16_t h;
    int16_t v;
    int32_t offset;
  };
  const Case cases[] = {
      {"left half of 'a'", 11 + 2, 25, 0},
      {"right half of 'a', its middle included", 11 + 3, 25, 1},
      {"left half of 'b'", 11 + 8, 25, 1},
      {"right half of 'b'", 11 + 9, 25, 2},
      {"left of the first glyph", 0, 25, 0},
      {"beyond the last glyph: before the return", 150, 25, 3},
      {"less than a line above the top: the first line", 150, 20 - 12, 3},
      {"a line above the top: offset 0", 150, 20 - 14, 0},
      {"the second line's start", 0, 20 + 13, 4},
      {"the second line's end", 150, 20 + 25, 6},
      {"below the last line: the length", 0, 20 + 26, 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FrontTextOffsetAtPoint(PixelPoint{c.v, c.h}), c.offset) << c.why;
  }
}

// A line of 300 bytes is measured whole: the hit past its 256th byte lands where the glyphs
// are.
TEST_F(TextRecords, HitsInALineLongerThan256BytesAreMeasuredOverTheWholeLine) {
  UseText(std::string(300, 'a'), TextLayoutRect{0, 0, 1024, 4000}, kContent,
          kBreakAtReturnsOnly);
  EXPECT_EQ(FrontTextOffsetAtPoint(PixelPoint{5, static_cast<int16_t>(1 + 270 * 6 + 2)}), 270);
  EXPECT_EQ(FrontTextOffsetAtPoint(PixelPoint{5, static_cast<int16_t>(1 + 270 * 6 + 3)}), 271);
  EXPECT_EQ(FrontTextOffsetAtPoint(PixelPoint{5, 30000}), 300);
}

TEST_F(TextRecords, DraggingBackPastTheAnchorSelectsFromThePointToTheAnchor) {
  UseWindowText("abcdef");  // glyphs from h 5 on rows 4-16
  PressAt(5 + 20, 8);       // between 'c' and 'd': offset 3
  MoveTo(5 + 30, 8);
  MoveTo(5 + 3, 8);  // the right half of 'a': offset 1
  TrackTextClick();
  EXPECT_EQ(FrontTextSelStart(), 1);
  EXPECT_EQ(FrontTextSelEnd(), 3);
  TextRecordFields fields;
  ASSERT_TRUE(LoadFrontTextFields(&fields));
  EXPECT_EQ(fields.caretFlag, kCaretFlagRange);

  PressAt(5 + 20, 8);  // released where it was pressed: a caret
  TrackTextClick();
  ASSERT_TRUE(LoadFrontTextFields(&fields));
  EXPECT_EQ(fields.selStart, 3);
  EXPECT_EQ(fields.selEnd, 3);
  EXPECT_EQ(fields.caretFlag, kCaretFlagEmpty);
}

// Scrolling ------------------------------------------------------------------------------

TEST_F(TextRecords, ScrollStepsStayWithinTheRange) {
  UseWindowText("abc");
  EXPECT_EQ(FrontTextScrollRange(), 0);  // a text that fits
  int32_t position = -1;
  ComputeFrontTextScroll(true, false, &position);
  EXPECT_EQ(position, 0);
  ComputeFrontTextScroll(false, true, &position);
  EXPECT_EQ(position, 0);
  FreeFrontTextRecord();

  UseWindowText(std::string(29, '\r'));  // 30 lines: 30 x 13 + 8 - 150
  EXPECT_EQ(FrontTextScrollRange(), 248);
  ComputeFrontTextScroll(true, false, &position);
  EXPECT_EQ(position, 13);
  ComputeFrontTextScroll(true, true, &position);
  EXPECT_EQ(position, 150 - 13 - 8);
  ScrollFrontTextTo(240);
  ComputeFrontTextScroll(true, true, &position);
  EXPECT_EQ(position, 248);
  ScrollFrontTextTo(5);
  ComputeFrontTextScroll(false, false, &position);
  EXPECT_EQ(position, 0);
  TextLayoutRect layout;
  GetFrontTextLayoutRect(&layout);
  EXPECT_EQ(layout.top, 4 - 5);
}

TEST_F(TextRecords, ScrollingToTheCaretCentresItsLine) {
  UseWindowText(std::string(30, '\r'));
  SetFrontTextSelection(15, 15);  // line 15, top 195; the height less 8 is 142
  bool scrolled = false;
  ScrollFrontTextToCaret(&scrolled);
  EXPECT_TRUE(scrolled);
  EXPECT_EQ(FrontTextScrollPosition(), (2 * 195 + 13) / 2 - 142 / 2);
  ScrollFrontTextToCaret(&scrolled);
  EXPECT_FALSE(scrolled);
  SetFrontTextSelection(0, 0);
  ScrollFrontTextToCaret(&scrolled);
  EXPECT_TRUE(scrolled);
  EXPECT_EQ(FrontTextScrollPosition(), 0);  // never below 0
}

// Lines x 13 + 8 leaves 16 bits past 2,520 lines: the range, the position and the layout top
// stay exact.
TEST_F(TextRecords, ScrollPositionsPast2520LinesStayExact) {
  UseText(std::string(2519, '\r'), TextLayoutRect{4, 4, 1024, 196}, PixelRect{0, 0, 1, 200});
  EXPECT_EQ(FrontTextScrollRange(), 32767);
  FreeFrontTextRecord();
  UseText(std::string(2520, '\r'), TextLayoutRect{4, 4, 1024, 196}, PixelRect{0, 0, 1, 200});
  EXPECT_EQ(FrontTextScrollRange(), 32780);
  FreeFrontTextRecord();

  UseWindowText(std::string(3000, '\r'));  // 3,001 lines
  const int32_t range = 3001 * 13 + 8 - 150;
  EXPECT_EQ(FrontTextScrollRange(), range);
  ScrollFrontTextTo(range);
  EXPECT_EQ(FrontTextScrollPosition(), range);
  TextLayoutRect layout;
  GetFrontTextLayoutRect(&layout);
  EXPECT_EQ(layout.top, 4 - range);
  // The last line lies at 4 - range + 3000 x 13 = 133 in the window.
  EXPECT_EQ(FrontTextOffsetAtPoint(PixelPoint{133, 50}), 3000);
  EXPECT_EQ(FrontTextOffsetAtPoint(PixelPoint{132, 50}), 2999);
  // Its caret is drawn there: one column at layout left, rows 133-145.
  SetFrontTextSelection(3000, 3000);
  ActivateFrontText();
  // The passes give back the area that the changes asked to redraw.
  ASSERT_TRUE(RunUpdatePassesForTest());
  UseForegroundColour();
  DrawFrontTextInRect(kContent);
  constexpr uint32_t kInk = 0x000000;
  constexpr uint32_t kPaper = 0xFFFFFF;
  for (int32_t v = 133; v < 146; ++v) {
    EXPECT_EQ(ContentPixel(4, v), kInk) << v;
    EXPECT_EQ(ContentPixel(3, v), kPaper) << v;
    EXPECT_EQ(ContentPixel(5, v), kPaper) << v;
  }
  EXPECT_EQ(ContentPixel(4, 132), kPaper);
  EXPECT_EQ(ContentPixel(4, 146), kPaper);
}

// Cache ----------------------------------------------------------------------------------

TEST_F(TextRecords, TheCacheFollowsTheCurrentWindowAndIsStoredWhenTheCachesAreFlushed) {
  UseWindowText("first");
  const MemHandle first = FrontTextRecordHandle();
  ASSERT_TRUE(RemoveRuntimeAttribute(object_, kEditableTextAttribute));
  const CellId second = OpenWindow();  // entering it stores the first window's record
  EXPECT_FALSE(HasFrontTextRecord());
  int32_t value = 0;
  ASSERT_TRUE(GetRuntimeAttribute(object_, kEditableTextAttribute, &value));
  EXPECT_EQ(static_cast<MemHandle>(value), first);
  EXPECT_EQ(FrontTextLength(), 0);  // no record: every query answers 0

  UseWindowText("second one");
  ASSERT_TRUE(RemoveRuntimeAttribute(second, kEditableTextAttribute));
  FlushWindowCaches();
  EXPECT_EQ(GetTextEngineState().frontTextOwner, -1);
  ASSERT_TRUE(GetRuntimeAttribute(second, kEditableTextAttribute, &value));
  EXPECT_EQ(FrontTextLength(), 10);  // fetched again from the attribute

  // A window whose record was freed loses its attribute when the cache is stored.
  FreeFrontTextRecord();
  StoreCachedTextRecord();
  EXPECT_FALSE(HasRuntimeAttribute(second, kEditableTextAttribute));

  EnterWindowPort(object_);
  EXPECT_EQ(FrontTextLength(), 5);
  DropFrontTextRecord();
  EXPECT_FALSE(HasRuntimeAttribute(object_, kEditableTextAttribute));
  EXPECT_EQ(GetTextEngineState().frontTextRecord, kNoMemHandle);
  EXPECT_EQ(GetTextEngineState().frontTextOwner, -1);
  FreeTextRecord(first);
}

}  // namespace
}  // namespace korvel
