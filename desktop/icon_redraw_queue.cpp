#include "desktop/icon_redraw_queue.h"

#include <algorithm>

#include "desktop/icon_geometry.h"
#include "foundation/task_levels.h"
#include "platform/window_invalidation.h"
#include "store/cell_space_passes.h"
#include "store/property_table.h"

namespace korvel {

namespace {

constexpr PropertyKey kRedrawMarkKey = -73;
constexpr TaskLevel kIconRedrawLevel = 18;

IconRedrawQueueState state;

}  // namespace

const IconRedrawQueueState& GetIconRedrawQueueState() { return state; }
void ResetIconRedrawQueueState() { state = IconRedrawQueueState{}; }

void QueueIconRedraw(CellId object) {
  if (!IsObjectCell(object) || HasProperty(object, kRedrawMarkKey)) return;
  if (!SetProperty(object, kRedrawMarkKey, -1)) return;
  state.queue.push_back(object);
  PostTask(kIconRedrawLevel);
}

void RemoveFromIconRedrawQueue(CellId object) {
  const auto found = std::find(state.queue.rbegin(), state.queue.rend(), object);
  if (found != state.queue.rend()) state.queue.erase(std::next(found).base());
  if (IsObjectCell(object)) RemoveProperty(object, kRedrawMarkKey);
}

void RunIconRedrawQueue() {
  while (!state.queue.empty()) {
    const CellId object = state.queue.back();
    state.queue.pop_back();
    if (IsObjectCell(object)) {
      RemoveProperty(object, kRedrawMarkKey);
      CellId window = kNoCell;
      PixelRect picture;
      if (FindIconPicture(object, &window, &picture)) MarkObjectRectForRedraw(window, picture);
    }
    if (!state.queue.empty() && PollTaskPreemption()) return;
  }
  ClearTask(kIconRedrawLevel);
}

void RenumberIconRedrawQueue() {
  std::vector<CellId> kept;
  kept.reserve(state.queue.size());
  for (CellId id : state.queue) {
    RenumberCellId(&id);
    if (id >= 0) kept.push_back(id);
  }
  state.queue = std::move(kept);
}

void ClearIconRedrawQueue() {
  for (CellId id : state.queue) {
    if (IsObjectCell(id)) RemoveProperty(id, kRedrawMarkKey);
  }
  state.queue.clear();
  ClearTask(kIconRedrawLevel);
}

}  // namespace korvel
