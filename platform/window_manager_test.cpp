/*
 * Tests the root record, the frame sizes, the desktop's life within a document, covering and
 * uncovering, and the saving of palette places. Most tests run on the window manager fixture,
 * which starts with a root record and no desktop; the desktop tests go through a document. The
 * covering tests write regions and dirty bits by hand in place of a frame pass, then clear the
 * tasks, so that whatever is found set afterwards comes from the call under test.
 */
#include "platform/window_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/memory_areas.h"
#include "foundation/preferences_store.h"
#include "foundation/task_levels.h"
#include "platform/main_window_geometry.h"
#include "platform/palette_records.h"
#include "platform/port_geometry.h"
#include "platform/screen_regions.h"
#include "platform/window_frames.h"
#include "platform/window_port.h"
#include "platform/window_regions.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/document_for_test.h"
#include "testing/window_manager_for_test.h"
#include "testing/window_records_for_test.h"

namespace korvel {
namespace {

bool RegionIs(ScreenRegion region, const PixelRect& rect) { return RegionEqualsRect(rect, region); }

using WindowManager = WindowManagerTest;

// Nothing is opened before the checks, so they see the state just as the start leaves it.
TEST_F(WindowManager, TheRootRecordStandsForTheClientAreaOutsideTheList) {
  PixelRect client;
  GetMainClientRect(&client);
  const WindowManagerState& state = GetWindowManagerState();
  const OpenWindowRecord* root = WindowRecordOf(RootRecord());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->kind, 0xFFFF);
  EXPECT_EQ(root->frameStyle, 0xFFFF);
  EXPECT_EQ(root->layer, 0xFFFF);
  EXPECT_EQ(root->rect, client);
  EXPECT_TRUE(RegionIs(root->visibleRegion, client));
  EXPECT_EQ(state.listHead, kNoWindowRecord);
  EXPECT_EQ(PortRecord(), RootRecord());
  EXPECT_EQ(state.startUpClientRect, client);
  EXPECT_TRUE(IsLiveRegion(state.greyRegion));
  EXPECT_TRUE(RegionIsEmpty(state.greyRegion));
  // The grey region is still empty at this point; the flag and the pending frame pass together ask
  // for it to be worked out.
  EXPECT_TRUE(state.greyRecompute);
  EXPECT_TRUE(TaskIsPending(kFramePassTaskLevel));
  // Without a desktop the desktop rect is the client rect.
  PixelRect desktop;
  GetDesktopWindowRect(&desktop);
  EXPECT_EQ(desktop, client);
  // The new-window rects start empty.
  PixelRect rect{1, 1, 1, 1};
  // The rect is filled with ones beforehand, so a getter that wrote nothing would fail the
  // comparison.
  GetNewPlotWindowRect(&rect);
  EXPECT_EQ(rect, PixelRect{});
  GetNewFolderWindowRect(&rect);
  EXPECT_EQ(rect, PixelRect{});
  SetNewFolderWindowRect(PixelRect{5, 6, 7, 8});
  GetNewFolderWindowRect(&rect);
  EXPECT_EQ(rect, (PixelRect{5, 6, 7, 8}));
}

// Works on plain rects and needs no window, hence no fixture. Each case runs both ways: growing
// the content must give the frame, and shrinking that frame must give the content back.
TEST(WindowFrames, EachStyleGrowsTheContentRectByItsFrame) {
  struct Case {
    uint16_t style;
    PixelRect frame;
  };
  const PixelRect content{100, 50, 300, 250};
  // Styles 0 and 1 add 15 rows above and one pixel on the other sides: 100 - 15 = 85, 50 - 1 = 49,
  // 300 + 1 = 301, 250 + 1 = 251. Styles 2 and 3 add one pixel all round, and 4 and 0xFFFF add
  // nothing.
  const Case cases[] = {
      {0, {85, 49, 301, 251}}, {1, {85, 49, 301, 251}}, {2, {99, 49, 301, 251}},
      {3, {99, 49, 301, 251}}, {4, content},            {0xFFFF, content},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExpandToFrameRect(content, c.style), c.frame) << c.style;
    EXPECT_EQ(ShrinkToContentRect(c.frame, c.style), content) << c.style;
  }
  // Pinned into 16 bits, not wrapped.
  EXPECT_EQ(ExpandToFrameRect(PixelRect{-32760, -32768, 32767, 32767}, 0),
            (PixelRect{-32768, -32768, 32767, 32767}));
}

