#include "store/category_coding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/block_fixtures.h"

namespace korvel {
namespace {

using fixtures::ItemsOf;
using fixtures::MakeTextVector;
using fixtures::ReadBlock;
using Items = std::vector<std::string>;

class CategoryCodingTest : public fixtures::BlockStoreTest {};

TEST_F(CategoryCodingTest, NumbersTheTextsInNaturalOrder) {
  const struct {
    Items items;
    int32_t k;
    Items labels;
    std::vector<int32_t> codes;
  } cases[] = {
      {{"b", "a", "b", "", "c"}, 3, {"a", "b", "c"}, {1, 0, 1, -1, 2}},
      // Numbers before text and by value; the bullet marks a missing text.
      {{"a10", "a2", "\xa5", "7", "a2"}, 3, {"7", "a2", "a10"}, {2, 1, -1, 0, 1}},
      // Tied texts (b and B) stay distinct categories in order of first appearance.
      {{"B", "b", "B"}, 2, {"B", "b"}, {0, 1, 0}},
      {{}, 0, {}, {}},
      {{"", ""}, 0, {}, {-1, -1}},
  };
  for (const auto& c : cases) {
    int32_t k = -1;
    BlockId codes = kNoBlock;
    TextVector labels;
    ASSERT_TRUE(CategoryCoding(MakeTextVector(c.items), &k, &codes, &labels));
    EXPECT_EQ(k, c.k);
    EXPECT_EQ(ItemsOf(labels), c.labels);
    EXPECT_EQ(ReadBlock<int32_t>(codes), c.codes);
  }
}

}  // namespace
}  // namespace korvel
