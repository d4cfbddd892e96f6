// The datafiles of store/testdata/datafile, written by make_layout_fixtures.py with Python's
// struct: what each layout and stamp reads as, and the refusals of the open and the merge.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/document_commands.h"
#include "foundation/byte_streams.h"
#include "foundation/error_state.h"
#include "foundation/file_specs.h"
#include "foundation/scratch_file.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "platform/event_queue.h"
#include "platform/window_manager.h"
#include "platform/window_operations.h"
#include "store/block_content.h"
#include "store/block_maps.h"
#include "store/block_store.h"
#include "store/constant_cells.h"
#include "store/damage_flags.h"
#include "store/datafile_format.h"
#include "store/document.h"
#include "store/document_state_block.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/block_store_for_test.h"
#include "testing/datafile_image.h"
#include "testing/dialog_log.h"
#include "testing/document_for_test.h"
#include "testing/object_store.h"
#include "testing/scratch_folder.h"

namespace korvel {
namespace {

constexpr PropertyKey kDesktopPositionKey = -107;

std::vector<uint8_t> Fixture(const std::string& name) {
  return ReadWholeFileForTest(SourceTreePath("store/testdata/datafile/" + name));
}

CellId Role(int32_t role) { return GetRoleSlotState().roles[static_cast<size_t>(role)]; }
CellId Constant(int32_t slot) { return GetConstantCellState().cells[static_cast<size_t>(slot)]; }
std::vector<int32_t> Pending() {
  const std::span<const int32_t> ids = PendingUpdateIds();
  return {ids.begin(), ids.end()};
}
int32_t Position(CellId object) {
  int32_t value = 0;
  EXPECT_TRUE(GetProperty(object, kDesktopPositionKey, &value));
  return value;
}

class DatafileLayouts : public DocumentTestBase {
 protected:
  std::string Copy(const std::string& name) { return folder_.Make(name, Fixture(name)); }

