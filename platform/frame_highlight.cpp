/*
 * Walks from a record up through its enclosing records, storing the value and flagging frame parts
 * for a later redraw.
 */
#include "platform/frame_highlight.h"

namespace korvel {

void SetHighlightChain(WindowRecordId record, uint8_t value) {
  WindowRecordId at = record;
  for (uint32_t steps = 0; steps <= kMaxWindowRecords; ++steps) {
    OpenWindowRecord* climbed = MutableWindowRecordOf(at);
    // An equal byte ends the climb, so records above it stay as they are even if theirs differ.
    if (climbed == nullptr || climbed->highlighted == value) return;
    climbed->highlighted = value;
    if (climbed->layer == kDocumentLayer && climbed->kind != kDesktopWindowKind &&
        climbed->frameStyle == kTitledFrame) {
      SetDirtyBits(at, kHighlightedPartsMask);
    }
    at = climbed->enclosing;
  }
}

}  // namespace korvel
