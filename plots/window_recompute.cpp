/*
 * Runs the current window's pending computation through its kind and turns the outcome into the
 * window's next update state. Any error left pending is sorted by kShownFailures: a listed code
 * still counts as a finished computation.
 */
#include "plots/window_recompute.h"

#include <algorithm>
#include <array>
#include <span>

#include "foundation/error_state.h"
#include "platform/event_pump.h"
#include "platform/kind_switchboard.h"
#include "store/current_window.h"
#include "store/evaluation_context.h"
#include "store/window_update.h"

namespace korvel {

namespace {

// The failures a computed window shows in place of its result.
constexpr std::array<ErrorCode, 10> kShownFailures = {702, 711, 714, 717, 718,
                                                      724, 725, 726, 727, 800};

}  // namespace

void RecomputeIfRequested() {
  if (GetWindowUpdateState() != kWindowUpdateRequested) return;
  const CellId window = GetCurrentWindow();
  bool wasBusy = false;
  GetBusyState(wasBusy);
  // The earlier busy state is kept and put back afterwards, so a recompute started while already
  // busy does not end that state.
  SetBusyState(true);
  {
    EvaluationContext saved;
    PushDisplayContext(window, &saved);
    RecomputeByKind();
    PopEvaluationContext(saved);
  }
  SetBusyState(wasBusy);
  const ErrorCode code = GetErrorState().errorCode;
  // A pending 724 is in the list, so the state becomes 0; a pending 700 is not, so it becomes 1.
  const bool aborted =
      PollErrorPending() && std::find(kShownFailures.begin(), kShownFailures.end(), code) ==
                                kShownFailures.end();
  if (aborted) {
    // The size is checked first, since a state block may end before the automatic update byte.
    const std::span<uint8_t> state = GetCurrentWindowState();
    if (state.size() > static_cast<size_t>(kAutomaticUpdateOffset) &&
        state[kAutomaticUpdateOffset] != 0) {
      SetAutomaticUpdate(window, 0);
    }
    SetWindowUpdateState(1);
  } else {
    SetWindowUpdateState(0);
  }
  if (ObjectHasWindow(window)) RefreshTitleMark();
}

}  // namespace korvel
