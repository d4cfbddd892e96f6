#include "platform/window_frames.h"

#include <gtest/gtest.h>

#include "foundation/preferences_store.h"
#include "foundation/task_levels.h"
#include "platform/frame_highlight.h"
#include "platform/window_manager.h"
#include "platform/window_port.h"
#include "store/cell_constructors.h"
#include "store/front_window.h"
#include "store/name_table.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "testing/window_manager_for_test.h"
#include "testing/window_records_for_test.h"

namespace korvel {
namespace {

using FrameGeometry = WindowManagerTest;

// FrameExtraSize adds 2 and 16 for the titled and palette frames and 2 and 2 for the thin
// ones, by the current window's style (an object without a record by its property -4).
TEST_F(FrameGeometry, ExtraSizeFollowsTheCurrentWindowsStyle) {
  const CellId plot = NamedObjectForTest("plot", 22);
  const CellId note = NamedObjectForTest("note", 13);
  ASSERT_TRUE(SetProperty(note, kFrameStyleKey, kThinFrame));
  struct Case {
    CellId object;
    int32_t width;
    int32_t height;
  };
  for (const Case& c : {Case{kNoCell, 102, 116}, Case{plot, 102, 116}, Case{note, 102, 102}}) {
    EnterWindowPort(c.object);
    int32_t width = 100;
    int32_t height = 100;
    FrameExtraSize(&width, &height);
    EXPECT_EQ(width, c.width) << c.object;
    EXPECT_EQ(height, c.height) << c.object;
  }
  const WindowRecordId record = OpenWindowRecordForTest(plot);
  MutableWindowRecordOf(record)->frameStyle = kPaletteFrame;
  LeaveWindowPort();
  EnterWindowPort(plot);
  EXPECT_EQ(ContentToFrameRect(PixelRect{40, 60, 200, 300}), (PixelRect{25, 59, 201, 301}));
  EXPECT_EQ(FrameToContentRect(PixelRect{25, 59, 201, 301}), (PixelRect{40, 60, 200, 300}));
  EXPECT_EQ(FrameToContentRectPlain(PixelRect{39, 59, 201, 301}), (PixelRect{54, 60, 200, 300}));
}

// A window's geometry as a value: the frame rect, relative to the desktop's top left, and a
// corkboard member's relative to its corkboard's top left as well.
TEST_F(FrameGeometry, FrameRectForValueIsRelativeToTheDesktopAndTheCorkboard) {
  OpenDesktopForTest();
  OpenWindowRecord* desktop = MutableWindowRecordOf(DesktopRecord());
  desktop->rect = PixelRect{20, 10, 600, 800};
  const CellId plot = NamedObjectForTest("plot", 22);
  const CellId board = NamedObjectForTest("board", kCorkboardKind);
  const CellId member = NamedObjectForTest("member", 22);
  ASSERT_TRUE(SetProperty(member, kWindowParentKey, board));
  ASSERT_TRUE(SetProperty(member, kFrameStyleKey, kThinFrame));
  OpenWindowRecordForTest(plot, PixelRect{100, 110, 200, 310});
  OpenWindowRecordForTest(board, PixelRect{50, 40, 300, 400});
  int32_t nameRecord = -1;
  ASSERT_TRUE(GetNameRecordIndex(member, &nameRecord));
  SetObjectWindowRect(nameRecord, PixelRect{70, 60, 120, 160});  // relative to the desktop
  PixelRect rect;
  FrameRectForValue(plot, &rect);
  // {100 - 15, 110 - 1, 200 + 1, 310 + 1} less (v 20, h 10).
  EXPECT_EQ(rect, (PixelRect{65, 99, 181, 301}));
  FrameRectOfObject(member, &rect);
  EXPECT_EQ(rect, (PixelRect{89, 69, 141, 171}));
  FrameRectForValue(member, &rect);
  // {89, 69, 141, 171} less the corkboard's top left (50, 40) and the desktop's (20, 10).
  EXPECT_EQ(rect, (PixelRect{19, 19, 71, 121}));
  // Never placed: empty, and not moved.
  const CellId unplaced = NamedObjectForTest("unplaced", 22);
  FrameRectForValue(unplaced, &rect);
  EXPECT_TRUE(RectIsEmpty(rect));
}

// The active look flags the highlighted parts of a titled document window and of the
// corkboards it lies in, and stops where the chain already has the look; the desktop takes
// the byte without a redraw.
TEST_F(FrameGeometry, SetHighlightChainFlagsTitledWindowsUpTheChain) {
  OpenDesktopForTest();
  const CellId board = NamedObjectForTest("board", kCorkboardKind);
  const CellId member = NamedObjectForTest("member", 22);
  const WindowRecordId boardRecord = OpenWindowRecordForTest(board);
  const WindowRecordId memberRecord = OpenWindowRecordForTest(member);
  MutableWindowRecordOf(memberRecord)->enclosing = boardRecord;
  for (WindowRecordId record : {boardRecord, memberRecord, DesktopRecord()}) {
    MutableWindowRecordOf(record)->dirty = 0;
    MutableWindowRecordOf(record)->highlighted = 0;
  }
  ClearTask(kFramePassTaskLevel);
  SetHighlightChain(memberRecord, 1);
  EXPECT_EQ(WindowRecordOf(memberRecord)->dirty, 0x343);
  EXPECT_EQ(WindowRecordOf(boardRecord)->dirty, 0x343);
  EXPECT_EQ(WindowRecordOf(boardRecord)->highlighted, 1);
  EXPECT_TRUE(TaskIsPending(kFramePassTaskLevel));
  // The corkboard already has the look: only the member changes.
  MutableWindowRecordOf(memberRecord)->highlighted = 0;
  MutableWindowRecordOf(memberRecord)->dirty = 0;
  MutableWindowRecordOf(boardRecord)->dirty = 0;
  SetHighlightChain(memberRecord, 1);
  EXPECT_EQ(WindowRecordOf(memberRecord)->dirty, 0x343);
  EXPECT_EQ(WindowRecordOf(boardRecord)->dirty, 0);
  // The same value again changes nothing.
  MutableWindowRecordOf(memberRecord)->dirty = 0;
  SetHighlightChain(memberRecord, 1);
  EXPECT_EQ(WindowRecordOf(memberRecord)->dirty, 0);
  // The desktop and a thin-framed window take the byte only.
  MutableWindowRecordOf(memberRecord)->frameStyle = kThinFrame;
  SetHighlightChain(memberRecord, 0);
  EXPECT_EQ(WindowRecordOf(memberRecord)->highlighted, 0);
  EXPECT_EQ(WindowRecordOf(memberRecord)->dirty, 0);
  SetHighlightChain(DesktopRecord(), 1);
  EXPECT_EQ(WindowRecordOf(DesktopRecord())->highlighted, 1);
  EXPECT_EQ(WindowRecordOf(DesktopRecord())->dirty, 0);
}

// The title bar's parts as the frame table cuts them, for a content rect {40, 60, 200, 300}:
// the bar is {26, 60, 39, 300}.
TEST_F(FrameGeometry, TitleBarPartsAreCutFromBothEnds) {
  OpenWindowRecord record;
  record.rect = PixelRect{40, 60, 200, 300};
  record.updateBox = 0;
  TitleBarParts parts = TitleBarPartsOf(record, false);
  EXPECT_EQ(parts.bar, (PixelRect{26, 60, 39, 300}));
  EXPECT_EQ(parts.separator, (PixelRect{39, 60, 40, 300}));
  EXPECT_EQ(parts.closeBox, (PixelRect{26, 60, 39, 73}));
  EXPECT_EQ(parts.closeGap, (PixelRect{26, 73, 39, 74}));
  EXPECT_EQ(parts.zoomBox, (PixelRect{26, 287, 39, 300}));
  EXPECT_EQ(parts.updateBox, (PixelRect{26, 74, 39, 87}));
  EXPECT_EQ(parts.selectionBox, (PixelRect{26, 273, 39, 286}));
  EXPECT_EQ(parts.titleArea, (PixelRect{26, 88, 39, 272}));
  // With the close box on the right: close, zoom and selection box from the right.
  parts = TitleBarPartsOf(record, true);
  EXPECT_EQ(parts.closeBox, (PixelRect{26, 287, 39, 300}));
  EXPECT_EQ(parts.zoomBox, (PixelRect{26, 273, 39, 286}));
  EXPECT_EQ(parts.selectionBox, (PixelRect{26, 259, 39, 272}));
  EXPECT_EQ(parts.updateBox, (PixelRect{26, 60, 39, 73}));
  EXPECT_EQ(parts.titleArea, (PixelRect{26, 74, 39, 258}));
  // A corkboard member: no close or zoom box; the update box at the left end, the selection
  // box at the right end.
  record.noBoxes = 1;
  parts = TitleBarPartsOf(record, false);
  EXPECT_FALSE(parts.hasBoxes);
  EXPECT_TRUE(RectIsEmpty(parts.closeBox));
  EXPECT_TRUE(RectIsEmpty(parts.zoomBox));
  EXPECT_EQ(parts.updateBox, (PixelRect{26, 60, 39, 73}));
  EXPECT_EQ(parts.selectionBox, (PixelRect{26, 287, 39, 300}));
  // A palette always has its close box and nothing else.
  record.frameStyle = kPaletteFrame;
  parts = TitleBarPartsOf(record, false);
  EXPECT_EQ(parts.closeBox, (PixelRect{26, 60, 39, 73}));
  EXPECT_TRUE(RectIsEmpty(parts.zoomBox));
  EXPECT_TRUE(RectIsEmpty(parts.updateBox));
  EXPECT_TRUE(RectIsEmpty(parts.selectionBox));
  EXPECT_EQ(parts.titleArea, (PixelRect{26, 74, 39, 300}));
}

// A formula's view rect of a closed object is set and read back through the same frame: the
// saved content rect lies inside it, relative to the desktop.
TEST_F(FrameGeometry, AViewRectSetOnAClosedObjectReadsBack) {
  OpenDesktopForTest();
  MutableWindowRecordOf(DesktopRecord())->rect = PixelRect{20, 10, 600, 800};
  const CellId plot = NamedObjectForTest("plot", 22);
  const CellId board = NamedObjectForTest("board", kCorkboardKind);
  const CellId member = NamedObjectForTest("member", 22);
  ASSERT_TRUE(SetProperty(member, kWindowParentKey, board));
  OpenWindowRecordForTest(board, PixelRect{50, 40, 300, 400});
  SetObjectViewRect(plot, PixelRect{10, 20, 110, 220});
  PixelRect rect;
  ASSERT_TRUE(GetSavedObjectViewRect(plot, &rect));
  EXPECT_EQ(rect, (PixelRect{25, 21, 109, 219}));
  ASSERT_TRUE(GetObjectViewRect(plot, &rect));
  EXPECT_EQ(rect, (PixelRect{10, 20, 110, 220}));
  SetObjectViewRect(member, PixelRect{5, 6, 80, 90});
  ASSERT_TRUE(GetSavedObjectViewRect(member, &rect));
  // {5, 6, 80, 90} plus the corkboard's top left (50, 40), shrunk by the titled frame.
  EXPECT_EQ(rect, (PixelRect{70, 47, 129, 129}));
  ASSERT_TRUE(GetObjectViewRect(member, &rect));
  EXPECT_EQ(rect, (PixelRect{5, 6, 80, 90}));
  EXPECT_FALSE(GetObjectViewRect(kNoCell, &rect));
}

}  // namespace
}  // namespace korvel
