/*
 * Collects refresh requests into one flag and serves them together from a task level. A request or
 * a release posts the level, and the task then walks the windows and recomputes those still
 * marked. The flag outlives a hold or an interrupted pass, so the work is taken up again later.
 */
#include "desktop/deferred_refresh.h"

#include <vector>

#include "desktop/text_window_display.h"
#include "foundation/task_levels.h"
#include "platform/window_port.h"
#include "platform/window_operations.h"
#include "store/current_window.h"
#include "store/window_update.h"

namespace korvel {

namespace {

constexpr TaskLevel kRefreshLevel = 12;
constexpr TaskLevel kTextCaretLevel = 15;

DeferredRefreshState state;

std::vector<CellId> windowsFrontToBack;
void NoteWindow(CellId object) { windowsFrontToBack.push_back(object); }

}  // namespace

const DeferredRefreshState& GetDeferredRefreshState() { return state; }
void ResetDeferredRefreshState() { state = DeferredRefreshState{}; }

void RequestWindowRefresh() {
  if (state.requested) return;
  state.requested = true;
  if (!state.held) PostTask(kRefreshLevel);
}

void HoldWindowRefresh() { state.held = true; }

void ReleaseWindowRefresh() {
  state.held = false;
  if (state.requested) PostTask(kRefreshLevel);
}

bool RunDeferredRefresh() {
  if (state.requested && !state.held) {
    windowsFrontToBack.clear();
    WindowManager().forEachWindowObject(NoteWindow);
    // Moved to a local so that the loop does not depend on the shared vector NoteWindow fills.
    const std::vector<CellId> windows = std::move(windowsFrontToBack);
    windowsFrontToBack.clear();
    for (const CellId window : windows) {
      // Tested at each window's turn, not when the list was gathered, as recomputing an earlier
      // window can change the answer.
      if (!IsObjectCell(window) || !IsUpdateRequested(window)) continue;
      RunInObjectWindow(window, RecomputeCurrentWindow);
      if (PollTaskPreemption()) return false;
    }
    state.requested = false;
  }
  ClearTask(kRefreshLevel);
  return true;
}

void DeferredRefreshTask() { RunDeferredRefresh(); }

void TextWindowCaretTask() {
  // Cleared first, so a post made during the caret step stays pending.
  ClearTask(kTextCaretLevel);
  EnterActiveWindow();
  if (IsTextWindowKind(GetCurrentWindowKind())) TextWindowCaretStep();
}

}  // namespace korvel
