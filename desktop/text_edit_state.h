#pragma once
// The program-wide state of text editing in windows: which window's text was edited last and
// the range of the text that the current run of edits produced there. The text windows and
// the layouts' text items share it; what the run replaced is the text engine's saved text.

#include <cstdint>

#include "store/cell_space.h"

namespace korvel {

struct TextEditState {
  CellId editWindow = kNoCell;  // TextEditWindow
  int16_t undoStart = -1;       // TextUndoStart, -1 unset
  int16_t undoEnd = -1;         // TextUndoEnd, -1 unset
};

const TextEditState& GetTextEditState();
TextEditState& MutableTextEditState();
void ResetTextEditState();
// Both ends of the undo range unset.
void ResetTextUndoRange();

}  // namespace korvel