// These tests reach the desktop through NewDocument and its closing, not by calling
// OpenDesktopWindow themselves, so they need the document set-up.
class DesktopWindow : public DocumentTestBase {};

TEST_F(DesktopWindow, ANewDocumentsDesktopIsTheLastActiveHighlightedRecord) {
  // The palette is open before the document, so the list already has a record that the desktop
  // must go behind. It also shows that closing the document leaves other records listed.
  ASSERT_TRUE(OpenPaletteRecord(0, PixelRect{113, 500, 245, 552}));
  ASSERT_TRUE(NewDocument());
  const WindowManagerState& state = GetWindowManagerState();
  ASSERT_TRUE(IsDesktopWindowOpen());
  const OpenWindowRecord* desktop = WindowRecordOf(state.desktopRecord);
  ASSERT_NE(desktop, nullptr);
  EXPECT_EQ(desktop->next, kNoWindowRecord);
  EXPECT_EQ(ListRecordsForTest(),
            (std::vector<WindowRecordId>{PaletteRecord(0), state.desktopRecord}));
  CellId root = kNoCell;
  ASSERT_TRUE(GetRoleObject(kRootFolderRole, &root));
  EXPECT_EQ(desktop->owner, root);
  EXPECT_EQ(desktop->kind, 10);
  EXPECT_EQ(desktop->frameStyle, 2);
  EXPECT_EQ(desktop->layer, 0);
  EXPECT_EQ(desktop->highlighted, 1);
  EXPECT_EQ(desktop->shown, 1);
  PixelRect client;
  GetMainClientRect(&client);
  EXPECT_EQ(desktop->rect, client);
  // Frame style 2 lies one pixel outside the content, and the content is the whole client area
  // from (0, 0), so the frame starts at -1 on both axes.
  EXPECT_EQ(desktop->frameRect, (PixelRect{-1, -1, static_cast<int16_t>(client.bottom + 1),
                                           static_cast<int16_t>(client.right + 1)}));
  EXPECT_EQ(state.activeRecord, state.desktopRecord);
  EXPECT_EQ(GetCurrentWindow(), root);
  EXPECT_EQ(CurrentWindowRecord(), state.desktopRecord);
  WindowRecordId named = kNoWindowRecord;
  ASSERT_TRUE(GetObjectWindowRecord(root, &named));
  EXPECT_EQ(named, state.desktopRecord);
  // Closed with the document: no record and no window current, nothing active.
  CloseDocument();
  EXPECT_FALSE(IsDesktopWindowOpen());
  // The state is held by reference and so shows the values after closing. The desktop pointer is
  // not used again, as its record has been freed.
  EXPECT_EQ(state.desktopRecord, kNoWindowRecord);
  EXPECT_EQ(state.activeRecord, kNoWindowRecord);
  EXPECT_FALSE(HasCurrentWindowRecord());
  EXPECT_EQ(GetCurrentWindow(), kNoCell);
  EXPECT_EQ(ListRecordsForTest(), (std::vector<WindowRecordId>{PaletteRecord(0)}));
}

