/*
 * Drives the Clean Datafile command through its save-in-copy path on the headless backend, then
 * checks the files written, the dialogs shown and the document left open. Dialog answers are
 * queued before the command that meets them, because the command runs to its end within one call.
 * Each test starts from a new document over a fresh scratch file; the helpers give it a
 * computation to lose, save it, or reopen a written file and check it.
 */
#include "desktop/clean_datafile_copy.h"

#include <gtest/gtest.h>

#include <string>

#include "desktop/clean_datafile_dialogs.h"
#include "desktop/folder_windows.h"
#include "foundation/error_state.h"
#include "foundation/file_system.h"
#include "foundation/scratch_file.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "platform/main_window.h"
#include "store/cell_constructors.h"
#include "store/clean_datafile.h"
#include "store/dependency_links.h"
#include "store/document.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/object_store.h"
#include "testing/scratch_folder.h"
#include "testing/test_support.h"

namespace korvel {
namespace {

// The first three are item numbers of the short dialog, equal to its button constants in
// clean_datafile_dialogs.cpp. Those are private to that file, so a button renumbered there must be
// renumbered here too.
constexpr int16_t kArchivedCopy = 3;
constexpr int16_t kTemplateFile = 8;
constexpr int16_t kCompleteCheck = 1;
constexpr int16_t kAlertText = 3;

class SaveInCopyTest : public testing::Test {
 protected:
  // A failed ASSERT here skips the test body, but TearDown still runs.
  void SetUp() override {
    ResetAllModulesForTest();
    ASSERT_TRUE(CreateScratchFile());
    CreateMainWindow();
    ASSERT_TRUE(NewDocument());
    ASSERT_FALSE(ErrorPending());
  }
  void TearDown() override {
    CloseDocument();
    ClearError();
    CloseScratchFile();
    ResetAllModulesForTest();
  }
  static os::HeadlessBackend& headless() { return os::Headless(); }
  // An object in the File folder with a computation: a dependency link and a cached value.
  static CellId Computed() {
    CellId fileFolder = kNoCell;
    // EXPECT rather than ASSERT, since a fatal assertion compiles only in a function that returns
    // void.
    EXPECT_TRUE(GetRoleFolder(kFileFolderRole, &fileFolder));
    CellId object = kNoCell;
    EXPECT_TRUE(NewObjectCell(&object));
    EXPECT_TRUE(AddProperty(object, -2, fileFolder));
    EXPECT_NE(AddDependencyLink(object, fileFolder, kDataContextKey, kValueLinkKey), kNoLink);
    EXPECT_TRUE(AddProperty(object, -55, 3));
    return object;
  }
  static std::string LastReport() {
    const os::DialogRunRecord* alert = headless().Dialogs().LastRun(kProblemAlertTemplate);
    return alert == nullptr ? "no report" : alert->snapshots.front().Item(kAlertText).text;
  }
  static void SaveAs(const std::string& path) {
    headless().ScriptSaveFileAnswer({path, 0});
    SaveDatafileAsCommand();
    // A fatal failure returns from this helper only; the calling test goes on.
    ASSERT_FALSE(ErrorPending()) << GetErrorState().errorCode << " "
                                 << GetErrorState().systemErrorNumber;
    ASSERT_FALSE(GetDocumentState().changed);
  }
  static void OpenAndCheck(const std::string& path) {
    CloseDocument();
    FileHandle file = kNoFile;
    ASSERT_TRUE(OpenFileForReading(path, &file));
    ASSERT_TRUE(OpenDatafileAsDocument(file, false));
    // Complete Check does not choose SaveInCopy, so the steps run on the document just opened and
    // the report speaks of that file.
    headless().Dialogs().Script(kCleanDatafileShortTemplate,
                                {os::DialogAction::Click(kCompleteCheck)});
    headless().Dialogs().Script(kProblemAlertTemplate, {os::DialogAction::Click(1)});
    CleanDatafileCommand();
    // The text is the report's head joined to its verdict, and this verdict is chosen only while
    // the damaged flag is off.
    EXPECT_EQ(LastReport(), "Clean data file has completed. No problems were found.");
  }
};

TEST_F(SaveInCopyTest, ArchivedCopyIsCleanAndTheOpenDocumentIsItsSavedFile) {
  ScratchFolderForTest folder;
  const std::string own = folder.PathOf("report.kvl");
  const std::string copy = folder.PathOf("report (Archived).kvl");
  Computed();
  SaveAs(own);
  Computed();  // a change since the save: the command asks to save first
  headless().Dialogs().Script(kCleanDatafileShortTemplate,
                              {os::DialogAction::Click(kArchivedCopy)});
  // Yes leads to the ordinary save. The document already has a datafile and a path, so the single
  // Save dialog answer queued next is meant for the copy.
  headless().ScriptMessageBoxAnswer(os::MessageBoxAnswer::Yes);
  headless().ScriptSaveFileAnswer({copy, 0});
  headless().Dialogs().Script(kProblemAlertTemplate, {os::DialogAction::Click(1)});
  CleanDatafileCommand();
  EXPECT_FALSE(ErrorPending());
  ASSERT_FALSE(headless().SaveFileDialogLog().empty());
  // The name is put together from the document's name, the archived suffix and the ending:
  // "report", " (Archived)", ".kvl".
  EXPECT_EQ(headless().SaveFileDialogLog().back().suggestedName, "report (Archived).kvl");
  // Only the presence of a report matters here; the verdict on the copy is left to OpenAndCheck.
  EXPECT_NE(LastReport(), "no report");
  // What stays open is the saved file, untouched by the steps.
  EXPECT_FALSE(GetDocumentState().changed);
  // RemoveAllComputations was among the steps, so a live link shows that the document was read
  // again from its datafile after the cleaning.
  EXPECT_GT(LiveLinkCount(), 0);
  // Taken before the close, to be compared with the store as the document's own file fills it when
  // opened afresh.
  const StoreImageForTest open = ImageOfStoreForTest();
  CloseDocument();
  FileHandle file = kNoFile;
  ASSERT_TRUE(OpenFileForReading(own, &file));
  ASSERT_TRUE(OpenDatafileAsDocument(file, false));
  EXPECT_EQ(ImageOfStoreForTest(), open);
  // The copy lost its computations and checks clean.
  OpenAndCheck(copy);
  // OpenAndCheck leaves the copy open, so this counts the copy's links.
  EXPECT_EQ(LiveLinkCount(), 0);
}

TEST_F(SaveInCopyTest, TemplateFileSuggestsTheTemplateName) {
  ScratchFolderForTest folder;
  const std::string own = folder.PathOf("survey.kvl");
  SaveAs(own);
  headless().Dialogs().Script(kCleanDatafileShortTemplate,
                              {os::DialogAction::Click(kTemplateFile)});
  // No message box answer is queued: straight after SaveAs the document is unchanged and has a
  // datafile, so the command goes directly to the Save dialog.
  headless().ScriptSaveFileAnswer({folder.PathOf("survey (Template).opl"), 0});
  headless().Dialogs().Script(kProblemAlertTemplate, {os::DialogAction::Click(1)});
  CleanDatafileCommand();
  ASSERT_FALSE(headless().SaveFileDialogLog().empty());
  EXPECT_EQ(headless().SaveFileDialogLog().back().suggestedName, "survey (Template).opl");
  OpenAndCheck(folder.PathOf("survey (Template).opl"));
}

// No to the question, a cancelled Save dialog and the document's own file each end the
// command without a report and without running a step.
TEST_F(SaveInCopyTest, NoCancelAndTheOwnFileEndWithoutAReport) {
  ScratchFolderForTest folder;
  const std::string own = folder.PathOf("own.kvl");
  Computed();
  headless().Dialogs().Script(kCleanDatafileShortTemplate,
                              {os::DialogAction::Click(kArchivedCopy)});
  // The new document has no datafile yet, so the save question comes up, and No ends the command
  // before the Save dialog.
  headless().ScriptMessageBoxAnswer(os::MessageBoxAnswer::No);
  CleanDatafileCommand();
  EXPECT_EQ(headless().Dialogs().RunCount(kProblemAlertTemplate), 0);
  EXPECT_GT(LiveLinkCount(), 0);

  // Once saved, the document passes the save check without a question, so the next two commands
  // both reach the Save dialog.
  SaveAs(own);
  headless().Dialogs().Script(kCleanDatafileShortTemplate,
                              {os::DialogAction::Click(kArchivedCopy)});
  // An answer without a path stands for a cancelled dialog.
  headless().ScriptSaveFileAnswer({std::nullopt, 0});
  CleanDatafileCommand();
  headless().Dialogs().Script(kCleanDatafileShortTemplate,
                              {os::DialogAction::Click(kArchivedCopy)});
  // The chosen path resolves to the open datafile, so it is refused with a stop message, which
  // does not count as a run of the report's alert.
  headless().ScriptSaveFileAnswer({own, 0});
  CleanDatafileCommand();
  EXPECT_EQ(headless().Dialogs().RunCount(kProblemAlertTemplate), 0);
  EXPECT_GT(LiveLinkCount(), 0);
  EXPECT_FALSE(ErrorPending());
}

}  // namespace
}  // namespace korvel
