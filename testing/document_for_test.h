#pragma once
// Tests of whole documents: the main window (whose size the desktop takes), the window
// manager's root record, the scratch file and empty alert logs in SetUp; the document
// closed, the scratch file closed and the error cleared in TearDown; a scratch folder for
// the test's datafiles.

#include <gtest/gtest.h>

#include <string>

#include "store/cell_space.h"
#include "testing/scratch_folder.h"

namespace korvel {

// Saves the document as the path (the save dialog answered with it) and opens that file as
// the document, as the commands do; false, with the error left pending, when either fails.
bool SaveAsAndReopenForTest(const std::string& path);

class DocumentTestBase : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  ScratchFolderForTest folder_;
};

// A new document on a 640 by 480 desktop, made in SetUp; desktop_ is its desktop object.
class NewDocumentTest : public DocumentTestBase {
 protected:
  void SetUp() override;

  CellId desktop_ = kNoCell;
};

}  // namespace korvel
