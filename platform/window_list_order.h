#pragma once
// The window list front to back as an array. The list is linked through the records, and a
// walk that follows the links waits on each record before it can look at the next; the
// walks over many records that do little at each (covering, uncovering, the passes) step
// through this array instead. It is made again on first use after any relinking.

#include <cstdint>
#include <span>

#include "platform/window_records.h"

namespace korvel {

// Called by everything that changes a link of the list.
void ForgetListOrder();

// The records from first up to (not including) stop, or to the end of the list when stop
// does not follow first; whether they run to the end. None when first is none.
struct ListedRecords {
  std::span<const WindowRecordId> records;
  bool toEnd = true;
};
ListedRecords ListedFrom(WindowRecordId first, WindowRecordId stop);

// A walk front to back from a record, for walks whose work may relink the list: after a
// relinking it goes on from the record that followed the current one before its work, as a
// walk along the links would.
class ListCursor {
 public:
  explicit ListCursor(WindowRecordId first);
  WindowRecordId Current() const { return current_; }
  void Advance() {
    const WindowManagerState& state = GetWindowManagerState();
    if (listed_ && state.listGeneration == generation_) {
      ++position_;
      current_ = next_;
      next_ = position_ + 1 < state.listOrder.size() ? state.listOrder[position_ + 1]
                                                     : kNoWindowRecord;
      return;
    }
    Place(next_);
  }
  // The records from the current one on while the walk follows the array, for a walk that
  // passes several at once; empty otherwise.
  std::span<const WindowRecordId> Ahead() const {
    const WindowManagerState& state = GetWindowManagerState();
    if (!listed_ || state.listGeneration != generation_ || position_ >= state.listOrder.size()) {
      return {};
    }
    return std::span(state.listOrder).subspan(position_);
  }
  // Moves on by count records of Ahead().
  void SkipAhead(size_t count) {
    const std::vector<WindowRecordId>& order = GetWindowManagerState().listOrder;
    position_ += count;
    current_ = position_ < order.size() ? order[position_] : kNoWindowRecord;
    next_ = position_ + 1 < order.size() ? order[position_ + 1] : kNoWindowRecord;
  }

 private:
  void Place(WindowRecordId record);

  WindowRecordId current_ = kNoWindowRecord;
  WindowRecordId next_ = kNoWindowRecord;
  size_t position_ = 0;
  uint32_t generation_ = 0;
  bool listed_ = false;
};

}  // namespace korvel
