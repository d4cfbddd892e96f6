#include "platform/startup.h"

#include <gtest/gtest.h>

#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "foundation/memory_areas.h"
#include "foundation/module_lists.h"
#include "foundation/number_text.h"
#include "foundation/string_lists.h"
#include "foundation/task_levels.h"
#include "os/headless/headless.h"
#include "platform/shell_state.h"

namespace korvel {
namespace {

TEST(StartUp, CreatesTheMemoryAreasBeforeTheWindow) {
  ASSERT_TRUE(StartUp());
  EXPECT_TRUE(AreaArenaExists());
  EXPECT_EQ(AreaCount(1), 40960);
  EXPECT_TRUE(os::Headless().MainWindowExists());
  EXPECT_EQ(OffscreenMemoryBudget(), kOffscreenBudgetBytes);
  for (int flag = 0; flag < 10; ++flag) EXPECT_FALSE(CapabilityFlag(flag)) << flag;
  ShutDown();
}

TEST(StartUp, BuildsTheStringListsAndReadsTheLocaleSeparators) {
  os::Headless().SetLocaleSeparators(os::LocaleSeparators{",", "."});
  ASSERT_TRUE(StartUp());
  EXPECT_EQ(StoredStringCount(), 2283);
  EXPECT_EQ(ListStringText(37, 1), "sqrt");
  EXPECT_EQ(DecimalSeparator(), ',');
  EXPECT_EQ(ThousandsSeparator(), '.');
  ShutDown();
}

TEST(StartUp, EndsWithoutAWindowWhenTheArenaCannotBeHad) {
  SetOffscreenBudget(5);
  FailNextAllocations(1);
  EXPECT_FALSE(StartUp());
  EXPECT_FALSE(AreaArenaExists());
  EXPECT_FALSE(os::Headless().MainWindowExists());
  EXPECT_FALSE(GetShellState().windowsCreated);
  EXPECT_EQ(OffscreenMemoryBudget(), 5u);  // the initialisers did not run
  EXPECT_EQ(LiveMemHandleCount(), 0);
}

}  // namespace
}  // namespace korvel
