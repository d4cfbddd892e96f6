// The plot state bytes the switchboard's commands set are stored with the document.

#include <gtest/gtest.h>

#include <string>

#include "desktop/document_commands.h"
#include "desktop/folder_windows.h"
#include "foundation/error_state.h"
#include "foundation/file_specs.h"
#include "os/headless/headless.h"
#include "platform/kind_switchboard.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/role_slots.h"
#include "store/window_update.h"
#include "testing/document_for_test.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

class SwitchboardDocument : public DocumentTestBase {};

// The object is made, changed, saved and read back under one cell id, so the test also relies on
// the file keeping that id.
TEST_F(SwitchboardDocument, AxisAndUpdateBytesSurviveASaveAndReopen) {
  ASSERT_TRUE(NewDocument());
  CellId folder = kNoCell;
  ASSERT_TRUE(GetRoleFolder(kDataFolderRole, &folder));
  // Kind 23 has a bound routine in both kHideAxes and kHideAxisNames, so neither hide command
  // below ends in a column's default.
  const CellId histogram = WindowObjectForTest(23, 40);
  MoveObjectToFolder(histogram, folder);
  RunInObjectWindow(histogram, HideAxesByKind);
  RunInObjectWindow(histogram, HideAxisNamesByKind);
  SetAutomaticUpdate(histogram, 1);
  MarkDocumentDirty();
  ASSERT_TRUE(SaveAsAndReopenForTest(folder_.PathOf("axes.kvl"))) << GetErrorState().errorCode;
  for (int32_t offset : {13, 15, 16}) {
    EXPECT_EQ(StoredStateByteForTest(histogram, offset), 1) << offset;
  }
  // Byte 14 lies between bytes that are expected to be 1, so a 0 here shows that the commands set
  // single bytes and not the whole run from 13 to 16.
  EXPECT_EQ(StoredStateByteForTest(histogram, 14), 0);
}

}  // namespace
}  // namespace korvel
