#include "platform/startup.h"

#include <gtest/gtest.h>

#include "action/interpreter.h"
#include "foundation/handles.h"
#include "os/headless/headless.h"
#include "platform/event_queue.h"
#include "platform/shell_state.h"
#include "plots/smoother_queue.h"

namespace korvel {
namespace {

TEST(StartUp, RunsTheListsAndMakesTheMainWindow) {
  ResetHandleTable();
  ASSERT_TRUE(StartUp());
  EXPECT_TRUE(os::Headless().MainWindowExists());
  EXPECT_TRUE(GetShellState().windowsCreated);
  EXPECT_NE(GetSmootherQueueState().lockTable, kNoMemHandle);
  ShutDown();
  EXPECT_FALSE(os::Headless().MainWindowExists());
}

// Out of memory in the second initialiser: start-up shuts down at once, no later
// initialiser runs and no window is made.
TEST(StartUp, AnInitialiserThatCannotMakeItsHandlesEndsStartUp) {
  ResetHandleTable();
  FailAllocationsAfter(3);
  EXPECT_FALSE(StartUp());
  ClearAllocationFailures();
  EXPECT_NE(GetInterpreterState().nodeStack, kNoMemHandle);
  EXPECT_EQ(GetEventQueueState().eventRecords, kNoMemHandle);
  EXPECT_EQ(GetSmootherQueueState().lockTable, kNoMemHandle);
  EXPECT_FALSE(os::Headless().MainWindowExists());
  EXPECT_FALSE(GetShellState().windowsCreated);
}

}  // namespace
}  // namespace korvel