TEST_F(DesktopWindow, ADesktopMovedByTheOffsetMovesTheSavedRects) {
  ASSERT_TRUE(NewDocument());
  // Writing the rect directly is enough, because the desktop's offset and rect are both read
  // straight from this field.
  MutableWindowRecordOf(GetWindowManagerState().desktopRecord)->rect = PixelRect{30, 12, 600, 800};
  EXPECT_EQ(DesktopOffset(), (PixelPoint{30, 12}));
  PixelRect rect;
  GetDesktopWindowRect(&rect);
  EXPECT_EQ(rect, (PixelRect{30, 12, 600, 800}));
}

// Covering and uncovering: a window shown in front takes its frame from the windows behind
// and from the grey area; hidden again, it marks only the windows its frame met.
TEST_F(WindowManager, ShowingAndHidingCoverAndUncoverOnlyWhatTheFrameMeets) {
  OpenDesktopForTest();
  ResetTasks();
  const CellId backObject = NamedObjectForTest("back", 22);
  const CellId asideObject = NamedObjectForTest("aside", 23);
  const WindowRecordId back = OpenWindowRecordForTest(backObject, PixelRect{100, 100, 200, 300});
  // Its columns lie within those of the front window opened later, but its rows begin far below
  // that window's last one, 251, so the two frames never meet.
  const WindowRecordId aside = OpenWindowRecordForTest(asideObject, PixelRect{400, 400, 450, 450});
  // What the frame pass would have given them: their frames uncovered, contents visible.
  for (WindowRecordId record : {back, aside}) {
    OpenWindowRecord* r = MutableWindowRecordOf(record);
    CopyRegion(r->frameRegion, r->uncoveredRegion);
    // The visible region is in local coordinates, unlike the uncovered region: the back window at
    // (100, 100) to (200, 300) gets (0, 0) to (100, 200).
    SetRegionToRect(r->visibleRegion,
                    PixelRect{0, 0, static_cast<int16_t>(r->rect.bottom - r->rect.top),
                              static_cast<int16_t>(r->rect.right - r->rect.left)});
    // Cleared so that a dirty bit seen later can only come from showing or hiding the front
    // window.
    r->dirty = 0;
  }
  SetRegionToRect(GetWindowManagerState().greyRegion, PixelRect{0, 600, 50, 700});
  MutableWindowManagerState().greyRecompute = false;
  ResetTasks();

  const CellId frontObject = NamedObjectForTest("front", 19);
  const WindowRecordId front =
      OpenWindowRecordBehindForTest(frontObject, kNoWindowRecord, PixelRect{150, 250, 250, 650});
  const OpenWindowRecord* shown = WindowRecordOf(front);
  EXPECT_EQ(shown->shown, 1);
  // The title side grows by 15 and the others by one: 150 - 15 = 135, 250 - 1 = 249, 250 + 1 =
  // 251, 650 + 1 = 651. Covering goes by this rect, not by the content.
  EXPECT_EQ(shown->frameRect, (PixelRect{135, 249, 251, 651}));
  EXPECT_TRUE(RegionIs(shown->frameRegion, shown->frameRect));
  EXPECT_NE(shown->dirty & kDirtyUncovered, 0);
  EXPECT_TRUE(TaskIsPending(kFramePassTaskLevel));
  // The window behind lost the overlap in both its regions.
  const OpenWindowRecord* behind = WindowRecordOf(back);
  TemporaryRegion expected;
  TemporaryRegion overlap;
  SetRegionToRect(expected.get(), behind->frameRect);
  SetRegionToRect(overlap.get(), shown->frameRect);
  SubtractRegion(expected.get(), overlap.get(), expected.get());
  // The pixels are compared because the back window loses its lower right corner and what remains
  // is L-shaped, which no single rect can describe.
  EXPECT_TRUE(*RegionPixels(expected.get()) == *RegionPixels(behind->uncoveredRegion));
  // Locally the overlap is rows 35 to 100 and columns 149 to 200 of the content.
  SetRegionToRect(expected.get(), PixelRect{0, 0, 100, 200});
  // The front frame's corner (135, 249) less the back content's corner (100, 100) gives (35, 149).
  // The frame reaches past the content below and to the right, so the overlap ends at the
  // content's own 100 and 200.
  SetRegionToRect(overlap.get(), PixelRect{35, 149, 100, 200});
  SubtractRegion(expected.get(), overlap.get(), expected.get());
  EXPECT_TRUE(*RegionPixels(expected.get()) == *RegionPixels(behind->visibleRegion));
  // The window aside is untouched.
  EXPECT_TRUE(RegionIs(WindowRecordOf(aside)->uncoveredRegion, WindowRecordOf(aside)->frameRect));

  // Hidden: only the window its frame met is marked; the rest reached the grey area.
  for (WindowRecordId record : {back, aside}) MutableWindowRecordOf(record)->dirty = 0;
  ResetTasks();
  HideCurrentWindowRecord(front);
  // Hiding does not free the record, so the pointer taken before it still reads the current
  // values.
  EXPECT_EQ(shown->shown, 0);
  EXPECT_TRUE(RegionIsEmpty(shown->visibleRegion));
  EXPECT_TRUE(RegionIsEmpty(shown->uncoveredRegion));
  // The frame region outlives hiding; only the visible and uncovered regions are emptied.
  EXPECT_TRUE(RegionIs(shown->frameRegion, shown->frameRect));
  EXPECT_NE(WindowRecordOf(back)->dirty & kDirtyUncovered, 0);
  EXPECT_EQ(WindowRecordOf(aside)->dirty & kDirtyUncovered, 0);
  EXPECT_TRUE(TaskIsPending(kFramePassTaskLevel));
  // The desktop behind everything takes the rest.
  EXPECT_NE(WindowRecordOf(GetWindowManagerState().desktopRecord)->dirty & kDirtyUncovered, 0);
}

