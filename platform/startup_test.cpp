/*
 * Runs StartUp on the headless system, once to the end and twice with allocations made to fail,
 * and checks what exists afterwards. Handle counts are compared with the count taken before the
 * start, not with a fixed number.
 */
#include "platform/startup.h"

#include <gtest/gtest.h>

#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "foundation/memory_areas.h"
#include "foundation/module_lists.h"
#include "foundation/task_levels.h"
#include "os/headless/headless.h"
#include "platform/shell_state.h"

namespace korvel {
namespace {

TEST(StartUp, CreatesTheMemoryAreasBeforeTheWindow) {
  const int32_t handles = LiveMemHandleCount();
  ASSERT_TRUE(StartUp());
  EXPECT_EQ(LiveMemHandleCount(), handles + 2);  // the text engine's
  EXPECT_TRUE(AreaArenaExists());
  EXPECT_EQ(AreaCount(1), 40960);
  EXPECT_TRUE(os::Headless().MainWindowExists());
  EXPECT_EQ(OffscreenMemoryBudget(), kOffscreenBudgetBytes);
  for (int flag = 0; flag < 10; ++flag) EXPECT_FALSE(CapabilityFlag(flag)) << flag;
  ShutDown();
}

TEST(StartUp, EndsWithoutAWindowWhenTheArenaCannotBeHad) {
  // 5 serves as a marker: a full start sets kOffscreenBudgetBytes, so a 5 found afterwards shows
  // how early StartUp stopped.
  SetOffscreenBudget(5);
  const int32_t handles = LiveMemHandleCount();
  FailNextAllocations(1);
  EXPECT_FALSE(StartUp());
  EXPECT_FALSE(AreaArenaExists());
  EXPECT_FALSE(os::Headless().MainWindowExists());
  EXPECT_FALSE(GetShellState().windowsCreated);
  EXPECT_EQ(OffscreenMemoryBudget(), 5u);  // the initialisers did not run
  EXPECT_EQ(LiveMemHandleCount(), handles);
}

TEST(StartUp, EndsWhenAnInitialiserCannotMakeItsHandles) {
  FailAllocationsAfter(2);  // the arena and the first of the text engine's handles
  EXPECT_FALSE(StartUp());
  // The arena was made before the failure, and the ShutDown inside StartUp leaves it in place.
  EXPECT_TRUE(AreaArenaExists());
  EXPECT_FALSE(os::Headless().MainWindowExists());
  EXPECT_EQ(GetErrorState().errorCode, kOutOfMemory);
}

}  // namespace
}  // namespace korvel
