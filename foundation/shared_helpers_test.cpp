/*
 * Checks how centres are rounded, when the end of text editing is announced, and the two aliases.
 * The edit-state test does not watch the hook itself: it fills the text engine's saved text with
 * three bytes, and the size after a state change shows whether the engine was told.
 */
#include "foundation/shared_helpers.h"

#include <gtest/gtest.h>

#include <array>

#include "foundation/error_state.h"
#include "platform/text_engine_state.h"

namespace korvel {
namespace {

TEST(SharedHelpers, RectCentreTruncatesTowardZero) {
  struct Case {
    PixelRect rect;
    PixelPoint centre;
  };
  // (-3 + 0) / 2 gives -1 and (-5 + 0) / 2 gives -2, where rounding down would give -2 and -3. The
  // extreme coordinates check that the sum does not wrap at 16 bits.
  const Case cases[] = {
      {{-3, 0, 0, 5}, {-1, 2}},
      {{0, 0, 3, 3}, {1, 1}},
      {{-5, -5, 0, 0}, {-2, -2}},
      {{32767, 32767, 32767, 32767}, {32767, 32767}},
      {{-32768, -32768, 32767, 32767}, {0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(RectCentre(&c.rect), c.centre) << c.rect.top;
}

TEST(SharedHelpers, LeavingTextEditingEmptiesTheSavedText) {
  // Fetched once, so the size checks below rely on the text being emptied in place, under the same
  // handle.
  const MemHandle saved = GetTextEngineState().savedText;
  const std::array<uint8_t, 3> edit = {'a', 'b', 'c'};
  // A failed ASSERT_TRUE leaves only this lambda, not the test.
  auto refill = [&] {
    ASSERT_TRUE(AppendBytesToMemHandle(edit, saved));
  };
  refill();
  EXPECT_EQ(SetEditState(1), 0);
  EXPECT_EQ(MemHandleSize(saved), 3);  // entering state 1 keeps it
  EXPECT_EQ(SetEditState(1), 1);
  EXPECT_EQ(MemHandleSize(saved), 3);  // 1 to 1 empties nothing
  EXPECT_EQ(SetEditState(2), 1);
  EXPECT_EQ(MemHandleSize(saved), 0);
  refill();
  EXPECT_EQ(SetEditState(3), 2);
  ClearEditState();
  EXPECT_EQ(GetEditState(), 0);
  EXPECT_EQ(MemHandleSize(saved), 3);  // only leaving state 1 empties
  SetEditState(1);
  ClearEditState();
  EXPECT_EQ(MemHandleSize(saved), 0);
  EXPECT_NE(GetTextEngineState().textScrap, kNoMemHandle);
}

TEST(SharedHelpers, Aliases) {
  MemHandle handle = kNoMemHandle;
  ASSERT_TRUE(AllocEmptyMemHandle(&handle));
  EXPECT_TRUE(AppendLongToMemHandleAlias(-2, handle));
  EXPECT_EQ(GetMemHandleLong(handle, 0), -2);
  EXPECT_FALSE(ErrorPendingAlias());
  PostError(kOutOfMemory);
  EXPECT_TRUE(ErrorPendingAlias());
}

}  // namespace
}  // namespace korvel
