/*
 * Keeps one text editing state for the whole program; readers and writers get references to the
 * same object.
 */
#include "desktop/text_edit_state.h"

namespace korvel {

namespace {
TextEditState state;
}  // namespace

const TextEditState& GetTextEditState() { return state; }
TextEditState& MutableTextEditState() { return state; }
void ResetTextEditState() { state = TextEditState{}; }

void ResetTextUndoRange() {
  state.undoStart = -1;
  state.undoEnd = -1;
}

}  // namespace korvel
