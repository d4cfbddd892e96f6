// The variable windows' shared lists follow the cells when Clean Datafile compacts them.

#include "desktop/variable_window_state.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/error_state.h"
#include "store/cell_space.h"
#include "store/document.h"
#include "store/store_passes.h"
#include "testing/document_for_test.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

class VariableWindowLists : public DocumentTestBase {};

TEST_F(VariableWindowLists, CompactionRenumbersBothListsAndDropsTheIdsOfCellsThatWent) {
  ASSERT_TRUE(NewDocument());
  ASSERT_TRUE(InitVariableWindowHandles());
  EXPECT_TRUE(EditingSequenceIds().empty());
  EXPECT_TRUE(ClipboardWindowIds().empty());
  // Cells made before the windows and freed: compaction moves the windows down.
  std::vector<CellId> gone;
  for (int i = 0; i < 4; ++i) gone.push_back(IntegerCellForTest(i));
  const CellId first = WindowObjectForTest(25, 28);
  const CellId second = WindowObjectForTest(25, 28);
  const CellId dropped = IntegerCellForTest(9);
  for (CellId cell : gone) ReleaseCell(cell);
  ASSERT_TRUE(AppendToEditingSequence(first));
  ASSERT_TRUE(AppendToEditingSequence(dropped));
  ASSERT_TRUE(AppendToEditingSequence(second));
  ASSERT_TRUE(AppendToClipboardWindows(second));
  ReleaseCell(dropped);
  // The objects stay while something holds them.
  RetainCell(first);
  RetainCell(second);
  ASSERT_TRUE(CompactStore());
  EXPECT_FALSE(ErrorPending());
  const std::vector<CellId> sequence = EditingSequenceIds();
  ASSERT_EQ(sequence.size(), 2u);
  EXPECT_LT(sequence[0], first);
  EXPECT_LT(sequence[1], second);
  EXPECT_EQ(GetCellSubtype(sequence[0]), 25);
  EXPECT_EQ(GetCellSubtype(sequence[1]), 25);
  EXPECT_EQ(ClipboardWindowIds(), std::vector<CellId>{sequence[1]});
}

}  // namespace
}  // namespace korvel