// Without a desktop what a window leaves uncovered goes to the grey area.
TEST_F(WindowManager, WhatReachesTheEndOfTheListIsTheGreyAreas) {
  // The grey area is made large enough to hold the window's whole frame, so that opening the
  // window must cut a hole in it.
  SetRegionToRect(GetWindowManagerState().greyRegion, PixelRect{0, 0, 300, 300});
  MutableWindowManagerState().greyRecompute = false;
  const CellId object = NamedObjectForTest("only", 22);
  const WindowRecordId record = OpenWindowRecordForTest(object, PixelRect{100, 100, 200, 200});
  // Copied by value before hiding, so the last check compares the frame the window had while
  // shown.
  const PixelRect frame = WindowRecordOf(record)->frameRect;
  // Row and column 150 lie inside the frame, while 10 lies outside it and must stay grey.
  EXPECT_FALSE(RegionContainsPoint(PackPoint(int16_t{150}, int16_t{150}),
                                   GetWindowManagerState().greyRegion));
  EXPECT_TRUE(RegionContainsPoint(PackPoint(int16_t{10}, int16_t{10}),
                                  GetWindowManagerState().greyRegion));
  // Showing takes the frame out of the grey region at once and needs no recomputation. Hiding
  // works the other way and asks for one.
  EXPECT_FALSE(GetWindowManagerState().greyRecompute);
  HideCurrentWindowRecord(record);
  EXPECT_TRUE(GetWindowManagerState().greyRecompute);
  EXPECT_EQ(frame, (PixelRect{85, 99, 201, 201}));
}

