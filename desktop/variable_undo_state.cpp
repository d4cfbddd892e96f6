/*
 * Holds the single undo record shared by the variable windows. Running an operation replaces the
 * record with the code that reverses it, the selection and the windows concerned, and typing sets
 * its own code directly. Both ways end by setting the edit state.
 */
#include "desktop/variable_undo_state.h"

#include <utility>

#include "foundation/shared_helpers.h"
#include "store/cell_space_passes.h"

namespace korvel {

namespace {

constexpr int16_t kVariableWindowsEditState = 3;

VariableUndoState undo;

}  // namespace

const VariableUndoState& GetVariableUndoState() { return undo; }
void ResetVariableUndoState() { undo = VariableUndoState{}; }
int16_t CurrentVariableUndoCode() { return undo.undoCode; }

// Undo and redo alternate: operation 3 leaves -4, running -4 leaves -5, and running -5 leaves -4
// again.
int16_t UndoCodeAfter(int32_t code) {
  switch (code) {
    case 3: case -5: return -4;
    case -4: return -5;
    case 4: case -7: return -6;
    case -6: return -7;
    case 5: case -9: return -8;
    case -8: return -9;
    case 6: case -11: return -10;
    case -10: return -11;
    case -2: case -15: return -14;
    case -14: return -15;
    case 9: case -23: return -22;
    case -22: return -23;
    case 10: case -25: return -24;
    case -24: return -25;
    default: return kNothingToUndo;
  }
}

void RecordVariableOperation(int32_t code, CellId window, CellId relationObject, int32_t start,
                             int32_t end, std::vector<CellId> shiftedWindows) {
  undo.undoCode = UndoCodeAfter(code);
  undo.savedStart = start;
  undo.savedEnd = end;
  undo.savedWindow = window;
  undo.savedRelationObject = relationObject;
  undo.shiftedWindows = std::move(shiftedWindows);
  SetEditState(kVariableWindowsEditState);
}

void SetVariableUndoCode(int16_t code, CellId window, int32_t start, int32_t end) {
  undo.undoCode = code;
  undo.savedStart = start;
  undo.savedEnd = end;
  undo.savedWindow = window;
  // Typing concerns one window, so a list left by an earlier shift must not outlive it.
  undo.shiftedWindows.clear();
  SetEditState(kVariableWindowsEditState);
}

void RenumberVariableUndoState() {
  RenumberCellId(&undo.savedWindow);
  RenumberCellId(&undo.savedRelationObject);
  std::vector<CellId> kept;
  for (CellId id : undo.shiftedWindows) {
    RenumberCellId(&id);
    // An id that comes back negative is dropped; the rest keep their order.
    if (id >= 0) kept.push_back(id);
  }
  undo.shiftedWindows = std::move(kept);
}

}  // namespace korvel
