// A variable table kept in the datafile: after a save and reopening it redraws the same pixels,
// and Clean Datafile's check finds nothing wrong with its record while the compaction that
// renumbers cells and blocks leaves it drawing the same.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/deferred_refresh.h"
#include "desktop/folder_windows.h"
#include "desktop/variable_relations.h"
#include "desktop/variable_tables/variable_table_commands.h"
#include "desktop/variable_tables/variable_table_state.h"
#include "platform/menu_handlers.h"
#include "store/window_update.h"
#include "foundation/error_state.h"
#include "os/headless/headless.h"
#include "os/surface.h"
#include "platform/window_invalidation.h"
#include "store/cell_constructors.h"
#include "store/cell_space.h"
#include "store/clean_datafile.h"
#include "store/current_window.h"
#include "store/damage_flags.h"
#include "store/id_lists.h"
#include "store/object_kinds.h"
#include "store/object_types.h"
#include "store/store_passes.h"
#include "store/text_vectors.h"
#include "testing/counted_text.h"
#include "testing/document_for_test.h"
#include "testing/scratch_folder.h"
#include "testing/update_passes_for_test.h"
#include "testing/variable_windows_for_test.h"

namespace korvel {
namespace {

const PixelRect kTableRect{40, 20, 40 + 160, 20 + 260};

class VariableTableDocument : public VariableWindowTest {
 protected:
  CellId Variable(CellId relation, const char* name, int32_t scale) {
    std::vector<uint8_t> characters;
    std::vector<int32_t> ends;
    for (int32_t i = 0; i < 9; ++i) {
      const std::string item = std::to_string(i * scale);
      characters.insert(characters.end(), item.begin(), item.end());
      ends.push_back(static_cast<int32_t>(characters.size()));
    }
    TextVector text;
    EXPECT_TRUE(NewTextVectorFromParts(characters, ends, &text));
    CellId variable = kNoCell;
    EXPECT_TRUE(MakeVariableFromText(relation, text, fixtures::Counted(name), &variable));
    return variable;
  }
  static CellId TheTable() {
    for (CellId id = 0; id < GetCellSpaceState().cellCount; ++id) {
      if (IsObjectCell(id) && WindowKindOfObject(id) == kVariableTableKind) return id;
    }
    return kNoCell;
  }
  // Opened (or brought forward) and drawn afresh over a surface painted over first.
  std::vector<uint32_t> DrawnTable(CellId table) {
    OpenAt(table, kTableRect);
    // What the main loop's refresh does for an update that opening asked for.
    RunDeferredRefresh();
    const PixelRect content = ContentOf(table);
    os::FillSurfaceRect(os::Headless().ClientSurface(), content.top, content.left,
                        content.bottom, content.right, 0x123456);
    EnterWindowPort(table);
    InvalidateCurrentWindowContent();
    EXPECT_TRUE(RunUpdatePassesForTest());
    return PixelsOf(content);
  }
};

TEST_F(VariableTableDocument, ASavedTableRedrawsTheSamePixelsAfterReopeningAndCompaction) {
  const CellId relation = NewRelation(9);
  BlockId list = kNoBlock;
  ASSERT_TRUE(NewCellIdBlock(0, &list));
  for (auto [name, scale] : {std::pair{"p", 3}, std::pair{"q", 11}, std::pair{"r", 101}}) {
    ASSERT_TRUE(AppendIdToBlock(list, Variable(relation, name, scale)));
  }
  CellId table = kNoCell;
  ASSERT_TRUE(NewObjectWithList(kVariableTableTypeCode, list, kNoCell, &table));
  PlaceAndQueueNewObject(table);
  OpenAt(table, kTableRect);
  const std::vector<uint32_t> drawn = PixelsOf(ContentOf(table));

  ScratchFolderForTest folder;
  ASSERT_TRUE(SaveAsAndReopenForTest(folder.PathOf("table.kvl")));
  const CellId reopened = TheTable();
  ASSERT_NE(reopened, kNoCell);
  EXPECT_EQ(DrawnTable(reopened), drawn);

  ClearDamageFlags();
  EXPECT_TRUE(CheckDocument());
  EXPECT_FALSE(GetDamageFlags().damaged);
  // The record's cells and blocks are counted where the walker finds them: nothing is off.
  RecountReferences();
  FindOrphans();
  EXPECT_FALSE(GetDamageFlags().damaged);
  CompactDocument();
  EXPECT_FALSE(GetDamageFlags().damaged);
  ASSERT_FALSE(ErrorPending());
  const CellId compacted = TheTable();
  ASSERT_NE(compacted, kNoCell);
  EXPECT_EQ(DrawnTable(compacted), drawn);
}

// Counts that disagree with their blocks, saved into the file: the reopened table draws
// nothing from them but computes again and shows what the sound table showed.
TEST_F(VariableTableDocument, ADamagedTableReadFromTheFileIsComputedAgain) {
  const CellId relation = NewRelation(9);
  BlockId list = kNoBlock;
  ASSERT_TRUE(NewCellIdBlock(0, &list));
  ASSERT_TRUE(AppendIdToBlock(list, Variable(relation, "p", 3)));
  ASSERT_TRUE(AppendIdToBlock(list, Variable(relation, "q", 11)));
  CellId table = kNoCell;
  ASSERT_TRUE(NewObjectWithList(kVariableTableTypeCode, list, kNoCell, &table));
  PlaceAndQueueNewObject(table);
  const std::vector<uint32_t> drawn = DrawnTable(table);
  EnterWindowPort(table);
  VariableTableStateBlock block;
  ASSERT_TRUE(ReadCurrentVariableTable(&block));
  block.columnCount = 7;
  block.rowCount = 4000;
  block.rowHeight = 0;
  WriteCurrentVariableTable(block);

  ScratchFolderForTest folder;
  ASSERT_TRUE(SaveAsAndReopenForTest(folder.PathOf("damaged.kvl")));
  const CellId reopened = TheTable();
  ASSERT_NE(reopened, kNoCell);
  EXPECT_EQ(DrawnTable(reopened), drawn);
  EnterWindowPort(reopened);
  ASSERT_TRUE(ReadCurrentVariableTable(&block));
  EXPECT_EQ(block.head.status, 0);
  EXPECT_EQ(block.columnCount, 2);
  EXPECT_EQ(block.rowCount, 9);
  EXPECT_EQ(block.rowHeight, 13);
}

// Remove All Computations resets the table; its update computes it again, the same.
TEST_F(VariableTableDocument, RemovingAllComputationsLeavesATableThatComputesAgain) {
  const CellId relation = NewRelation(9);
  BlockId list = kNoBlock;
  ASSERT_TRUE(NewCellIdBlock(0, &list));
  ASSERT_TRUE(AppendIdToBlock(list, Variable(relation, "p", 3)));
  CellId table = kNoCell;
  ASSERT_TRUE(NewObjectWithList(kVariableTableTypeCode, list, kNoCell, &table));
  PlaceAndQueueNewObject(table);
  const std::vector<uint32_t> drawn = DrawnTable(table);
  RemoveAllComputations();
  EnterWindowPort(table);
  VariableTableStateBlock block;
  ASSERT_TRUE(ReadCurrentVariableTable(&block));
  EXPECT_EQ(block.head.status, -1);
  EXPECT_EQ(block.columnCount, -1);
  EXPECT_EQ(block.head.updateState, 2);
  EXPECT_EQ(DrawnTable(table), drawn);
}

// The argument run frees the list it hands over: each command's object keeps a copy.
TEST_F(VariableTableDocument, MakeVariableTableFilesATableOfTheListAndMakeScalarTableSaysItCannot) {
  const CellId relation = NewRelation(9);
  const CellId p = Variable(relation, "p", 3);
  const CellId q = Variable(relation, "q", 11);
  BlockId list = kNoBlock;
  ASSERT_TRUE(NewCellIdBlock(0, &list));
  ASSERT_TRUE(AppendIdToBlock(list, p));
  ASSERT_TRUE(AppendIdToBlock(list, q));
  MakeVariableTableCommand(list, kNoCell);
  ASSERT_FALSE(ErrorPending());
  const CellId table = TheTable();
  ASSERT_NE(table, kNoCell);
  EXPECT_EQ(IdsInProperty(table, kFirstListKey), (std::vector<int32_t>{p, q}));
  EXPECT_TRUE(IsUpdateRequested(table));
  MakeScalarTableCommand(list, kNoCell);
  EXPECT_EQ(GetErrorState().errorCode, kUnavailableCommandError);
  ClearError();
  EXPECT_EQ(IdsInBlock(list), (std::vector<int32_t>{p, q}));
  EXPECT_TRUE(FreeBlock(list));
}

}  // namespace
}  // namespace korvel
