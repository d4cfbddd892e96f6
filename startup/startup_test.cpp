#include "startup/startup.h"

#include <gtest/gtest.h>

#include "action/interpreter.h"
#include "foundation/capability_flags.h"
#include "foundation/error_state.h"
#include "foundation/file_replace.h"
#include "foundation/handles.h"
#include "foundation/memory_areas.h"
#include "foundation/number_text.h"
#include "foundation/offscreen_budget.h"
#include "foundation/preferences_file.h"
#include "foundation/preferences_store.h"
#include "foundation/string_lists.h"
#include "foundation/task_levels.h"
#include "os/headless/headless.h"
#include "platform/event_queue.h"
#include "platform/frame_buffer.h"
#include "platform/graphics_state.h"
#include "platform/shell_state.h"
#include "plots/smoother_queue.h"
#include "startup/module_lists.h"

namespace korvel {
namespace {

TEST(StartUp, CreatesTheMemoryAreasBeforeTheWindow) {
  ResetHandleTable();
  ASSERT_TRUE(StartUp());
  EXPECT_TRUE(AreaArenaExists());
  EXPECT_EQ(AreaCount(1), 40960);
  EXPECT_TRUE(os::Headless().MainWindowExists());
  EXPECT_TRUE(GetShellState().windowsCreated);
  EXPECT_EQ(OffscreenMemoryBudget(), kOffscreenBudgetBytes);
  for (int flag = 0; flag < 10; ++flag) EXPECT_FALSE(CapabilityFlag(flag)) << flag;
  EXPECT_NE(GetSmootherQueueState().lockTable, kNoMemHandle);
  ShutDown();
  EXPECT_FALSE(os::Headless().MainWindowExists());
}

// Step 8: the interface palette, the screen map and the colour table of screen copies.
TEST(StartUp, CreatesTheInterfacePaletteAfterTheWindow) {
  EXPECT_FALSE(IsScreenColour());
  ASSERT_TRUE(StartUp());
  EXPECT_TRUE(IsScreenColour());
  EXPECT_EQ(MemHandleSize(GetGraphicsState().screenMap), 92);
  EXPECT_EQ(GetGraphicsState().dibColourCount, 92);
  EXPECT_NE(GetFrameBufferState().buffer, kNoMemHandle);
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

// The settings survive from one run to the next, through the run's preferences folder.
TEST(StartUp, ReadsThePreferencesBeforeTheWindowAndWritesThemAtShutDown) {
  ASSERT_TRUE(StartUp());
  EXPECT_FALSE(FileExists(PreferencesFilePath()));
  EXPECT_TRUE(GetPreferenceTables().changed);  // no file yet: it is written at shut-down
  SetWordPreference(4, 3);
  ShutDown();
  EXPECT_TRUE(FileExists(PreferencesFilePath()));
  ResetHandleTable();
  ASSERT_TRUE(StartUp());
  EXPECT_EQ(GetWordPreference(4), 3);
  EXPECT_FALSE(GetPreferenceTables().changed);
  ShutDown();
}

TEST(StartUp, EndsWithoutAWindowWhenTheArenaCannotBeHad) {
  ResetHandleTable();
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
  EXPECT_TRUE(AreaArenaExists());
  EXPECT_FALSE(os::Headless().MainWindowExists());
  EXPECT_EQ(GetErrorState().errorCode, kOutOfMemory);
}

// Out of memory in the fourth initialiser: start-up shuts down at once, no later
// initialiser runs and no window is made.
TEST(StartUp, AnInitialiserThatCannotMakeItsHandlesEndsStartUp) {
  ResetHandleTable();
  // The arena, the property tables, the command arguments, the interpreter's stacks.
  FailAllocationsAfter(10);
  EXPECT_FALSE(StartUp());
  ClearAllocationFailures();
  EXPECT_NE(GetInterpreterState().nodeStack.handle, kNoMemHandle);
  EXPECT_EQ(GetEventQueueState().pendingUpdates, kNoMemHandle);
  EXPECT_EQ(GetSmootherQueueState().lockTable, kNoMemHandle);
  EXPECT_FALSE(os::Headless().MainWindowExists());
  EXPECT_FALSE(GetShellState().windowsCreated);
}

}  // namespace
}  // namespace korvel
