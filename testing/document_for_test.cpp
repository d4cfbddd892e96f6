/*
 * Sets up and tears down whole documents for tests, and drives save and reopen through the
 * program's own commands, with the headless backend answering the save dialog.
 */
#include "testing/document_for_test.h"

#include "desktop/document_commands.h"
#include "foundation/error_state.h"
#include "foundation/file_specs.h"
#include "os/headless/headless.h"
#include "foundation/scratch_file.h"
#include "platform/main_window.h"
#include "platform/window_manager.h"
#include "store/document.h"
#include "store/role_slots.h"
#include "testing/dialog_log.h"

namespace korvel {

bool SaveAsAndReopenForTest(const std::string& path) {
  // The answer is scripted before the command that asks for it.
  os::Headless().ScriptSaveFileAnswer({path, 0});
  SaveDatafileAsCommand();
  if (ErrorPending() || !RequestOpenPath(kOpenAsDocument, path)) return false;
  OpenRequestedDocument();
  DisposeCurrentDocumentSpec();
  return GetDocumentState().documentOpen;
}

void DocumentTestBase::SetUp() {
  CreateMainWindow();
  ASSERT_TRUE(InitWindowManager());
  ASSERT_TRUE(CreateScratchFile());
  ClearAlertLogs();
}

void DocumentTestBase::TearDown() {
  CloseDocument();
  CloseScratchFile();
  // Cleared last, so that an error raised by either close is dropped too.
  ClearError();
}

void NewDocumentTest::SetUp() {
  DocumentTestBase::SetUp();
  os::Headless().SetClientSize(640, 480);
  ASSERT_TRUE(NewDocument());
  ASSERT_FALSE(ErrorPending()) << GetErrorState().errorCode;
  ASSERT_TRUE(GetRoleObject(kRootFolderRole, &desktop_));
}

}  // namespace korvel
