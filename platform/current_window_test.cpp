/*
 * Checks how the current window, its kind and its cached state block follow one another as windows
 * are entered and left. The fixture puts icon objects with a state block into the store, and the
 * tests compare the span from GetCurrentWindowState with the stored bytes. A change made through
 * the span stays in the cache until another window's block is asked for or the cache is flushed;
 * forgetting the cache drops it.
 */
#include "platform/current_window.h"

#include <gtest/gtest.h>

#include <vector>

#include "store/block_content.h"
#include "store/cell_constructors.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

class CurrentWindow : public ObjectStoreTest {
 protected:
  // A window object whose state block starts with the byte given.
  static CellId Window(uint16_t kind, int32_t size, uint8_t firstByte) {
    CellId object = kNoCell;
    EXPECT_TRUE(NewIconObjectCell(kind, &object));
    BlockId block = kNoBlock;
    // The block starts as zeros, so a later offset that reads non-zero in the store can only come
    // from a write-back.
    EXPECT_TRUE(NewBlockFromBytes(std::vector<uint8_t>(static_cast<size_t>(size)), size, &block));
    EXPECT_TRUE(WriteBlockByte(block, 0, firstByte));
    EXPECT_TRUE(AddProperty(object, kWindowStateKey, block));
    return object;
  }
  static uint8_t StoredByte(CellId window, int32_t offset) {
    int32_t block = kNoBlock;
    EXPECT_TRUE(GetProperty(window, kWindowStateKey, &block));
    uint8_t byte = 0;
    EXPECT_TRUE(ReadBlockByte(block, offset, &byte));
    return byte;
  }
};

TEST_F(CurrentWindow, TheCacheIsWrittenBackWhenAnotherWindowsBlockIsAskedFor) {
  const CellId a = Window(23, 320, 'a');
  const CellId b = Window(25, 28, 'b');
  EnterWindowPort(a);
  std::span<uint8_t> state = GetCurrentWindowState();
  ASSERT_EQ(state.size(), 320U);
  EXPECT_EQ(state[0], 'a');
  state[5] = 7;
  EXPECT_EQ(StoredByte(a, 5), 0);  // not yet written back
  // Asking again for A's block reads nothing: the change is still there.
  EXPECT_EQ(GetCurrentWindowState()[5], 7);
  EnterWindowPort(b);
  // The span is taken anew, because the one obtained for A does not describe B's 28 bytes.
  state = GetCurrentWindowState();
  EXPECT_EQ(StoredByte(a, 5), 7);
  ASSERT_EQ(state.size(), 28U);
  EXPECT_EQ(state[0], 'b');
  state[1] = 9;
  FlushWindowStateCache();
  EXPECT_EQ(StoredByte(b, 1), 9);
  EXPECT_EQ(GetCurrentWindowStateRecord().cacheOwner, kNoCell);
  // A forgotten cache is not written back.
  GetCurrentWindowState()[2] = 4;
  ForgetWindowStateCache();
  // Asking for A's block would write B's pending 4 to the store if the cache still belonged to B,
  // so a stored 0 at offset 2 shows that the change was dropped.
  EnterWindowPort(a);
  GetCurrentWindowState();
  EXPECT_EQ(StoredByte(b, 2), 0);
}

TEST_F(CurrentWindow, AWindowWithoutAStateBlockHasAnEmptyState) {
  CellId folder = kNoCell;
  // No state property is added to this object, unlike those made by Window, so there is no block
  // to load.
  ASSERT_TRUE(NewIconObjectCell(12, &folder));
  EnterWindowPort(folder);
  EXPECT_TRUE(GetCurrentWindowState().empty());
  LeaveWindowPort();
  EXPECT_TRUE(GetCurrentWindowState().empty());
}

TEST_F(CurrentWindow, RoutinesRunInsideAnotherWindowAndTheFormerOneReturns) {
  const CellId a = Window(22, 376, 0);
  const CellId b = Window(19, 144, 0);
  // The routine captures nothing, so it leaves what it saw in statics for the checks after each
  // run.
  static CellId seen;
  static uint16_t seenKind;
  const WindowRoutine look = [] {
    seen = GetCurrentWindow();
    seenKind = GetCurrentWindowKind();
  };
  RunInObjectWindow(b, look);
  EXPECT_EQ(seen, b);
  EXPECT_EQ(seenKind, 19);
  EXPECT_EQ(GetCurrentWindow(), kNoCell);
  EXPECT_EQ(GetCurrentWindowKind(), kNoWindowKind);
  EnterWindowPort(a);
  RunInObjectWindow(b, look);
  EXPECT_EQ(GetCurrentWindow(), a);
  RunInObjectWindow(a, look);
  EXPECT_EQ(seen, a);
  // A closed window's object is current all the same; a plain object has no window kind.
  EXPECT_FALSE(ObjectHasWindow(b));
  CellId plain = kNoCell;
  ASSERT_TRUE(NewObjectCell(&plain));
  RunInObjectWindow(plain, look);
  EXPECT_EQ(seen, plain);
  EXPECT_EQ(seenKind, kNoWindowKind);
}

TEST(WindowKinds, KindsThatShowComputedContent) {
  // The range reaches past the computed kinds at both ends and covers the gaps between them: 16,
  // 30, 32 and 33 must answer false.
  for (uint16_t kind = 10; kind <= 35; ++kind) {
    const bool computed =
        (kind >= 13 && kind <= 15) || (kind >= 17 && kind <= 29) || kind == 31 || kind == 34;
    EXPECT_EQ(ShowsComputedContent(kind), computed) << kind;
  }
  EXPECT_FALSE(ShowsComputedContent(kNoWindowKind));
}

}  // namespace
}  // namespace korvel
