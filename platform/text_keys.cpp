/*
 * Turns key bytes into changes of the front text's selection or bytes. TypeIntoFrontText sorts the
 * keys: arrows go to the selection, a backspace deletes and the rest is inserted. The limit check
 * stands in front of it and looks only at the length before the key. The edits themselves are left
 * to the text editing functions.
 */
#include "platform/text_keys.h"

#include <algorithm>

#include "platform/shell_state.h"
#include "platform/text_editing.h"
#include "platform/text_records.h"

namespace korvel {

void MoveFrontTextSelection(int32_t direction, bool extend) {
  TextRecordFields fields;
  if (!LoadFrontTextFields(&fields)) return;
  const int32_t length = fields.length;
  // The stored pair can be out of order or negative, as -1, -1 gives 0, -1. The end is held at or
  // above the start, so 6, 2 counts as a caret at 6.
  int32_t start = std::clamp<int32_t>(fields.selStart, 0, length);
  int32_t end = std::clamp<int32_t>(fields.selEnd, start, length);
  if (direction < 0) {
    if (extend) {
      start = std::max(start - 1, 0);
    } else if (start == end) {
      start = end = std::max(start - 1, 0);
    } else {
      end = start;
    }
  } else if (direction > 0) {
    if (extend) {
      end = std::min(end + 1, length);
    } else if (start == end) {
      start = end = std::min(end + 1, length);
    } else {
      start = end;
    }
  }
  SetFrontTextSelection(start, end);
}

void TypeIntoFrontText(uint8_t key) {
  const bool extend = GetEventModifiers().xModifier;
  switch (key) {
    case kLeftArrowKey: MoveFrontTextSelection(-1, extend); break;
    case kRightArrowKey: MoveFrontTextSelection(1, extend); break;
    case kUpArrowKey:
    case kDownArrowKey: MoveFrontTextSelection(0, extend); break;
    // The limit lets a backspace through; it must not land in the text as a byte.
    case kBackspaceKey: BackspaceFrontText(); break;
    default: InsertCharIntoText(key); break;
  }
}

bool TypeIntoFrontTextWithinLimit(uint8_t key, int32_t limit) {
  if (FrontTextSelEnd() <= FrontTextSelStart() && key != kBackspaceKey &&
      FrontTextLength() > limit) {
    return false;
  }
  TypeIntoFrontText(key);
  return true;
}

void BackspaceFrontText() {
  TextRecordFields fields;
  if (!LoadFrontTextFields(&fields)) return;
  // A caret at 2 becomes the range 1 to 2, which the delete below removes. At 0 nothing is
  // widened, so nothing is deleted.
  if (fields.selEnd <= fields.selStart && fields.selStart > 0) {
    SetFrontTextSelection(fields.selStart - 1, fields.selStart);
  }
  DeleteFrontTextSelection();
}

}  // namespace korvel
