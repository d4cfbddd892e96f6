#include "testing/document_for_test.h"

#include "foundation/error_state.h"
#include "foundation/scratch_file.h"
#include "platform/main_window.h"
#include "platform/window_manager.h"
#include "store/document.h"
#include "testing/dialog_log.h"

namespace korvel {

void DocumentTestBase::SetUp() {
  CreateMainWindow();
  ASSERT_TRUE(InitWindowManager());
  ASSERT_TRUE(CreateScratchFile());
  ClearAlertLogs();
}

void DocumentTestBase::TearDown() {
  CloseDocument();
  CloseScratchFile();
  ClearError();
}

}  // namespace korvel
