#pragma once
// The one level of Undo of the variable windows: what Edit > Undo does next, the selection
// when the last operation ran, and where it ran (the window, its relation object, and for a
// Shift Cases every window it shifted), so that Undo never applies an operation to lines it
// did not come from.

#include <cstdint>
#include <vector>

#include "store/cell_space.h"

namespace korvel {

inline constexpr int16_t kUndoAtStartUp = -1;
inline constexpr int16_t kNothingToUndo = -3;
inline constexpr int16_t kRestoreEditedLine = -26;

struct VariableUndoState {
  int16_t undoCode = kUndoAtStartUp;
  int32_t savedStart = 0;
  int32_t savedEnd = 0;
  CellId savedWindow = kNoCell;
  CellId savedRelationObject = kNoCell;
  std::vector<CellId> shiftedWindows;  // a Shift Cases' windows, in order
};

const VariableUndoState& GetVariableUndoState();
void ResetVariableUndoState();
int16_t CurrentVariableUndoCode();
// The code's UndoCode after it ran (-3 for a code without an undo).
int16_t UndoCodeAfter(int32_t code);
// The operation ran in the window over the relation object and left the selection; the
// edit state becomes the variable windows'.
void RecordVariableOperation(int32_t code, CellId window, CellId relationObject, int32_t start,
                             int32_t end, std::vector<CellId> shiftedWindows = {});
// The typing's: Undo restores the line's text (-26) or nothing can be undone (-3).
void SetVariableUndoCode(int16_t code, CellId window, int32_t start, int32_t end);
// After compaction every kept id takes its new number.
void RenumberVariableUndoState();

}  // namespace korvel
