// The Recompute window operation: the kind computes only when an update was asked for, in the
// window's display context, and its outcome sets the update state.

#include "plots/window_recompute.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "foundation/error_state.h"
#include "foundation/hooks.h"
#include "platform/kind_switchboard.h"
#include "store/current_window.h"
#include "store/evaluation_context.h"
#include "store/window_update.h"
#include "testing/object_store.h"
#include "testing/test_support.h"

namespace korvel {
namespace {

constexpr uint16_t kPlotKind = 22;

// Carries data both ways between a test and Compute, which takes no arguments: posts goes in,
// calls and context come out.
struct Seen {
  int calls = 0;
  EvaluationContext context;
  ErrorCode posts = 0;
};
Seen seen;

// Copies the evaluation context while RecomputeIfRequested still has it pushed; a nonzero posts
// then makes the computation end with that error.
void Compute() {
  ++seen.calls;
  seen.context = CurrentEvaluationContext();
  if (seen.posts != 0) PostError(seen.posts);
}

class WindowRecompute : public ObjectStoreTest {
 protected:
  void SetUp() override {
    ResetAllModulesForTest();
    ObjectStoreTest::SetUp();
    // The record outlives each test, so counts and a code to post would otherwise carry over.
    seen = Seen{};
    window_ = WindowObjectForTest(kPlotKind, 28);
    EnterWindowPort(window_);
  }
  void TearDown() override {
    LeaveWindowPort();
    // A test may end with its last posted error still set.
    ClearError();
    ObjectStoreTest::TearDown();
  }
  CellId window_ = kNoCell;
};

TEST_F(WindowRecompute, OnlyARequestedUpdateComputesInTheWindowsDisplayContext) {
  const SwappedRow row(Switchboard().recompute, kPlotKind, Compute);
  // State 1 is not a request, so the call below returns before reaching the kind.
  SetWindowUpdateState(1);
  RecomputeIfRequested();
  EXPECT_EQ(seen.calls, 0);
  SetWindowUpdateState(kWindowUpdateRequested);
  RecomputeIfRequested();
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.context.object, window_);
  EXPECT_EQ(GetWindowUpdateState(), 0);
  // Back at -1, the object shows that the window's context was popped after the computation.
  EXPECT_EQ(CurrentEvaluationContext().object, -1);
}

TEST_F(WindowRecompute, AnAbortLeavesTheInputsChangedAndTurnsAutomaticUpdateOff) {
  const SwappedRow row(Switchboard().recompute, kPlotKind, Compute);
  // 712 lies between the listed 711 and 714 but is not listed itself, so it aborts; 800 is the
  // list's last entry.
  const struct {
    ErrorCode posted;
    uint8_t state;
    uint8_t automatic;
  } cases[] = {
      {700, 1, 0},  // the user cancelled
      {712, 1, 0},  // damaged data
      {724, 0, 1},  // a failure the window shows
      {800, 0, 1},
  };
  for (const auto& c : cases) {
    // Each case starts without the previous error and with automatic update on again, which an
    // abort turned off.
    ClearError();
    seen.posts = c.posted;
    SetAutomaticUpdate(window_, 1);
    SetWindowUpdateState(kWindowUpdateRequested);
    RecomputeIfRequested();
    EXPECT_EQ(GetWindowUpdateState(), c.state) << c.posted;
    EXPECT_EQ(GetCurrentWindowState()[kAutomaticUpdateOffset], c.automatic) << c.posted;
  }
}

}  // namespace
}  // namespace korvel
