// The window manager in whole runs of the program: its start and end, keys and idle ticks
// through the main loop, and what a document and the preferences file keep of windows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/folder_windows.h"
#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "foundation/hooks.h"
#include "foundation/preferences_store.h"
#include "os/headless/headless.h"
#include "platform/main_window_geometry.h"
#include "platform/palette_records.h"
#include "platform/record_placement.h"
#include "platform/shell_state.h"
#include "platform/window_activation.h"
#include "platform/window_manager.h"
#include "platform/window_operations.h"
#include "platform/window_port.h"
#include "platform/window_walks.h"
#include "startup/startup.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/name_table.h"
#include "store/object_names.h"
#include "store/role_slots.h"
#include "store/store_passes.h"
#include "testing/counted_text.h"
#include "testing/document_for_test.h"
#include "testing/object_store.h"
#include "testing/window_records_for_test.h"

namespace korvel {
namespace {

TEST(WindowManagerRun, StartUpMakesTheRootRecordAndTheFirstDocumentsDesktop) {
  ResetHandleTable();
  ASSERT_TRUE(StartUp());
  const WindowManagerState& state = GetWindowManagerState();
  const OpenWindowRecord* root = WindowRecordOf(state.rootRecord);
  ASSERT_NE(root, nullptr);
  PixelRect client;
  GetMainClientRect(&client);
  EXPECT_EQ(root->rect, client);
  EXPECT_TRUE(IsDesktopWindowOpen());
  EXPECT_EQ(state.activeRecord, state.desktopRecord);
  ShutDown();
  EXPECT_FALSE(IsDesktopWindowOpen());
}

// Two palettes open at shut-down are open in the next run's preferences, with their rects.
TEST(WindowManagerRun, ThePalettesOpenAtShutDownAreInThePreferencesFile) {
  ResetHandleTable();
  ASSERT_TRUE(StartUp());
  // The grid palettes open by their flags' defaults; all but the tools palette close.
  for (int32_t palette : {1, 2, 3}) ClosePaletteRecord(palette);
  ASSERT_TRUE(OpenPaletteRecord(0, PixelRect{113, 549, 245, 601}));
  ASSERT_TRUE(OpenPaletteRecord(4, PixelRect{242, 4, 317, 446}));
  ShutDown();
  ResetHandleTable();
  ASSERT_TRUE(StartUp());
  PixelRect rect;
  GetRectPreference(0, &rect);
  EXPECT_EQ(rect, (PixelRect{113, 549, 245, 601}));
  GetRectPreference(4, &rect);
  EXPECT_EQ(rect, (PixelRect{242, 4, 317, 446}));
  for (int16_t flag = 59; flag <= 64; ++flag) {
    EXPECT_EQ(GetFlagPreference(flag), flag == 59 || flag == 63) << flag;
  }
  ShutDown();
}

// What kind 10's KeyPressed saw.
struct KeySeen {
  int calls = 0;
  uint16_t kind = 0;
  uint8_t character = 0;
  bool shift = false;
  bool control = false;
};
KeySeen keySeen;
void RecordKey() {
  ++keySeen.calls;
  keySeen.kind = GetCurrentWindowKind();
  keySeen.character = GetEventModifiers().keyCharacter;
  keySeen.shift = GetEventModifiers().xModifier;
  keySeen.control = GetEventModifiers().yModifier;
}

TEST(WindowManagerRun, AKeyTypedWithTheDesktopActiveReachesTheDesktopsKeyPressed) {
  keySeen = KeySeen{};
  os::HeadlessBackend& headless = os::Headless();
  headless.SetClockStep(1);
  int idles = 0;
  headless.SetIdleHook([&idles] {
    if (++idles != 1) return;
    // The new document's File folder opened in front: the desktop is made active again.
    SelectWindowRecord(GetWindowManagerState().desktopRecord);
    WindowKindRoutines().operations.keyPressed.Fill(10, RecordKey);
    os::Event shift;
    shift.kind = os::EventKind::KeyDown;
    shift.key = os::VirtualKey::Shift;
    os::Headless().QueueEvent(shift);
    os::Event typed;
    typed.kind = os::EventKind::Char;
    typed.codePoint = U'K';
    os::Headless().QueueEvent(typed);
  });
  EXPECT_EQ(ProgramEntry({}), 0);
  EXPECT_EQ(keySeen.calls, 1);
  EXPECT_EQ(keySeen.kind, 10);
  EXPECT_EQ(keySeen.character, 'K');
  EXPECT_TRUE(keySeen.shift);
  EXPECT_FALSE(keySeen.control);
}

TEST(WindowManagerRun, AnIdleTurnWithoutADesktopMakesANewDocument) {
  os::HeadlessBackend& headless = os::Headless();
  headless.SetClockStep(1);
  int idles = 0;
  bool closed = true;
  bool remade = false;
  headless.SetIdleHook([&] {
    ++idles;
    if (idles == 1) {
      CloseDocument();
      closed = !GetDocumentState().documentOpen && !IsDesktopWindowOpen();
      os::Event move;
      move.kind = os::EventKind::MouseMove;
      os::Headless().QueueEvent(move);
    } else if (idles == 2) {
      remade = GetDocumentState().documentOpen && IsDesktopWindowOpen();
    }
  });
  EXPECT_EQ(ProgramEntry({}), 0);
  EXPECT_TRUE(closed);
  EXPECT_TRUE(remade);
}

class WindowManagerDocument : public DocumentTestBase {};

// The saved rect of a window lives in its object's name record, relative to the desktop.
TEST_F(WindowManagerDocument, ARectSavedInTheNameRecordSurvivesSaveAndReopen) {
  ASSERT_TRUE(NewDocument());
  const CellId plot = NamedObjectForTest("Kept", 22);
  CellId desktop = kNoCell;
  ASSERT_TRUE(GetRoleObject(kRootFolderRole, &desktop));
  MoveObjectToFolder(plot, desktop);
  int32_t record = -1;
  ASSERT_TRUE(GetNameRecordIndex(plot, &record));
  SetObjectWindowRect(record, PixelRect{30, 40, 230, 440});
  const std::string path = folder_.PathOf("rect.kvl");
  ASSERT_TRUE(SaveDatafileCopy(path));
  CloseDocument();
  FileHandle file = kNoFile;
  ASSERT_TRUE(OpenFileForReading(path, &file));
  ASSERT_TRUE(OpenDatafileAsDocument(file, false));
  ASSERT_TRUE(IsDesktopWindowOpen());
  CellId kept = kNoCell;
  for (CellId id = 0; id < GetCellSpaceState().cellCount && kept == kNoCell; ++id) {
    if (IsObjectCell(id) && NameOfObjectForTest(id) == "Kept") kept = id;
  }
  ASSERT_NE(kept, kNoCell);
  PixelRect rect;
  GetOpenOrSavedWindowRect(kept, &rect);
  EXPECT_EQ(rect, (PixelRect{30, 40, 230, 440}));
  MutableWindowRecordOf(GetWindowManagerState().desktopRecord)->rect = PixelRect{10, 20, 700, 900};
  GetOpenOrSavedWindowRect(kept, &rect);
  EXPECT_EQ(rect, (PixelRect{40, 60, 240, 460}));
}

// Closing keeps a window's place: its rect less the desktop offset becomes the saved rect,
// which reopening at another offset moves along.
TEST_F(WindowManagerDocument, CommittingAWindowsPlacementSavesItRelativeToTheDesktop) {
  ASSERT_TRUE(NewDocument());
  const CellId plot = NamedObjectForTest("Placed", 22);
  const WindowRecordId record = OpenWindowRecordForTest(plot, PixelRect{50, 70, 150, 270});
  MutableWindowRecordOf(GetWindowManagerState().desktopRecord)->rect = PixelRect{10, 20, 700, 900};
  EXPECT_TRUE(CommitAndSaveObjectPlacement(plot));
  int32_t nameRecord = -1;
  ASSERT_TRUE(GetNameRecordIndex(plot, &nameRecord));
  PixelRect saved;
  ASSERT_TRUE(GetObjectWindowRect(nameRecord, &saved));
  EXPECT_EQ(saved, (PixelRect{40, 50, 140, 250}));
  // A palette stores nothing and never refuses.
  ASSERT_TRUE(OpenPaletteRecord(2, PixelRect{100, 100, 150, 160}));
  EXPECT_TRUE(CommitAndSavePlacement(PaletteRecord(2)));
  EXPECT_TRUE(CommitAndSavePlacement(record));
}

// Compaction renumbers the ids the window manager keeps: the current window, the cache's
// owner and the owners of the records.
TEST_F(WindowManagerDocument, CompactionRenumbersTheCurrentWindowTheCacheAndTheRecords) {
  ASSERT_TRUE(NewDocument());
  // Cells made before the windows and freed: compaction moves the windows down.
  std::vector<CellId> gone;
  for (int i = 0; i < 5; ++i) gone.push_back(IntegerCellForTest(i));
  // Kinds whose state blocks' owners describe them, as compaction asks.
  const CellId plot = WindowObjectForTest(28, 48);
  const CellId other = WindowObjectForTest(25, 28);
  for (CellId cell : gone) ReleaseCell(cell);
  const WindowRecordId plotRecord = OpenWindowRecordForTest(plot);
  const WindowRecordId otherRecord = OpenWindowRecordForTest(other);
  EnterWindowPort(plot);
  GetCurrentWindowState()[13] = 77;
  ASSERT_EQ(GetCurrentWindowStateRecord().cacheOwner, plot);
  ASSERT_TRUE(CompactStore());
  EXPECT_FALSE(ErrorPending());
  const CellId movedPlot = WindowRecordOf(plotRecord)->owner;
  const CellId movedOther = WindowRecordOf(otherRecord)->owner;
  EXPECT_LT(movedPlot, plot);
  EXPECT_LT(movedOther, other);
  EXPECT_EQ(GetCellSubtype(movedPlot), 28);
  EXPECT_EQ(GetCellSubtype(movedOther), 25);
  EXPECT_EQ(GetCurrentWindow(), movedPlot);
  EXPECT_EQ(GetCurrentWindowStateRecord().cacheOwner, movedPlot);
  WindowRecordId found = kNoWindowRecord;
  ASSERT_TRUE(GetObjectWindowRecord(movedOther, &found));
  EXPECT_EQ(found, otherRecord);
  EXPECT_EQ(CurrentWindowRecord(), plotRecord);
  FlushWindowStateCache();
  EXPECT_EQ(StoredStateByteForTest(movedPlot, 13), 77);
  LeaveWindowPort();
}

// The objects of the open windows are roots of the mark and sweep: an object nothing else
// holds stays while its window is open.
TEST_F(WindowManagerDocument, AnOpenWindowsObjectIsARootOfTheSweep) {
  ASSERT_TRUE(NewDocument());
  const CellId open = WindowObjectForTest(28, 48);
  const CellId closed = WindowObjectForTest(25, 28);
  OpenWindowRecordForTest(open);
  ASSERT_TRUE(FindStoreOrphans());
  EXPECT_FALSE(ErrorPending());
  EXPECT_TRUE(IsObjectCell(open));
  EXPECT_FALSE(IsLiveCell(closed));
}

}  // namespace
}  // namespace korvel