  // Requests the fixture in the mode, as the Open and Import commands do.
  void Request(const std::string& name, uint8_t mode) {
    ASSERT_TRUE(RequestOpenPath(mode, Copy(name)));
    OpenRequestedDocument();
    DisposeCurrentDocumentSpec();
  }
};

TEST_F(DatafileLayouts, ACurrentDatafileReadsAsItsScriptWroteIt) {
  Request("current46.kvl", kOpenAsDocument);
  ASSERT_TRUE(GetDocumentState().documentOpen);
  ASSERT_FALSE(ErrorPending());
  EXPECT_EQ(GetStreamState().inputVersion, 46);
  EXPECT_EQ(GetStreamState().byteOrder, kLittleEndianInput);
  EXPECT_EQ(Role(kRootFolderRole), 2);
  EXPECT_EQ(Role(kTrashRole), 3);
  EXPECT_EQ(GetDesktopState().rect, (PixelRect{40, 0, 480, 640}));
  EXPECT_TRUE(GetDesktopState().selectorButton);
  // Queued from the last id of the list to the first.
  EXPECT_EQ(Pending(), (std::vector<int32_t>{3, 4}));
  EXPECT_EQ(Constant(3), 5);
  // Block 0 was the state block, freed once read; block 1 pages in from the file.
  EXPECT_FALSE(HoldsBlock(0));
  EXPECT_EQ(BlockBytesForTest(1), (std::vector<uint8_t>{'p', 'a', 'y', 'l', 'o', 'a', 'd'}));
  EXPECT_FALSE(GetDocumentState().changed);
  EXPECT_FALSE(GetDamageFlags().damaged);
}

// Without a root folder role the state block has no desktop section and reads to its end,
// but a document without its desktop is damaged: the open fails with 712, and the next idle
// tick makes an empty document in its place.
TEST_F(DatafileLayouts, WithoutARootFolderTheOpenFailsAsDamaged) {
  Request("noroot46.kvl", kOpenAsDocument);
  EXPECT_FALSE(GetDocumentState().documentOpen);
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
  EXPECT_TRUE(Pending().empty());
  ClearError();
  IdleTickCurrentWindow();
  ASSERT_TRUE(GetDocumentState().documentOpen);
  EXPECT_TRUE(IsDesktopWindowOpen());
  EXPECT_NE(Role(kRootFolderRole), kNoCell);
}

// Roles, windows and constants that name no object (or no cell) are left out, and the file
// is marked damaged; a count longer than the block fails the open.
TEST_F(DatafileLayouts, StateBlockIdsAndCountsAreCheckedBeforeUse) {
  Request("badids46.kvl", kOpenAsDocument);
  ASSERT_TRUE(GetDocumentState().documentOpen);
  EXPECT_EQ(Role(kRootFolderRole), 2);
  EXPECT_EQ(Role(kResultsFolderRole), kNoCell);  // a number, not an object
  EXPECT_EQ(Role(kLibraryFolderRole), kNoCell);  // no cell at all
  EXPECT_EQ(Pending(), (std::vector<int32_t>{4}));
  EXPECT_EQ(Constant(4), kNoCell);
  EXPECT_EQ(Constant(3), 5);
  EXPECT_TRUE(GetDamageFlags().damaged);

  Request("longcount46.kvl", kOpenAsDocument);
  EXPECT_TRUE(ErrorPending());
  EXPECT_FALSE(GetDocumentState().documentOpen);
}

TEST_F(DatafileLayouts, VersionsThatCannotBeOpenedShowTheirMessages) {
  const std::string newer = "cannot open the file ^0, because it was created by a newer version";
  const std::string older =
      "cannot open the file ^0, because it was created by an older version of the program, or "
      "is damaged.";
  const struct {
    const char* file;
    const char* title;
    std::string message;
  } cases[] = {
      {"version47.kvl", "version47", newer},   {"length20.kvl", "length20", newer},
      {"version15.kvl", "version15", older},   {"legacy1.kvl", "legacy1", older},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ClearAlertLogs();
    Request(c.file, kOpenAsDocument);
    EXPECT_FALSE(GetDocumentState().documentOpen);
    EXPECT_TRUE(ErrorPending());
    ClearError();
    std::string expected = c.message;
    if (const size_t at = expected.find("^0"); at != std::string::npos) {
      expected.replace(at, 2, c.title);
    }
    EXPECT_NE(LastAlertText().find(expected), std::string::npos) << LastAlertText();
  }
}

// These want converting: the "ConvertFile" dialog asks once, and its Cancel fails the open as
// one the user cancelled.
TEST_F(DatafileLayouts, FilesToConvertAskOnceAndCancelFailsTheOpen) {
  for (const char* file : {"version46be.kvl", "version45.kvl", "older40.kvl", "legacy3999.kvl",
                           "legacy4000.kvl", "marker44.kvl"}) {
    SCOPED_TRACE(file);
    os::Headless().Dialogs().ClearLog();
    os::Headless().Dialogs().Script(kConvertFileTemplate, {os::DialogAction::Click(2)});
    Request(file, kOpenAsDocument);
    EXPECT_FALSE(GetDocumentState().documentOpen);
    EXPECT_EQ(os::Headless().Dialogs().RunCount(kConvertFileTemplate), 1);
    EXPECT_EQ(GetErrorState().errorCode, kUserCancelled);
    ClearError();
  }
}

TEST_F(DatafileLayouts, OlderAndForeignFilesAreNotMergedAndChangeNothing) {
  ASSERT_TRUE(NewDocument());
  const StoreImageForTest before = ImageOfStoreForTest();
  const std::string convert =
      "This file cannot be imported because it was created by an older version of the program. "
      "This file can be converted by opening and then saving it.";
  const struct {
    const char* file;
    std::string message;
  } cases[] = {
      {"older40.kvl", convert},
      {"legacy4000.kvl", convert},
      {"version15.kvl",
       "This file cannot be imported because it was created by an older version of the "
       "program."},
      {"version45.kvl", convert},
      {"version46be.kvl",
       "This file cannot be imported because it was created by a different version of the "
       "program. This file can be converted by opening and then saving it."},
      {"version47.kvl", "cannot open the file version47, because it was created by a newer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ClearAlertLogs();
    Request(c.file, kOpenIntoDocument);
    EXPECT_TRUE(ErrorPending());
    ClearError();
    EXPECT_NE(LastAlertText().find(c.message), std::string::npos) << LastAlertText();
    EXPECT_EQ(ImageOfStoreForTest(), before);
  }
}

// A current marker with a version below 45: no triple follows the header, and the tables'
// loader reads a second stamp before the state block id.
TEST_F(DatafileLayouts, AMarkedMapBelow45IsFollowedByASecondStamp) {
  DatafileForTest file(folder_.PathOf("m.kvl"), Fixture("marker44.kvl"));
  ASSERT_TRUE(NewTestObjectStore());
  ASSERT_TRUE(OpenBlockStore(file.file()));
  EXPECT_EQ(BlockIdCapacity(), 0);
  EXPECT_EQ(GetStreamState().inputVersion, 44);
  BlockId stateBlock = kNoBlock;
  EXPECT_FALSE(LoadDocumentTables(&stateBlock));  // the conversion dialog, not answered
  EXPECT_EQ(os::Headless().Dialogs().RunCount(kConvertFileTemplate), 1);
  ClearError();
  FreeTestObjectStore();
}

// The state blocks of versions 41 and 33, read into the cells of a current file.
TEST_F(DatafileLayouts, OlderStateBlocksReadAsTheirScriptWroteThem) {
  Request("current46.kvl", kOpenAsDocument);
  ASSERT_TRUE(GetDocumentState().documentOpen);

  ClearRoleSlots();
  ClearConstantCells();
  ClearPendingUpdates();
  SetStreamInputVersion(41);
  SetStreamByteOrder(kLittleEndianInput);
  ASSERT_TRUE(ReadStateBlockOf(BlockOfForTest(Fixture("state41.bin"))));
  EXPECT_EQ(Role(kRootFolderRole), 2);
  EXPECT_EQ(Role(kTrashRole), 3);
  EXPECT_EQ(Position(4), 0x00010002);
  EXPECT_EQ(Position(3), 0x00050006);
  EXPECT_EQ(GetDesktopState().rect, (PixelRect{10, 20, 300, 400}));
  EXPECT_TRUE(GetDesktopState().selectorButton);
  EXPECT_EQ(Pending(), (std::vector<int32_t>{4}));
  EXPECT_EQ(Constant(3), 5);

  ClearRoleSlots();
  ClearPendingUpdates();
  SetStreamInputVersion(33);
  SetStreamByteOrder(kBigEndianInput);
  ASSERT_TRUE(ReadStateBlockOf(BlockOfForTest(Fixture("state33.bin"))));
  EXPECT_EQ(Role(kRootFolderRole), 2);
  EXPECT_EQ(Role(kTrashRole), 3);
  EXPECT_EQ(Role(kResultsFolderRole), kNoCell);
  EXPECT_EQ(Role(kGroupRole), kNoCell);
  EXPECT_EQ(Role(kSelectorRole), 4);
  EXPECT_EQ(Position(4), 0x00070008);
  EXPECT_EQ(GetDesktopState().rect, (PixelRect{5, 6, 205, 306}));
  EXPECT_FALSE(GetDesktopState().selectorButton);
  EXPECT_EQ(Pending(), (std::vector<int32_t>{4}));
  EXPECT_EQ(Role(kCurrentSlideRole), 4);
  EXPECT_EQ(Role(kDataFolderRole), 3);
  SetStreamInputVersion(46);
  SetStreamByteOrder(kLittleEndianInput);
}

}  // namespace
}  // namespace korvel
