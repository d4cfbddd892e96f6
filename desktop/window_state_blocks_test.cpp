/*
 * Checks the table of state block sizes by itself, then against the blocks that real creators
 * store. The second test makes a fresh object for each creator, so no case sees another's
 * properties, and compares the stored block's size and head with the kind.
 */
#include "desktop/window_state_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>

#include "analyses/analysis_windows.h"
#include "desktop/folder_windows.h"
#include "desktop/sockets.h"
#include "desktop/text_windows.h"
#include "desktop/variable_objects.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "testing/window_manager_for_test.h"

namespace korvel {
namespace {

using WindowStateBlocks = WindowManagerTest;

// The sizes every creator passes, from the table of block sizes by kind.
TEST(WindowStateBlockSizes, TheTableGivesEachKindItsSize) {
  // Kinds such as 12, 16 and 21 have no table entry and get 0 from the fall-through, while 10 is
  // listed with an explicit 0.
  const std::pair<int32_t, int32_t> sizes[] = {
      {11, 10},  {13, 48},  {14, 48},  {15, 48},  {18, 96},  {19, 144}, {20, 56},
      {22, 376}, {23, 320}, {24, 296}, {25, 28},  {26, 108}, {27, 312}, {28, 48},
      {29, 80},  {31, 60},  {34, 160}, {10, 0},   {12, 0},   {16, 0},   {21, 0},
      {30, 0},   {32, 0},   {33, 0},   {35, 0},
  };
  for (const auto& [kind, size] : sizes) EXPECT_EQ(WindowStateBlockSize(kind), size) << kind;
}

// One creator under test. The lambdas capture nothing, which is what lets them convert to this
// plain function pointer.
struct CreatorCase {
  const char* what;
  uint16_t kind;
  bool (*create)(CellId object);
};

// Each creator's block is the kind's size and begins with the head: the kind, and the update
// state the kind is made with.
TEST_F(WindowStateBlocks, EachCreatorPassesItsKindsSize) {
  const CreatorCase cases[] = {
      {"folder", 11, [](CellId o) { return MakeFolderWindow(o, 0); }},
      {"note", 13, [](CellId o) { return CreateTextWindow(o, 29); }},
      {"result formula", 14, [](CellId o) { return CreateTextWindow(o, 21); }},
      {"derived formula", 15, [](CellId o) { return CreateTextWindow(o, 10); }},
      {"scratch pad", 28, [](CellId o) { return CreateTextWindow(o, 0); }},
      {"result", 20, [](CellId o) { return OpenAnalysisWindow(o, 5, 0); }},
      {"variable", 25, [](CellId o) { return CreateVariableWindow(o, 0); }},
      {"socket", 21, [](CellId o) { return CreateSocketWindow(o, 0); }},
  };
  for (const CreatorCase& c : cases) {
    SCOPED_TRACE(c.what);
    CellId object = kNoCell;
    ASSERT_TRUE(NewObjectCell(&object));
    ASSERT_TRUE(c.create(object));
    EXPECT_EQ(GetCellSubtype(object), c.kind);
    int32_t block = kNoBlock;
    // A kind of size 0, here the socket, must have no state property at all, not an empty block;
    // there is then no head to read.
    if (WindowStateBlockSize(c.kind) == 0) {
      EXPECT_FALSE(GetProperty(object, kWindowStateKey, &block));
      continue;
    }
    ASSERT_TRUE(GetProperty(object, kWindowStateKey, &block));
    EXPECT_EQ(BlockSize(block), WindowStateBlockSize(c.kind));
    WindowStateBlock head;
    // A folder's block has 10 bytes but the head has 14, so only 10 are read there. Its status, at
    // offset 10, then keeps the 0 from the initializer; for the larger blocks the checked status
    // comes from the store.
    const int32_t headBytes = std::min<int32_t>(BlockSize(block), sizeof(head));
    ASSERT_TRUE(ReadBlockBytes(std::span(reinterpret_cast<uint8_t*>(&head), sizeof(head)), block,
                               0, headBytes));
    EXPECT_EQ(head.kind, c.kind);
    EXPECT_EQ(head.status, 0);
  }
}

}  // namespace
}  // namespace korvel
