/*
 * Flattens the linked window list into a front-to-back array with a table from record to position,
 * built on first use and kept in the window manager state. ForgetListOrder marks the array stale
 * and raises the generation, by which a cursor notices that its position no longer counts.
 * ListedFrom hands out whole runs of the array, while ListCursor steps through it. Both follow the
 * links themselves when a record is not in the array.
 */
#include "platform/window_list_order.h"

#include <vector>

namespace korvel {

namespace {

constexpr uint32_t kNotListed = UINT32_MAX;

void MakeListOrder() {
  WindowManagerState& state = MutableWindowManagerState();
  if (state.listOrderValid) return;
  state.listOrder.clear();
  state.listPositions.assign(state.pool.size(), kNotListed);
  WindowRecordId at = state.listHead;
  // The pool size bounds the steps, so the walk ends even if the links form a ring.
  for (size_t steps = 0; at != kNoWindowRecord && steps < state.pool.size(); ++steps) {
    const OpenWindowRecord* record = WindowRecordOf(at);
    if (record == nullptr) break;
    // Record ids count from 1, so record 3 keeps its position in slot 2.
    state.listPositions[at - 1] = static_cast<uint32_t>(state.listOrder.size());
    state.listOrder.push_back(at);
    at = record->next;
  }
  state.listOrderValid = true;
}

uint32_t PositionOf(WindowRecordId record) {
  const WindowManagerState& state = GetWindowManagerState();
  if (record == kNoWindowRecord || record > state.listPositions.size()) return kNotListed;
  return state.listPositions[record - 1];
}

// Records that are not listed are walked along their links, as before the array.
std::vector<WindowRecordId>& UnlistedWalk() {
  // One buffer serves all unlisted walks: the next such call overwrites the records an earlier
  // result points to.
  static std::vector<WindowRecordId> walk;
  return walk;
}

}  // namespace

void ForgetListOrder() {
  WindowManagerState& state = MutableWindowManagerState();
  state.listOrderValid = false;
  ++state.listGeneration;
}

ListedRecords ListedFrom(WindowRecordId first, WindowRecordId stop) {
  if (first == kNoWindowRecord || first == stop) return ListedRecords{{}, first == kNoWindowRecord};
  MakeListOrder();
  const std::vector<WindowRecordId>& order = GetWindowManagerState().listOrder;
  const uint32_t from = PositionOf(first);
  if (from == kNotListed) {
    std::vector<WindowRecordId>& walk = UnlistedWalk();
    walk.clear();
    WindowRecordId at = first;
    for (uint32_t steps = 0; at != kNoWindowRecord && at != stop && steps <= kMaxWindowRecords;
         ++steps) {
      const OpenWindowRecord* record = WindowRecordOf(at);
      if (record == nullptr) return ListedRecords{walk, false};
      walk.push_back(at);
      at = record->next;
    }
    return ListedRecords{walk, at == kNoWindowRecord};
  }
  const uint32_t to = PositionOf(stop);
  // The not-listed mark is the largest uint32_t and would pass as behind anything, so it is ruled
  // out first. From 1 to 4 yields the three records at 1, 2 and 3.
  if (to != kNotListed && to > from) {
    return ListedRecords{std::span(order).subspan(from, to - from), false};
  }
  return ListedRecords{std::span(order).subspan(from), true};
}

ListCursor::ListCursor(WindowRecordId first) { Place(first); }

void ListCursor::Place(WindowRecordId record) {
  current_ = record;
  next_ = kNoWindowRecord;
  listed_ = false;
  if (record == kNoWindowRecord) return;
  MakeListOrder();
  const WindowManagerState& state = GetWindowManagerState();
  generation_ = state.listGeneration;
  const uint32_t position = PositionOf(record);
  if (position != kNotListed) {
    listed_ = true;
    position_ = position;
    if (position_ + 1 < state.listOrder.size()) next_ = state.listOrder[position_ + 1];
  } else if (const OpenWindowRecord* at = WindowRecordOf(record)) {
    next_ = at->next;
  }
}

}  // namespace korvel
