/*
 * Checks that the state cache and the current window move together: a change stays in the cache
 * until another block is asked for or the cache is flushed, and a routine run in another window
 * gives the former one back. The tests compare the cached bytes with those in the store.
 */
#include "store/current_window.h"

#include <gtest/gtest.h>

#include <vector>

#include "store/block_content.h"
#include "store/cell_constructors.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

using CurrentWindow = ObjectStoreTest;

TEST_F(CurrentWindow, TheCacheIsWrittenBackWhenAnotherWindowsBlockIsAskedFor) {
  const CellId a = WindowObjectForTest(23, 320);
  const CellId b = WindowObjectForTest(25, 28);
  EnterWindowPort(a);
  std::span<uint8_t> state = GetCurrentWindowState();
  ASSERT_EQ(state.size(), 320U);
  EXPECT_EQ(state[0], 23);
  state[5] = 7;
  EXPECT_EQ(StoredStateByteForTest(a, 5), 0);  // not yet written back
  // Asking again for A's block reads nothing: the change is still there.
  EXPECT_EQ(GetCurrentWindowState()[5], 7);
  EnterWindowPort(b);
  // The span must be taken again: the one for A views the same buffer, with A's length.
  state = GetCurrentWindowState();
  EXPECT_EQ(StoredStateByteForTest(a, 5), 7);
  ASSERT_EQ(state.size(), 28U);
  EXPECT_EQ(state[0], 25);
  state[1] = 9;
  FlushWindowStateCache();
  EXPECT_EQ(StoredStateByteForTest(b, 1), 9);
  EXPECT_EQ(GetCurrentWindowStateRecord().cacheOwner, kNoCell);
  // A forgotten cache is not written back.
  GetCurrentWindowState()[2] = 4;
  ForgetWindowStateCache();
  // If the cache still had B as its owner, asking for A's block would write byte 2 into B's.
  EnterWindowPort(a);
  GetCurrentWindowState();
  EXPECT_EQ(StoredStateByteForTest(b, 2), 0);
}

TEST_F(CurrentWindow, AWindowWithoutAStateBlockHasAnEmptyState) {
  CellId folder = kNoCell;
  ASSERT_TRUE(NewIconObjectCell(12, &folder));
  EnterWindowPort(folder);
  EXPECT_TRUE(GetCurrentWindowState().empty());
  // The cache passes from the folder to kNoCell, an owner that loads nothing.
  LeaveWindowPort();
  EXPECT_TRUE(GetCurrentWindowState().empty());
}

TEST_F(CurrentWindow, RoutinesRunInsideAnotherWindowAndTheFormerOneReturns) {
  const CellId a = WindowObjectForTest(22, 376);
  const CellId b = WindowObjectForTest(19, 144);
  // Static because WindowRoutine is a plain function pointer, so the lambda cannot capture.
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
  // A is already current, so the routine is called directly, without a leave and enter.
  RunInObjectWindow(a, look);
  EXPECT_EQ(seen, a);
  // A closed window's object is current all the same; a plain object has no window kind.
  EXPECT_FALSE(ObjectHasWindow(b));
  const CellId plain = ObjectCellForTest();
  RunInObjectWindow(plain, look);
  EXPECT_EQ(seen, plain);
  EXPECT_EQ(seenKind, kNoWindowKind);
}

}  // namespace
}  // namespace korvel
