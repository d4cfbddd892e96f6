/*
 * Checks both selections on small blocks: the gathered items and their count, the values left
 * after a masked store, and the refusal of blocks shorter than the count.
 */
#include "store/index_selections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/error_state.h"
#include "numeric/special_values.h"
#include "testing/block_fixtures.h"

namespace korvel {
namespace {

using fixtures::ItemsOf;
using fixtures::MakeBlock;
using fixtures::MakeTextVector;
using fixtures::ReadBlock;
using Items = std::vector<std::string>;

class IndexSelections : public fixtures::BlockStoreTest {};

TEST_F(IndexSelections, TextItemsGatheredByIndexOutsideGiveEmptyItems) {
  const TextVector v = MakeTextVector({"ab", "", "\x8a\xa5z"});
  // The rows cover reordering with an index below zero, repeats with index 3 just past the three
  // items, no indices, and both ends of the 32-bit range.
  const struct {
    std::vector<int32_t> indices;
    Items items;
  } cases[] = {
      {{2, -1, 0}, {"\x8a\xa5z", "", "ab"}},
      {{0, 0, 3, 1, 2}, {"ab", "ab", "", "", "\x8a\xa5z"}},
      {{}, {}},
      {{-2147483647 - 1, 2147483647}, {"", ""}},
  };
  for (const auto& c : cases) {
    TextVector out;
    ASSERT_TRUE(SelectTextVectorItems(v, MakeBlock(c.indices),
                                      static_cast<int32_t>(c.indices.size()), &out));
    EXPECT_EQ(ItemsOf(out), c.items);
    EXPECT_EQ(out.count, static_cast<int32_t>(c.indices.size()));
  }
  // An index block shorter than the count is a caller's fault.
  TextVector out;
  EXPECT_FALSE(SelectTextVectorItems(v, MakeBlock(std::vector<int32_t>{0}), 2, &out));
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
  // The refusal leaves its error pending, so it is cleared before the test ends.
  ClearError();
}

TEST_F(IndexSelections, NumberStoredWhereTheMaskIsSet) {
  const BlockId values = MakeBlock(std::vector<double>{1, 2, 3, 4});
  const double seven = 7;
  // Flag 9 works like flag 1: a mask byte only has to be non-zero. The fourth case lies past the
  // count of 3 and keeps its 4.
  ASSERT_TRUE(SetNumberAtExcludedCases(values, MakeBlock(std::vector<uint8_t>{0, 1, 9, 0}), 3,
                                       &seven));
  EXPECT_EQ(ReadBlock<double>(values), (std::vector<double>{1, 7, 7, 4}));
  const double missing = MissingValue;
  ASSERT_TRUE(SetNumberAtExcludedCases(values, MakeBlock(std::vector<uint8_t>{1, 1, 1, 1}), 4,
                                       &missing));
  // NaN compares unequal to itself, so the values are tested with isnan, not against an expected
  // vector.
  for (double x : ReadBlock<double>(values)) EXPECT_TRUE(std::isnan(x));
  EXPECT_FALSE(
      SetNumberAtExcludedCases(values, MakeBlock(std::vector<uint8_t>{1}), 2, &seven));
  ClearError();
}

}  // namespace
}  // namespace korvel
