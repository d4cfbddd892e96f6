/*
 * Checks how the current window, its record and the drawing port move together. The tests open
 * records for objects or palettes, enter and leave them, and compare the current object, the
 * record, the port and the loaded scratch bytes. Callbacks are plain function pointers and cannot
 * capture, so they write what they see to static or namespace-level variables that the test reads
 * afterwards. Rects are written top, left, bottom, right and points vertical first, so a window at
 * {40, 60, 200, 300} has its origin at h 60, v 40.
 */
#include "platform/window_port.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "foundation/error_state.h"
#include "foundation/hooks.h"
#include "foundation/task_levels.h"
#include "platform/colours.h"
#include "platform/device_context.h"
#include "platform/palette_records.h"
#include "platform/port_geometry.h"
#include "platform/screen_regions.h"
#include "platform/shell_state.h"
#include "platform/text_drawing.h"
#include "platform/window_operations.h"
#include "platform/window_regions.h"
#include "platform/window_scratch.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/slot_lists.h"
#include "testing/window_manager_for_test.h"
#include "testing/window_records_for_test.h"

namespace korvel {
namespace {

using PortTable = WindowKindTable<WindowRoutine>;

// What the swapped PortEnter and PortLeave rows saw.
struct PortCalls {
  int enters = 0;
  int leaves = 0;
  // The none values differ from any window or record a test opens, so a hook that did not run
  // cannot pass for one that did.
  CellId enteredWith = kNoCell;
  WindowRecordId recordAtEnter = kNoWindowRecord;
  WindowRecordId portAtEnter = kNoWindowRecord;
};
// Shared between hooks and tests, because a hook takes no argument that could carry a place to
// write to.
PortCalls calls;
// Copies the state while the hook runs. The port changes afterwards, so a read made later in the
// test could not show the order of the two.
void CountEnter() {
  ++calls.enters;
  calls.enteredWith = GetCurrentWindow();
  calls.recordAtEnter = CurrentWindowRecord();
  calls.portAtEnter = PortRecord();
}
void CountLeave() { ++calls.leaves; }

class WindowPort : public WindowManagerTest {
 protected:
  // The counts outlive a test. Without the reset, an expectation such as enters == 1 would depend
  // on which tests ran before.
  void SetUp() override {
    WindowManagerTest::SetUp();
    calls = PortCalls{};
  }
  // EXPECT_TRUE is used because the ASSERT macros return without a value and would not compile in
  // a function that returns a CellId.
  static CellId Window(uint16_t kind) {
    CellId object = kNoCell;
    EXPECT_TRUE(NewIconObjectCell(kind, &object));
    return object;
  }
  // What the frame pass gives a shown window: its whole content visible.
  static void MakeWhollyVisible(WindowRecordId record) {
    OpenWindowRecord* shown = MutableWindowRecordOf(record);
    // The region is window-local, so the rect starts at 0, 0 and keeps only the size: {40, 60,
    // 200, 300} becomes {0, 0, 160, 240}.
    SetRegionToRect(shown->visibleRegion,
                    PixelRect{0, 0, static_cast<int16_t>(shown->rect.bottom - shown->rect.top),
                              static_cast<int16_t>(shown->rect.right - shown->rect.left)});
  }
  static WindowOperations& Operations() { return WindowKindRoutines().operations; }
};

TEST_F(WindowPort, EnteringAWindowRunsItsPortEnterBeforeItsPortIsSet) {
  SwappedRow<PortTable, WindowRoutine> enter(Operations().portEnter, 22, CountEnter);
  SwappedRow<PortTable, WindowRoutine> leave(Operations().portLeave, 22, CountLeave);
  const CellId plot = Window(22);
  const WindowRecordId record = OpenWindowRecordForTest(plot);
  // Read before the entry, so that comparing it with calls.portAtEnter shows the hook ran while
  // the earlier port was still set.
  const WindowRecordId port = PortRecord();
  EnterWindowPort(plot);
  EXPECT_EQ(calls.enters, 1);
  EXPECT_EQ(calls.enteredWith, plot);
  EXPECT_EQ(calls.recordAtEnter, record);
  EXPECT_EQ(calls.portAtEnter, port);
  EXPECT_EQ(PortRecord(), record);
  EXPECT_EQ(GetCurrentWindowKind(), 22);
  // Entering it again runs neither operation.
  EnterWindowPort(plot);
  EXPECT_EQ(calls.enters, 1);
  EXPECT_EQ(calls.leaves, 0);
  // Another window: the first one's PortLeave; leaving keeps the port.
  const CellId histogram = Window(23);
  OpenWindowRecordForTest(histogram);
  EnterWindowPort(histogram);
  // The swapped rows belong to kind 22, so this is the plot's leave. The histogram is kind 23, and
  // its own leave below adds nothing to the count.
  EXPECT_EQ(calls.leaves, 1);
  LeaveWindowPort();
  EXPECT_EQ(calls.leaves, 1);
  EXPECT_FALSE(HasCurrentWindowRecord());
  EXPECT_EQ(GetCurrentWindow(), kNoCell);
  EXPECT_NE(PortRecord(), port);
}

// The record's kind comes first; an object without a record answers its icon kind.
TEST_F(WindowPort, TheCurrentKindIsTheRecordsThenTheObjectsThenNone) {
  const CellId plot = Window(22);
  EnterWindowPort(plot);
  EXPECT_EQ(GetCurrentWindowKind(), 22);
  EXPECT_FALSE(HasCurrentWindowRecord());
  LeaveWindowPort();
  EXPECT_EQ(GetCurrentWindowKind(), kNoWindowKind);
  const WindowRecordId record = OpenWindowRecordForTest(plot);
  // The record's kind is set apart from the object's 22, so the 19 read below can only come from
  // the record.
  MutableWindowRecordOf(record)->kind = 19;
  EnterWindowPort(plot);
  EXPECT_TRUE(HasCurrentWindowRecord());
  EXPECT_EQ(GetCurrentWindowKind(), 19);
  ASSERT_TRUE(OpenPaletteRecord(3, PixelRect{10, 10, 92, 92}));
  EnterRecord(PaletteRecord(3));
  EXPECT_EQ(GetCurrentWindowKind(), kPaletteKind);
}

// A closed object is current for the call, without a record, and the port stays.
TEST_F(WindowPort, CallInObjectWindowMakesEvenAClosedObjectCurrent) {
  const CellId open = Window(23);
  OpenWindowRecordForTest(open);
  EnterWindowPort(open);
  const WindowRecordId port = PortRecord();
  const CellId closed = Window(22);
  // The defaults of record and argument differ from what is expected, so a callback that did not
  // run fails the checks.
  struct Seen {
    CellId window = kNoCell;
    bool record = true;
    WindowRecordId port = kNoWindowRecord;
    int32_t argument = 0;
  };
  static Seen seen;
  CallInObjectWindow(closed, 41, +[](int32_t argument) {
    seen = Seen{GetCurrentWindow(), HasCurrentWindowRecord(), PortRecord(), argument};
  });
  EXPECT_EQ(seen.window, closed);
  EXPECT_FALSE(seen.record);
  EXPECT_EQ(seen.port, port);
  EXPECT_EQ(seen.argument, 41);
  EXPECT_EQ(GetCurrentWindow(), open);
  EXPECT_EQ(PortRecord(), port);
  // Without a previous window the port comes back as it was.
  LeaveWindowPort();
  SetPortToRecord(RootRecord());
  CallInObjectWindow(open, 1, +[](int32_t) { seen.port = PortRecord(); });
  // This time the object has a record, so the port moves off the root during the call. It has to
  // be put back although there is no earlier window to enter again.
  EXPECT_NE(seen.port, RootRecord());
  EXPECT_EQ(PortRecord(), RootRecord());
  EXPECT_EQ(GetCurrentWindow(), kNoCell);
}

// A palette entered through its record: no current window object, but a record and port.
TEST_F(WindowPort, APaletteIsEnteredWithoutAWindowObject) {
  SwappedRow<PortTable, WindowRoutine> enter(Operations().portEnter, kPaletteKind, CountEnter);
  ASSERT_TRUE(OpenPaletteRecord(1, PixelRect{200, 600, 254, 636}));
  const CellId plot = Window(22);
  OpenWindowRecordForTest(plot);
  // A window is made current first, so that the kNoCell below shows the object being cleared and
  // not merely never set.
  EnterWindowPort(plot);
  EnterRecord(PaletteRecord(1));
  EXPECT_EQ(GetCurrentWindow(), kNoCell);
  EXPECT_EQ(CurrentWindowRecord(), PaletteRecord(1));
  EXPECT_EQ(PortRecord(), PaletteRecord(1));
  // The swapped row is the palette kind's, so zero means that entering a palette by its record
  // runs no PortEnter.
  EXPECT_EQ(calls.enters, 0);
  static WindowRecordId seenPort;
  // Static storage starts at zero, which is kNoWindowRecord, so the value stays none unless the
  // callback for palette 4 runs.
  static WindowRecordId seenRecord;
  RunInPaletteRecord(1, 0, +[](int32_t) { seenPort = PortRecord(); });
  EXPECT_EQ(seenPort, PaletteRecord(1));
  RunInPaletteRecord(4, 0, +[](int32_t) { seenRecord = 1; });  // closed: nothing runs
  EXPECT_EQ(seenRecord, kNoWindowRecord);
  // A document record: its object; none: the current window left.
  EnterRecord(WindowRecordOf(PaletteRecord(1))->next);
  // The palette heads the list and the plot's record follows it, so the palette's next leads back
  // to the plot.
  EXPECT_EQ(GetCurrentWindow(), plot);
  EnterRecord(kNoWindowRecord);
  EXPECT_FALSE(HasCurrentWindowRecord());
  EXPECT_EQ(GetCurrentWindow(), kNoCell);
}

// The port's origin, clip box, bold flag and background follow the record made the port.
TEST_F(WindowPort, ThePortTakesTheRecordsOriginClipBoldFlagAndBackground) {
  ASSERT_TRUE(OpenPaletteRecord(0, PixelRect{113, 500, 245, 552}));
  const WindowRecordId palette = PaletteRecord(0);
  const WindowRecordId plain = OpenWindowRecordForTest(Window(22), PixelRect{40, 60, 200, 300});
  const WindowRecordId dark = OpenWindowRecordForTest(Window(19), PixelRect{30, 20, 90, 120});
  // A new record starts with an empty visible region. Filling it makes the clip box equal to the
  // record's whole rect in the cases below.
  for (WindowRecordId record : {palette, plain, dark}) MakeWhollyVisible(record);
  MutableWindowRecordOf(dark)->darkBackground = 1;
  const PixelRect client = WindowRecordOf(RootRecord())->rect;
  struct Case {
    WindowRecordId record;
    int16_t h;
    int16_t v;
    PixelRect clipBox;
    ColourIndex background;
  };
  // The root stands first and last. Coming after the dark record, the second check shows that its
  // black background, origin and clip do not carry over.
  const Case cases[] = {
      {RootRecord(), 0, 0, client, kWhite},
      {palette, 500, 113, PixelRect{113, 500, 245, 552}, kWhite},
      {plain, 60, 40, PixelRect{40, 60, 200, 300}, kWhite},
      {dark, 20, 30, PixelRect{30, 20, 90, 120}, kBlack},
      {RootRecord(), 0, 0, client, kWhite},
  };
  for (const Case& c : cases) {
    SetPortToRecord(c.record);
    const PortGeometry& port = GetPortGeometry();
    // The origin is the top left corner of the record's rect, h from left and v from top, while
    // portRect is the same rect moved to 0, 0.
    EXPECT_EQ(port.originH, c.h) << c.record;
    EXPECT_EQ(port.originV, c.v) << c.record;
    EXPECT_EQ(port.clipBox, c.clipBox) << c.record;
    EXPECT_EQ(BackgroundColour(), c.background) << c.record;
    const PixelRect& rect = WindowRecordOf(c.record)->rect;
    EXPECT_EQ(port.portRect, (PixelRect{0, 0, static_cast<int16_t>(rect.bottom - rect.top),
                                        static_cast<int16_t>(rect.right - rect.left)}));
  }
  // Each record keeps its own bold flag while another is the port.
  SetPortToRecord(plain);
  SetBold(true);
  SetPortToRecord(dark);
  EXPECT_FALSE(IsBold());
  SetPortToRecord(plain);
  EXPECT_TRUE(IsBold());
  SetPortToRecord(RootRecord());
  EXPECT_FALSE(IsBold());
  // The current record's dark byte applies at once only while it is the port.
  OpenWindowRecord* plainRecord = MutableWindowRecordOf(plain);
  EnterWindowPort(plainRecord->owner);
  SetCurrentRecordDarkBackground(1);
  EXPECT_EQ(BackgroundColour(), kBlack);
  // The plain record stays current while the root is the port, so clearing its byte changes the
  // record and leaves the port's white as it is.
  SetPortToRecord(RootRecord());
  SetCurrentRecordDarkBackground(0);
  EXPECT_EQ(BackgroundColour(), kWhite);
  EXPECT_EQ(plainRecord->darkBackground, 0);
}

TEST_F(WindowPort, RestorePortGivesBackTheClipExactly) {
  const WindowRecordId record = OpenWindowRecordForTest(Window(22), PixelRect{40, 60, 200, 300});
  MakeWhollyVisible(record);
  SetPortToRecord(record);
  // A clip of two pieces, as an update region is.
  TemporaryRegion piece;
  TemporaryRegion other;
  // The two pieces have the bounding box {0, 0, 60, 140} but cover little of it, so a restore from
  // the box alone would give a different region.
  SetRegionToRect(piece.get(), PixelRect{0, 0, 10, 10});
  SetRegionToRect(other.get(), PixelRect{50, 100, 60, 140});
  UnionRegions(piece.get(), other.get(), piece.get());
  ApplyPortClip(piece.get());
  // Copied by value, since DeviceClip gives a pointer and the scope below changes what is
  // selected.
  const os::Region before = *DeviceClip();
  const PixelRect boxBefore = GetPortGeometry().clipBox;
  {
    // The root is the port from the construction of this object to its destruction, so the inner
    // braces decide when the old port returns.
    const RootPortScope root;
    EXPECT_EQ(PortRecord(), RootRecord());
    EXPECT_EQ(GetPortGeometry().originH, 0);
  }
  EXPECT_EQ(PortRecord(), record);
  ASSERT_NE(DeviceClip(), nullptr);
  EXPECT_TRUE(*DeviceClip() == before);
  EXPECT_EQ(GetPortGeometry().clipBox, boxBefore);
  EXPECT_EQ(GetPortGeometry().originH, 60);
  // No clip selected before: none after.
  SelectDeviceClip(std::nullopt);
  // Counted after the selection is dropped, so a region the scope made and did not free would show
  // as one more entry.
  const size_t live = GetScreenRegionTable().regions.size();
  {
    const RootPortScope root;
  }
  EXPECT_EQ(DeviceClip(), nullptr);
  EXPECT_EQ(GetScreenRegionTable().regions.size(), live);  // the copy was deleted
}

TEST_F(WindowPort, CallWithRecordAsPortRunsNoPortEnterOrLeave) {
  SwappedRow<PortTable, WindowRoutine> enter(Operations().portEnter, 22, CountEnter);
  SwappedRow<PortTable, WindowRoutine> leave(Operations().portLeave, 22, CountLeave);
  // The current window is kind 23 and the target kind 22, whose rows are swapped, so a hook run
  // for the plot would be counted.
  const CellId current = Window(23);
  OpenWindowRecordForTest(current);
  EnterWindowPort(current);
  const WindowRecordId currentRecord = CurrentWindowRecord();
  const CellId plot = Window(22);
  const WindowRecordId plotRecord = OpenWindowRecordForTest(plot);
  struct Seen {
    CellId window;
    WindowRecordId record;
    WindowRecordId port;
  };
  static Seen seen;
  CallWithRecordAsPort(plot, 0, +[](int32_t) {
    seen = Seen{GetCurrentWindow(), CurrentWindowRecord(), PortRecord()};
  });
  // Object and record part ways here: the current object stays the kind 23 window, while the
  // record and the port are the plot's.
  EXPECT_EQ(seen.window, current);
  EXPECT_EQ(seen.record, plotRecord);
  EXPECT_EQ(seen.port, plotRecord);
  EXPECT_EQ(calls.enters, 0);
  EXPECT_EQ(calls.leaves, 0);
  EXPECT_EQ(CurrentWindowRecord(), currentRecord);
  EXPECT_EQ(PortRecord(), currentRecord);
  // Without a window nothing runs.
  seen = Seen{};
  // This object has no open record. As seen was just zeroed, a window of 0 afterwards shows that
  // the callback was not called.
  CallWithRecordAsPort(Window(22), 0, +[](int32_t) { seen.window = 99; });
  EXPECT_EQ(seen.window, 0);
}

std::vector<CellId> entered;
// Posts an error and a task at the same call, so one callback serves every stop code and the code
// alone decides where the walk ends. With 2 that is the second window. With 0 nothing is posted,
// since the size is at least 1 after the push.
void NoteEntered(int32_t stopAfter) {
  entered.push_back(GetCurrentWindow());
  if (static_cast<int32_t>(entered.size()) != stopAfter) return;
  PostError(kOutOfMemory);
  PostTask(20);
}
bool AcceptsAll(CellId, int32_t) { return true; }

TEST_F(WindowPort, ForEachMatchingWindowStopsByItsCode) {
  const CellId a = Window(22);
  const CellId b = Window(23);
  const CellId c = Window(25);
  // Opened in reverse, because the walk meets the window opened last first: opening c, b, a gives
  // the order a, b, c.
  for (CellId object : {c, b, a}) OpenWindowRecordForTest(object);
  const CellId before = Window(19);
  // Placed behind c, the last record while there is no desktop, so the window that is current
  // before the walk is also its last stop.
  OpenWindowRecordBehindForTest(before, BackmostWindowRecord());
  EnterWindowPort(before);
  struct Case {
    WindowWalkStop stop;
    std::vector<CellId> entered;
  };
  const Case cases[] = {
      {WindowWalkStop::Never, {a, b, c, before}},
      {WindowWalkStop::OnError, {a, b}},
      {WindowWalkStop::OnHigherTask, {a, b}},
  };
  for (const Case& walk : cases) {
    entered.clear();
    // The previous case left an error and a task posted. They are cleared so that only what this
    // walk posts can end it.
    ClearError();
    ResetTasks();
    ForEachMatchingWindow(walk.stop, 2, AcceptsAll, NoteEntered);
    EXPECT_EQ(entered, walk.entered) << static_cast<int>(walk.stop);
    EXPECT_EQ(GetCurrentWindow(), before);
  }
  // The predicate chooses.
  entered.clear();
  ClearError();
  ForEachMatchingWindow(WindowWalkStop::Never, 0,
                        +[](CellId object, int32_t) { return GetCellSubtype(object) == 23; },
                        NoteEntered);
  EXPECT_EQ(entered, std::vector<CellId>{b});
}

// At most 64 bytes move each way: a longer handle keeps the rest of its bytes.
TEST_F(WindowPort, AScratchHandleLoadsAndGivesBackOnlyItsFirst64Bytes) {
  const CellId plot = Window(22);
  OpenWindowRecordForTest(plot);
  EnterWindowPort(plot);
  ASSERT_TRUE(NewWindowScratchHandle(100));
  const MemHandle handle = ScratchHandleOfObject(plot);
  std::vector<uint8_t> bytes(100);
  // The values run from 1 to 100, all different and none equal to the 0xEE used later, so a
  // shifted or short copy would show.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i + 1);
  ASSERT_TRUE(WriteMemHandleBytes(bytes, handle, 0, 100));
  // The bytes went straight into the handle, so the window is left and entered again to have them
  // copied into the scratch record.
  LeaveWindowPort();
  EnterWindowPort(plot);  // PortEnter's default loads it
  ASSERT_EQ(LoadedScratchHandle(), handle);
  const std::span<uint8_t> scratch = GetCurrentWindowScratch();
  ASSERT_EQ(scratch.size(), 64U);
  EXPECT_TRUE(std::equal(scratch.begin(), scratch.end(), bytes.begin()));
  // While the handle is loaded, the object's record is the scratch array itself. After leaving, it
  // is the stored handle with all 100 bytes, as checked further down.
  EXPECT_EQ(ScratchRecordOfObject(plot).data(), scratch.data());
  std::fill(scratch.begin(), scratch.end(), uint8_t{0xEE});
  LeaveWindowPort();
  EXPECT_EQ(LoadedScratchHandle(), kNoMemHandle);
  const std::span<uint8_t> stored = MemHandleBytes(handle);
  ASSERT_EQ(stored.size(), 100U);
  EXPECT_TRUE(std::all_of(stored.begin(), stored.begin() + 64, [](uint8_t b) { return b == 0xEE; }));
  // Bytes 64 to 99 never passed through the scratch record and still hold the values 65 to 100.
  EXPECT_TRUE(std::equal(stored.begin() + 64, stored.end(), bytes.begin() + 64));
  EXPECT_EQ(ScratchRecordOfObject(plot).size(), 100U);
  // A short handle: only its own bytes move.
  EnterWindowPort(plot);
  FreeWindowScratchHandle();
  EXPECT_EQ(LoadedScratchHandle(), kNoMemHandle);
  EXPECT_EQ(ScratchHandleOfObject(plot), kNoMemHandle);
  ASSERT_TRUE(NewWindowScratch(8));
  EXPECT_EQ(LoadedScratchHandle(), ScratchHandleOfObject(plot));
  GetCurrentWindowScratch()[7] = 5;
  // Byte 8 lies within the 64-byte scratch record but past the 8-byte handle. On leaving, bytes 0
  // to 7 go back and the handle keeps its size.
  GetCurrentWindowScratch()[8] = 6;
  const MemHandle small = LoadedScratchHandle();
  LeaveWindowPort();
  EXPECT_EQ(MemHandleSize(small), 8);
  EXPECT_EQ(GetMemHandleByte(small, 7), 5);
  EnterWindowPort(plot);
  FreeWindowScratch();
  EXPECT_EQ(ScratchHandleOfObject(plot), kNoMemHandle);
  EXPECT_TRUE(ScratchRecordOfObject(plot).empty());
}

// The kinds that keep no scratch record, or work on their handle themselves, load nothing.
TEST_F(WindowPort, OnlyTheKindsWithoutAPortEnterOfTheirOwnLoadTheScratchRecord) {
  for (uint16_t kind = 10; kind <= 35; ++kind) {
    const CellId window = Window(kind);
    OpenWindowRecordForTest(window);
    EnterWindowPort(window);
    ASSERT_TRUE(NewWindowScratchHandle(4));
    LeaveWindowPort();
    // No handle existed at the first entry, so it takes a second one to show whether this kind
    // loads it.
    EnterWindowPort(window);
    // Six of the 26 kinds from 10 to 35 must load nothing, and the other twenty must load.
    const bool loads = kind != 12 && kind != 16 && kind != 21 && kind != 25 && kind != 33 &&
                       kind != 35;
    EXPECT_EQ(LoadedScratchHandle() != kNoMemHandle, loads) << kind;
    LeaveWindowPort();
  }
}

TEST_F(WindowPort, TheQueriesOfTheCurrentWindow) {
  const CellId desktop = OpenDesktopForTest();
  EXPECT_TRUE(IsCurrentWindowActive());
  CellId active = kNoCell;
  ASSERT_TRUE(ActiveWindowObject(&active));
  EXPECT_EQ(active, desktop);
  const CellId plot = Window(22);
  const WindowRecordId record = OpenWindowRecordForTest(plot, PixelRect{40, 60, 200, 300});
  EnterObjectWindow(plot);
  EXPECT_EQ(CurrentWindowRecord(), record);
  // Entering a window makes it current but does not make it the active one.
  EXPECT_FALSE(IsCurrentWindowActive());
  PixelRect local;
  GetCurrentWindowLocalRect(&local);
  EXPECT_EQ(local, (PixelRect{0, 0, 160, 240}));
  // With no container property the window itself is the answer; once kContainerKey is set, the
  // folder is.
  EXPECT_EQ(GetCurrentWindowContainer(), plot);
  const CellId folder = Window(11);
  ASSERT_TRUE(SetProperty(plot, kContainerKey, folder));
  EXPECT_EQ(GetCurrentWindowContainer(), folder);
  EXPECT_FALSE(IsCurrentWindowLocked());
  SetObjectFlagOf(plot, 0, true);
  SetObjectFlagOf(plot, 3, true);
  EXPECT_TRUE(IsCurrentWindowLocked());
  EXPECT_TRUE(IsCurrentWindowUserSized());
  SetHitRecord(record);
  CellId hit = kNoCell;
  ASSERT_TRUE(HitRecordObject(&hit));
  EXPECT_EQ(hit, plot);
  // An object without a window is not entered; a palette is no active window object.
  EnterObjectWindow(Window(23));
  EXPECT_EQ(GetCurrentWindow(), plot);
  ASSERT_TRUE(OpenPaletteRecord(2, PixelRect{1, 1, 20, 20}));
  SetActiveRecord(PaletteRecord(2));
  EXPECT_FALSE(ActiveWindowObject(&active));
  // The mouse in port coordinates.
  SetPortToRecord(record);
  // The plot's origin is v 40, h 60, so {50, 70} becomes {10, 10}. The point is filled in even
  // though the call answers false.
  MutableInputState().mousePoint = PixelPoint{50, 70};
  PixelPoint point;
  EXPECT_FALSE(MouseStillDownLocal(&point));
  EXPECT_EQ(point, (PixelPoint{10, 10}));
}

}  // namespace
}  // namespace korvel
