// Interchange data pasted where no window takes them: the three ways the read objects are
// filed, and the window opened unless the data marked one open.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "desktop/folder_windows.h"
#include "desktop/paste_as_new_data.h"
#include "foundation/error_state.h"
#include "platform/event_queue.h"
#include "store/block_content.h"
#include "store/id_lists.h"
#include "store/object_names.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/counted_text.h"
#include "testing/interchange_documents.h"
#include "testing/scratch_folder.h"

namespace korvel {
namespace {

constexpr PropertyKey kContents = -6;
constexpr PropertyKey kHolder = -2;

std::string Name(CellId object) {
  CountedString name;
  ObjectNameText(object, &name);
  return fixtures::TextOf(name);
}

class InterchangePaste : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenInterchangeDocument());
    ClearError();
    ClearPendingUpdates();
  }
  void TearDown() override { CloseInterchangeDocument(); }

  static bool Paste(const std::string& fixture) {
    const std::vector<uint8_t> bytes =
        ReadWholeFileForTest(SourceTreePath("testdata/interchange/" + fixture));
    BlockId block = kNoBlock;
    EXPECT_TRUE(NewBlockFromBytes(bytes, static_cast<int32_t>(bytes.size()), &block));
    const bool pasted = PasteInterchangeAsNewObjects(block);
    FreeBlock(block);
    return pasted;
  }
  static std::vector<int32_t> Pending() {
    return {PendingUpdateIds().begin(), PendingUpdateIds().end()};
  }
};

std::vector<std::string> NamesIn(CellId folder) {
  std::vector<std::string> names;
  for (int32_t id : IdsInProperty(folder, kContents)) names.push_back(Name(id));
  return names;
}

CellId Role(int32_t role) {
  CellId object = kNoCell;
  return GetRoleObject(role, &object) ? object : kNoCell;
}

// With no File folder, one is made and holds what was read; a window the data marked open
// is the only one to open, else the File folder opens.
TEST_F(InterchangePaste, WithoutAFileFolderOneIsMadeForTheData) {
  ASSERT_EQ(Role(kFileFolderRole), kNoCell);
  ASSERT_TRUE(Paste("send_two_columns.vsk"));
  EXPECT_FALSE(ErrorPending());
  const CellId file = Role(kFileFolderRole);
  ASSERT_NE(file, kNoCell);
  const std::vector<int32_t> filed = IdsInProperty(file, kContents);
  ASSERT_EQ(filed.size(), 1u);
  EXPECT_EQ(Name(filed[0]), "Data");
  const std::vector<int32_t> groups = IdsInProperty(filed[0], kContents);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(Name(groups[0]), "[Book1.xls]Sheet1");
  EXPECT_EQ(Pending(), std::vector<int32_t>{groups[0]});
}

TEST_F(InterchangePaste, WithoutAFileFolderUnmarkedDataOpenTheFolderMadeForThem) {
  ASSERT_TRUE(Paste("text_windows.vsk"));
  const CellId file = Role(kFileFolderRole);
  ASSERT_NE(file, kNoCell);
  EXPECT_EQ(NamesIn(file), (std::vector<std::string>{"memo", "pad"}));
  EXPECT_EQ(Pending(), std::vector<int32_t>{file});
}

// With a File folder, one object read is filed in Results; several go into a new folder
// "ClipBoard" in Results, which opens.
TEST_F(InterchangePaste, WithAFileFolderOneObjectGoesToResultsAndSeveralToAClipBoardFolder) {
  ASSERT_TRUE(Paste("send_two_columns.vsk"));
  ClearPendingUpdates();
  ASSERT_TRUE(Paste("send_one_row.vsk"));
  const CellId results = Role(kResultsFolderRole);
  ASSERT_NE(results, kNoCell);
  const std::vector<int32_t> inResults = IdsInProperty(results, kContents);
  ASSERT_EQ(inResults.size(), 1u);
  EXPECT_EQ(Name(inResults[0]), "Data");
  const std::vector<int32_t> groups = IdsInProperty(inResults[0], kContents);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(Name(groups[0]), "Untitled");
  EXPECT_EQ(Pending(), std::vector<int32_t>{groups[0]});
  ClearPendingUpdates();

  ASSERT_TRUE(Paste("text_windows.vsk"));
  const std::vector<int32_t> now = IdsInProperty(results, kContents);
  ASSERT_EQ(now.size(), 2u);
  EXPECT_EQ(Name(now[1]), "ClipBoard");
  EXPECT_EQ(GetPropertyOr(now[1], kHolder, kNoCell), results);
  EXPECT_EQ(NamesIn(now[1]), (std::vector<std::string>{"memo", "pad"}));
  // Queued once by the paste and once as the destination it was while its objects were filed.
  const std::vector<int32_t> pending = Pending();
  EXPECT_EQ(std::set<int32_t>(pending.begin(), pending.end()), std::set<int32_t>{now[1]});
  EXPECT_FALSE(ErrorPending());
}

// Damaged data are reported, never pasted silently.
TEST_F(InterchangePaste, DamagedDataAreReported) {
  const bool pasted = Paste("damaged_01.vsk");
  EXPECT_TRUE(!pasted || ErrorPending());
}

}  // namespace
}  // namespace korvel
