/*
 * Answers the mouse phases of the current text window and turns dropped icons into quoted names in
 * its text. A drop reaches DropIconsIntoText through RunOnAll, and what it writes goes through the
 * ordinary typing functions, so the length limit and undo apply as they do for keys. Framing and
 * dropping test the lock here, because BeginTextWindowEdit tests it only while the text is still
 * committed in a cell.
 */
#include "desktop/text_window_clicks.h"

#include <algorithm>

#include "desktop/command_arguments.h"
#include "desktop/drop_hilite.h"
#include "desktop/text_window_display.h"
#include "desktop/text_window_editing.h"
#include "platform/cursors.h"
#include "platform/event_queue.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/text_editing.h"
#include "platform/text_record_clicks.h"
#include "platform/text_records.h"
#include "platform/window_port.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/current_window.h"
#include "store/object_names.h"

namespace korvel {

namespace {

constexpr CursorId kTextCursor = 1;
constexpr uint8_t kQuote = 39;
constexpr uint8_t kComma = 44;

void DropSelectedIcons(BlockId list, CellId /*selector*/) { DropIconsIntoText(list); }

}  // namespace

void ClickTextWindow() {
  switch (GetClickPhase()) {
    case kMouseDownPhase:
      RunFrontTextOperation();
      UpdateTextScrollBar();
      break;
    case kCursorPhase: SelectCursor(kTextCursor); break;
    case kDragOverPhase:
      if (!IsCurrentWindowLocked()) HiliteCurrentWindowAsDropTarget();
      break;
    case kDropPhase:
      if (!IsCurrentWindowLocked()) RunOnAll(DropSelectedIcons);
      break;
    default: break;
  }
}

void DropIconsIntoText(BlockId list) {
  if (!BeginTextWindowEdit()) return;
  // Four bytes per id: a 12-byte block gives 3, and a missing block gives 0.
  const int32_t count = HoldsBlock(list) ? std::max(BlockSize(list), 0) / 4 : 0;
  if (count > 0) {
    int32_t start = std::min(FrontTextSelStart(), FrontTextSelEnd());
    int32_t end = std::max(FrontTextSelStart(), FrontTextSelEnd());
    bool widened = false;
    // With ab selected in 'ab', the range 1..3 grows to 0..4, so dropping x and y leaves 'x','y'
    // without doubled quotes.
    if (start > 0 && FrontTextCharAt(start - 1) == kQuote) {
      --start;
      widened = true;
    }
    if (end < FrontTextLength() && FrontTextCharAt(end) == kQuote) {
      ++end;
      widened = true;
    }
    if (widened) SetFrontTextSelection(start, end);
    for (int32_t i = 0; i < count; ++i) {
      int32_t object = kNoCell;
      if (!ReadBlockLong(list, i, &object)) break;
      if (i > 0) TypeInTextWindow(kComma);
      // The first quote replaces the selection; what follows lands at the caret and continues the
      // same undo run.
      TypeInTextWindow(kQuote);
      CountedString name;
      if (IsLiveCell(object)) ObjectNameText(object, &name);
      InsertCountedInTextWindow(name);
      TypeInTextWindow(kQuote);
    }
  }
  MarkDropTaken();
  QueueObjectUpdate(GetCurrentWindow());
}

}  // namespace korvel
