// Opening whole datafiles of the other platform (store/testdata/conversion, written by
// make_conversion_datafiles.py with the layout writer of the table fixtures): the
// conversion dialog, the conversion itself, its question and its damage report.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "foundation/byte_streams.h"
#include "foundation/error_state.h"
#include "foundation/file_system.h"
#include "foundation/scratch_file.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "store/block_store.h"
#include "store/cell_space.h"
#include "store/damage_flags.h"
#include "platform/main_window.h"
#include "platform/window_manager.h"
#include "store/datafile_conversion.h"
#include "store/document.h"
#include "store/property_table.h"
#include "testing/block_store_for_test.h"
#include "testing/dialog_log.h"
#include "testing/scratch_folder.h"
#include "testing/test_support.h"

namespace korvel {
namespace {

// Each test scripts the answers the user would give, opens one fixture file through the real open
// path, then checks the store, the document state and the headless logs of dialogs and message
// boxes. Answers have to be scripted before Open, because the dialogs run inside that call.
// Between them the tests cover a full conversion, a refusal in the first dialog, a refusal during
// the walk, and an open that succeeds with damage.
constexpr int16_t kConvert = 1;
constexpr int16_t kAlertText = 3;

class ConversionOpenTest : public testing::Test {
 protected:
  // The desktop each file holds opens its window with the main window's client rect.
  void SetUp() override {
    // The reset comes first so that no document, scripted answer or log entry of an earlier test
    // is carried into the window and scratch file set up next.
    ResetAllModulesForTest();
    CreateMainWindow();
    ASSERT_TRUE(InitWindowManager());
    ASSERT_TRUE(CreateScratchFile());
  }
  void TearDown() override {
    // The document is closed while the scratch file and the modules it was opened with still
    // exist; the final reset would otherwise pull them from under it.
    CloseDocument();
    ClearError();
    CloseScratchFile();
    ResetAllModulesForTest();
  }
  // False covers both a fixture that cannot be read and an open that was refused or failed.
  static bool Open(const std::string& name) {
    FileHandle file = kNoFile;
    if (!OpenFileForReading(SourceTreePath("store/testdata/conversion/" + name), &file)) {
      return false;
    }
    return OpenDatafileAsDocument(file, false);
  }
  // The window objects other than the desktop, which has no state block.
  static std::vector<CellId> WindowObjects() {
    std::vector<CellId> windows;
    // Ids are visited in ascending order, so the result is sorted by cell id; the comparison with
    // the expected file depends on that.
    for (CellId id = 0; id < GetCellSpaceState().cellCount; ++id) {
      if (IsObjectCell(id) && GetCellKind(id) == CellKind::KindIconObject &&
          GetCellSubtype(id) != 10) {
        windows.push_back(id);
      }
    }
    return windows;
  }
};

TEST_F(ConversionOpenTest, AForeignFileConvertsEveryVariableWindowAndIsMarkedChanged) {
  os::Headless().Dialogs().Script(kConvertFileTemplate, {os::DialogAction::Click(kConvert)});
  ASSERT_TRUE(Open("variables_46f.kvl"));
  std::ifstream expected(SourceTreePath("store/testdata/conversion/variables_46_current.hex"));
  // Line n of the expected file belongs to the n-th window by cell id, so the count is checked
  // before the lines are paired up.
  const std::vector<CellId> windows = WindowObjects();
  ASSERT_EQ(windows.size(), 3U);
  for (CellId window : windows) {
    std::string hex;
    ASSERT_TRUE(std::getline(expected, hex));
    int32_t state = kNoBlock;
    ASSERT_TRUE(GetProperty(window, kWindowStateKey, &state));
    std::vector<uint8_t> bytes;
    // Two hex digits make one byte: "0A14" gives 10, 20. The bound i + 1 drops an unpaired last
    // character.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
      bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    EXPECT_EQ(BlockBytesForTest(state), bytes);
  }
  EXPECT_TRUE(GetDocumentState().changed);
  EXPECT_EQ(os::Headless().Dialogs().RunCount(kProblemAlertTemplate), 0) << LastProblemAlertText();
  EXPECT_FALSE(ErrorPending());
}

TEST_F(ConversionOpenTest, CancelInTheConvertDialogFailsTheOpen) {
  os::Headless().Dialogs().Script(kConvertFileTemplate, {os::DialogAction::Click(2)});
  EXPECT_FALSE(Open("variables_46f.kvl"));
  EXPECT_FALSE(GetDocumentState().documentOpen);
}

TEST_F(ConversionOpenTest, AWindowOfKind30AsksAndNoFailsTheOpen) {
  os::Headless().Dialogs().Script(kConvertFileTemplate, {os::DialogAction::Click(kConvert)});
  os::Headless().ClearMessageBoxLog();
  // No sets the walk's abort flag, which makes ConvertAllObjects return false and so fails the
  // open.
  os::Headless().ScriptMessageBoxAnswer(os::MessageBoxAnswer::No);
  EXPECT_FALSE(Open("kind30_46f.kvl"));
  ASSERT_EQ(os::Headless().MessageBoxLog().size(), 1U);
  const std::string& question = os::Headless().MessageBoxLog().front().text;
  EXPECT_NE(question.find("Error While Converting Window: 2"), std::string::npos) << question;
  EXPECT_NE(question.find("Bad Window Type: 30"), std::string::npos) << question;
  EXPECT_NE(question.find("Current Cell: 2"), std::string::npos) << question;
  EXPECT_FALSE(GetDocumentState().documentOpen);
}

TEST_F(ConversionOpenTest, ARecordOverItsLimitOpensWithTheDamageReport) {
  os::Headless().Dialogs().Script(kConvertFileTemplate, {os::DialogAction::Click(kConvert)});
  // The report comes up within the open as well, so its button is scripted along with the first
  // dialog's.
  os::Headless().Dialogs().Script(kProblemAlertTemplate, {os::DialogAction::Click(1)});
  ASSERT_TRUE(Open("oversize_46f.kvl"));
  const os::DialogRunRecord* report = os::Headless().Dialogs().LastRun(kProblemAlertTemplate);
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->snapshots.front().Item(kAlertText).text,
            "Clean data file has completed. Some damage was found and could not be repaired.");
  const std::vector<CellId> windows = WindowObjects();
  ASSERT_EQ(windows.size(), 1U);
  int32_t state = kNoBlock;
  ASSERT_TRUE(GetProperty(windows[0], kWindowStateKey, &state));
  // The oversized state block is left at its old length, yet the walk finishes and the document
  // still counts as changed.
  EXPECT_EQ(BlockSize(state), 600);
  EXPECT_TRUE(GetDocumentState().changed);
}

}  // namespace
}  // namespace korvel
