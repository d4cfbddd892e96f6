/*
 * Fills the nesting depth to its bound, checks the refusal, then unwinds and enters once more.
 */
#include "foundation/nesting_bound.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace korvel {
namespace {

TEST(NestingBound, NineHundredNinetyNineLevelsNestAndTheThousandthPostsStackSpace) {
  // Optionals let each level, which cannot be copied, be entered and left at a chosen moment.
  std::vector<std::optional<NestingLevel>> levels(kNestingLimit);
  for (int32_t i = 0; i < kNestingLimit - 1; ++i) {
    levels[static_cast<size_t>(i)].emplace();
    ASSERT_TRUE(levels[static_cast<size_t>(i)]->ok()) << i;
  }
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(GetNestingState().depth, 999);
  levels.back().emplace();
  EXPECT_FALSE(levels.back()->ok());
  EXPECT_EQ(GetErrorState().errorCode, kStackSpaceError);
  EXPECT_EQ(GetNestingState().depth, 999);
  // Leaving gives the levels back, the refused one included.
  for (auto it = levels.rbegin(); it != levels.rend(); ++it) it->reset();
  EXPECT_EQ(GetNestingState().depth, 0);
  // Leaving lowers only the depth; the deepest mark stays until the state is reset.
  EXPECT_EQ(GetNestingState().deepest, 999);
  ClearError();
  NestingLevel again;
  EXPECT_TRUE(again.ok());
}

}  // namespace
}  // namespace korvel
