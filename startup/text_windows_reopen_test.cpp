// A save writes what was typed into open text windows: the text and its selection come back
// when the saved datafile is opened.

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "desktop/clean_datafile_dialogs.h"
#include "desktop/folder_windows.h"
#include "desktop/text_window_commands.h"
#include "desktop/text_window_editing.h"
#include "desktop/text_windows.h"
#include "foundation/file_system.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "platform/event_queue.h"
#include "platform/text_editing.h"
#include "platform/text_records.h"
#include "platform/window_opening.h"
#include "platform/window_port.h"
#include "store/cell_space.h"
#include "store/current_window.h"
#include "store/document.h"
#include "testing/counted_text.h"
#include "testing/document_for_test.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

constexpr int16_t kCompleteCheck = 1;
constexpr int16_t kAlertText = 3;

class TextWindowsReopen : public DocumentTestBase {
 protected:
  // Opens a window for each queued object. The ids are copied first because the span owns nothing
  // and the queue is cleared before the loop; an id queued during the loop waits for the next
  // call.
  static void OpenQueuedWindows() {
    const std::span<const int32_t> queued = PendingUpdateIds();
    const std::vector<CellId> ids(queued.begin(), queued.end());
    ClearPendingUpdates();
    for (CellId id : ids) OpenOrSelectObjectWindow(id, true);
  }
  // Scans the cells upwards and returns the lowest id whose object has this name, or kNoCell.
  // Tests use it to find an object again after reopening, instead of relying on an old id.
  static CellId Named(const std::string& name) {
    for (CellId id = 0; id < GetCellSpaceState().cellCount; ++id) {
      if (IsObjectCell(id) && NameOfObjectForTest(id) == name) return id;
    }
    return kNoCell;
  }
  // Copies the bytes of the front text, so the port of the wanted window has to be entered first.
  static std::string Text() {
    const std::span<const uint8_t> bytes = FrontTextBytes();
    return {bytes.begin(), bytes.end()};
  }
};

TEST_F(TextWindowsReopen, TypedTextAndSelectionOfAnOpenWindowAreSaved) {
  ASSERT_TRUE(NewDocument());
  OpenQueuedWindows();
  CellId pad = kNoCell;
  ASSERT_TRUE(NewScratchPadObject(kNoCell, fixtures::Counted("Notes"), &pad));
  // The new pad is waiting in the queue; its window must exist before keys can be typed into it.
  OpenQueuedWindows();
  ASSERT_TRUE(ObjectHasWindow(pad));
  EnterWindowPort(pad);
  for (char c : std::string("typed\rtext")) TextWindowKey(static_cast<uint8_t>(c));
  // Set after the typing, and away from both ends of the ten characters: offsets 2 to 4 cover
  // "pe", so a caret left at the start or end would not pass.
  SetFrontTextSelection(2, 4);

  const std::string path = folder_.PathOf("pads.kvl");
  // Nothing here stores the typed text beforehand; the save has to collect it from the open
  // window.
  ASSERT_TRUE(SaveDatafileCopy(path));
  // Closing first means that the text read below can come only from the file.
  CloseDocument();
  FileHandle file = kNoFile;
  ASSERT_TRUE(OpenFileForReading(path, &file));
  ASSERT_TRUE(OpenDatafileAsDocument(file, false));
  OpenQueuedWindows();
  const CellId reopened = Named("Notes");
  ASSERT_NE(reopened, kNoCell);
  ASSERT_TRUE(ObjectHasWindow(reopened));
  EnterWindowPort(reopened);
  EXPECT_EQ(Text(), "typed\rtext");
  EXPECT_EQ(FrontTextSelStart(), 2);
  EXPECT_EQ(FrontTextSelEnd(), 4);
}

TEST_F(TextWindowsReopen, CleanDatafileFindsNoDamageAndThePadKeepsItsText) {
  ASSERT_TRUE(NewDocument());
  OpenQueuedWindows();
  CellId pad = kNoCell;
  ASSERT_TRUE(NewScratchPadObject(kNoCell, fixtures::Counted("Pad"), &pad));
  NewNote();
  OpenQueuedWindows();
  // The note was created after the pad, so the pad's port is entered explicitly to make the keys
  // go to it.
  EnterWindowPort(pad);
  for (char c : std::string("pad text")) TextWindowKey(static_cast<uint8_t>(c));
  const std::string path = folder_.PathOf("clean.kvl");
  ASSERT_TRUE(SaveDatafileCopy(path));
  CloseDocument();
  FileHandle file = kNoFile;
  ASSERT_TRUE(OpenFileForReading(path, &file));
  ASSERT_TRUE(OpenDatafileAsDocument(file, false));
  OpenQueuedWindows();
  // Both answers are scripted ahead, since the command runs its dialogs before it returns.
  os::Headless().Dialogs().Script(kCleanDatafileShortTemplate,
                                  {os::DialogAction::Click(kCompleteCheck)});
  os::Headless().Dialogs().Script(kProblemAlertTemplate, {os::DialogAction::Click(1)});
  CleanDatafileCommand();
  const os::DialogRunRecord* alert = os::Headless().Dialogs().LastRun(kProblemAlertTemplate);
  // Stops here if the alert was never shown, before the pointer is used.
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->snapshots.front().Item(kAlertText).text,
            "Clean data file has completed. No problems were found.");
  // Looked up by name again, as cleaning may renumber cells.
  const CellId cleaned = Named("Pad");
  ASSERT_NE(cleaned, kNoCell);
  OpenOrSelectObjectWindow(cleaned, true);
  EnterWindowPort(cleaned);
  EXPECT_EQ(Text(), "pad text");
}

}  // namespace
}  // namespace korvel
