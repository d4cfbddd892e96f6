/*
 * Tests the window kind predicates, the analysis subkind and the bounded reads of window state.
 * The predicates are run over a whole range of kinds against a table of the accepted ones, so a
 * kind wrongly accepted fails as surely as one wrongly refused. The subkind tests write the code
 * record first, and the state tests read one short block both as stored and with its window
 * current.
 */
#include "store/window_kinds.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "store/block_content.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/property_table.h"
#include "store/slot_lists.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

class WindowKindPredicates : public ObjectStoreTest {
 protected:
  static CellId Window(uint16_t kind) {
    CellId object = kNoCell;
    EXPECT_TRUE(NewIconObjectCell(kind, &object));
    return object;
  }
};

// The kinds each predicate accepts, as the switchboard's table lists them; every other kind
// of 0 to 40 and 0xFFFF is refused.
TEST_F(WindowKindPredicates, EachPredicateAcceptsItsKinds) {
  struct Case {
    const char* name;
    bool (*predicate)(CellId);
    std::set<uint16_t> kinds;
  };
  const Case cases[] = {
      {"IsPlotObject", IsPlotObject, {19, 22, 23, 24, 26, 27, 29}},
      {"IsDisplayObject", IsDisplayObject, {18, 19, 20, 22, 23, 24, 26, 27, 29, 31}},
      {"IsFolderObject", IsFolderObject, {11}},
      {"IsSliderObject", IsSliderObject, {34}},
      {"IsVariableWindowObject", IsVariableWindowObject, {25}},
      {"HasUpdateStateKind", HasUpdateStateKind,
       {14, 15, 18, 19, 20, 22, 23, 24, 25, 26, 27, 28, 29, 31, 34}},
      // A result window without a value subkind is neither.
      {"AcceptsValueDelivery", AcceptsValueDelivery, {14, 15, 21, 25, 34}},
      {"IsEvaluableObject", IsEvaluableObject, {14, 15, 21, 25}},
  };
  std::vector<uint16_t> kinds;
  for (uint16_t kind = 0; kind <= 40; ++kind) kinds.push_back(kind);
  for (const Case& c : cases) {
    for (uint16_t kind : kinds) {
      EXPECT_EQ(c.predicate(Window(kind)), c.kinds.count(kind) == 1) << c.name << " " << kind;
    }
    // A cell that is no window object, and no cell at all, must be refused by the same predicates
    // without a check by the caller.
    EXPECT_FALSE(c.predicate(IntegerCellForTest(1))) << c.name;
    EXPECT_FALSE(c.predicate(kNoCell)) << c.name;
  }
  for (uint16_t kind : kinds) {
    const bool computed =
        (kind >= 13 && kind <= 15) || (kind >= 17 && kind <= 29) || kind == 31 || kind == 34;
    EXPECT_EQ(IsComputedKind(kind), computed) << kind;
    EXPECT_EQ(IsClickThroughKind(kind), kind == 19 || kind == 22 || kind == 31) << kind;
  }
  // These two take a bare number, so the value that stands for no window is passed to them
  // directly.
  EXPECT_FALSE(IsComputedKind(kNoWindowKind));
  EXPECT_FALSE(IsClickThroughKind(kNoWindowKind));
}

TEST_F(WindowKindPredicates, ValueResultSubkindsComeFromTheCodeRecord) {
  for (uint8_t subkind : {uint8_t{1}, uint8_t{10}, uint8_t{22}}) {
    const CellId window = Window(kAnalysisWindowKind);
    {
      // SetObjectCodeByte names no object and writes to the current one, so the window is made
      // current for this block only. The checks below name the window themselves and run after the
      // scope has ended.
      CurrentObjectScope scope(window);
      SetObjectCodeByte(0, subkind);
    }
    EXPECT_EQ(GetAnalysisSubkind(window), subkind);
    // Subkind 1 is a real analysis subkind but not a value result, so it must be refused where 10
    // and 22 are accepted.
    EXPECT_EQ(AcceptsValueDelivery(window), subkind != 1) << int{subkind};
    EXPECT_EQ(IsEvaluableObject(window), subkind != 1) << int{subkind};
  }
  // Kind 23 fails the kind test, so its code record is not consulted.
  EXPECT_EQ(GetAnalysisSubkind(Window(23)), kNoAnalysisSubkind);
}

// A field is read only where the block holds it, from the cache while the object owns it.
TEST_F(WindowKindPredicates, StateFieldsPastTheBlocksEndAreNotRead) {
  CellId window = Window(34);
  BlockId block = kNoBlock;
  // With 18 bytes the block ends right after a two-byte field at offset 16.
  std::vector<uint8_t> bytes(18, 0);
  bytes[16] = 7;
  ASSERT_TRUE(NewBlockFromBytes(bytes, 18, &block));
  ASSERT_TRUE(AddProperty(window, kWindowStateKey, block));
  // The buffer starts with 9s, so a 7 in it can only have come from the block.
  uint8_t out[4] = {9, 9, 9, 9};
  EXPECT_TRUE(ReadWindowStateField(window, 16, out, 2));
  EXPECT_EQ(out[0], 7);
  // Four bytes from offset 16 would end at 20, past the 18 the block holds.
  EXPECT_FALSE(ReadWindowStateField(window, 16, out, 4));
  EXPECT_FALSE(ReadWindowStateField(window, -1, out, 1));
  EXPECT_FALSE(ReadWindowStateField(Window(34), 0, out, 1));  // no block at all
  // The byte is changed in one visit to the window and read in another, so the 8 must outlast
  // leaving the window and be what the read finds once it is entered again.
  RunInObjectWindow(window, [] { GetCurrentWindowState()[16] = 8; });
  EnterWindowPort(window);
  EXPECT_TRUE(ReadWindowStateField(window, 16, out, 1));
  EXPECT_EQ(out[0], 8);
  LeaveWindowPort();
}

}  // namespace
}  // namespace korvel
