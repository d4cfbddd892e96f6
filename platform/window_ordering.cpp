/*
 * Sends windows to the back of the list, either of the document windows or, for a record inside a
 * corkboard, of that corkboard's group. SendBehind chooses between the two. Each path relinks the
 * list first and settles the active window afterwards, since the front window may have changed.
 */
#include "platform/window_ordering.h"

#include "platform/window_activation.h"
#include "platform/window_port.h"
#include "platform/window_regions.h"
#include "store/block_table.h"
#include "store/id_lists.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/slot_lists.h"

namespace korvel {

namespace {

constexpr int32_t kLockedFlagBit = 0;

// The record directly in front of the given one in the list, none at the head.
WindowRecordId RecordInFrontOf(WindowRecordId record) {
  const WindowManagerState& state = GetWindowManagerState();
  WindowRecordId at = state.listHead;
  // The bound by the pool's size ends the walk even if the links form a loop; the answer is then
  // none.
  for (size_t steps = 0; at != kNoWindowRecord && steps <= state.pool.size(); ++steps) {
    const OpenWindowRecord* current = WindowRecordOf(at);
    if (current == nullptr) break;
    if (current->next == record) return at;
    at = current->next;
  }
  return kNoWindowRecord;
}

void SendBehindInCorkboard(WindowRecordId record, WindowRecordId corkboard) {
  const OpenWindowRecord* board = WindowRecordOf(corkboard);
  const OpenWindowRecord* sent = WindowRecordOf(record);
  if (board == nullptr || sent == nullptr) return;
  if (TestObjectFlagOf(board->owner, kLockedFlagBit)) return;
  if (IdCountInProperty(board->owner, kCorkboardMembersKey) <= 1) return;
  int32_t block = kNoBlock;
  int32_t index = -1;
  // The first entry stands for the backmost member, so the stored order is changed along with the
  // list.
  if (GetProperty(board->owner, kCorkboardMembersKey, &block) &&
      FindIdInBlock(block, sent->owner, &index)) {
    MoveIdToFront(block, index);
  }
  const WindowRecordId front = RecordInFrontOf(corkboard);
  if (front != record) MoveRecordBehind(record, front);
  ActivateRecord(GroupFrontOfRecord(corkboard));
  EnterActiveWindow();
}

}  // namespace

void MoveRecordBehind(WindowRecordId record, WindowRecordId behind) {
  if (!IsLiveWindowRecord(record)) return;
  MoveRecordInList(PredecessorOfRecord(record), behind, record);
}

void SendBehind(WindowRecordId record) {
  const WindowManagerState& state = GetWindowManagerState();
  const OpenWindowRecord* sent = WindowRecordOf(record);
  if (sent == nullptr || sent->layer != kDocumentLayer || record == state.desktopRecord) return;
  if (sent->enclosing != kNoWindowRecord) {
    SendBehindInCorkboard(record, sent->enclosing);
    return;
  }
  const WindowRecordId last = BackmostWindowRecord();
  // The records behind the sent one move, not the record itself: from A, R, B, C comes A, B, C, R.
  // A record already backmost skips this, but activation is still settled below.
  if (last != record && last != kNoWindowRecord) {
    MoveRecordInList(record, PredecessorOfRecord(record), last);
  }
  DeactivateActive();
  SelectFrontIfNoneActive();
}

void SendCurrentWindowBehind() { SendBehind(CurrentWindowRecord()); }

}  // namespace korvel