// Each palette's rect and open flag go to the preferences areas 21 and 22 name.
TEST_F(WindowManager, PalettesKeepTheirPlacesInTheirPreferences) {
  for (int32_t palette = 0; palette < kPaletteCount; ++palette) {
    // Palette n keeps its rect in preference n and its open flag in preference 59 + n, so palette
    // 1 uses 1 and 60, and palette 3 uses 3 and 62.
    EXPECT_EQ(GetAreaWord(kPaletteRectSlotArea, palette), palette);
    EXPECT_EQ(GetAreaWord(kPaletteFlagSlotArea, palette), 59 + palette);
  }
  const WindowRecordId port = PortRecord();
  // Palette 3 is opened before palette 1, so finding 1 at the head of the list shows that a newly
  // opened palette goes to the front.
  ASSERT_TRUE(OpenPaletteRecord(3, PixelRect{271, 549, 353, 631}));
  ASSERT_TRUE(OpenPaletteRecord(1, PixelRect{201, 603, 254, 638}));
  EXPECT_EQ(PortRecord(), port);
  // Palettes are numbered 0 to 5; the first number past the end and a negative one are both
  // refused.
  EXPECT_FALSE(OpenPaletteRecord(6, PixelRect{0, 0, 10, 10}));
  EXPECT_FALSE(OpenPaletteRecord(-1, PixelRect{0, 0, 10, 10}));
  const OpenWindowRecord* record = WindowRecordOf(PaletteRecord(1));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->kind, kPaletteKind);
  EXPECT_EQ(record->frameStyle, kPaletteFrame);
  EXPECT_EQ(record->layer, kPaletteLayer);
  // For a palette the owner field holds the palette number, not a cell.
  EXPECT_EQ(record->owner, 1);
  EXPECT_EQ(record->shown, 1);
  EXPECT_EQ(GetWindowManagerState().listHead, PaletteRecord(1));
  PixelRect local;
  PaletteLocalRect(1, &local);
  // The size moved to the origin: 254 - 201 = 53 rows and 638 - 603 = 35 columns.
  EXPECT_EQ(local, (PixelRect{0, 0, 53, 35}));
  // Moved while it is the port: the origin follows.
  SetPortToRecord(PaletteRecord(1));
  MovePaletteRecord(1, 10, 20);
  // The move takes the horizontal place first, so (10, 20) becomes left 10 and top 20, and the
  // size of 53 by 35 is kept: 20 + 53 = 73, 10 + 35 = 45.
  EXPECT_EQ(WindowRecordOf(PaletteRecord(1))->rect, (PixelRect{20, 10, 73, 45}));
  EXPECT_EQ(GetPortGeometry().originH, 10);
  EXPECT_EQ(GetPortGeometry().originV, 20);
  SetPortToRecord(port);
  // The palette's frame follows the move with 15 rows above and one pixel elsewhere: 20 - 15 = 5,
  // 10 - 1 = 9, 73 + 1 = 74, 45 + 1 = 46.
  EXPECT_EQ(WindowRecordOf(PaletteRecord(1))->frameRect, (PixelRect{5, 9, 74, 46}));
  // Closing saves its place, taken while it is still open; shut-down saves all six, the
  // closed one's flag then cleared.
  ClosePaletteRecord(1);
  EXPECT_FALSE(IsPaletteOpen(1));
  PixelRect saved;
  GetRectPreference(1, &saved);
  EXPECT_EQ(saved, (PixelRect{20, 10, 73, 45}));
  // Flag 60 belongs to palette 1 and still says open, since closing saved it before the record
  // went.
  EXPECT_TRUE(GetFlagPreference(60));
  SavePalettePlacements();
  GetRectPreference(1, &saved);
  // The second save finds palette 1 closed and must leave the rect stored at its closing alone.
  EXPECT_EQ(saved, (PixelRect{20, 10, 73, 45}));
  GetRectPreference(3, &saved);
  EXPECT_EQ(saved, (PixelRect{271, 549, 353, 631}));
  EXPECT_TRUE(GetFlagPreference(62));
  // Of the six flags, only 62 for the open palette 3 stays set. Flag 60 has been cleared since the
  // check above, and the other four belong to palettes this test never opened.
  for (int16_t flag : {int16_t{59}, int16_t{60}, int16_t{61}, int16_t{63}, int16_t{64}}) EXPECT_FALSE(GetFlagPreference(flag)) << flag;
}

}  // namespace
}  // namespace korvel
