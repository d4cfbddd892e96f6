/*
 * Hands out shared value cells by slot number, making each on first request and keeping it for
 * later ones. Slots 0 to 7 can be made here; 8 to 15 hold something just when a file's table
 * filled them. A second file's table goes into the pending slots, which are read and released
 * apart from the live ones.
 */
#include "store/constant_cells.h"

#include "numeric/special_values.h"
#include "store/cell_constructors.h"
#include "store/cell_space_loading.h"
#include "store/cell_space_passes.h"
#include "store/document.h"
#include "store/state_block_pairs.h"

namespace korvel {

namespace {

ConstantCellState state;

bool IsSlot(int32_t slot) { return slot >= 0 && slot < kConstantCellCount; }

}  // namespace

const ConstantCellState& GetConstantCellState() { return state; }
void ResetConstantCellState() { state = ConstantCellState{}; }

bool GetConstantCell(int32_t index, CellId* out) {
  *out = kNoCell;
  if (!GetDocumentState().documentOpen || !IsSlot(index)) return false;
  CellId& cell = state.cells[static_cast<size_t>(index)];
  // A failed make puts the slot back to kNoCell, so the next request tries again.
  if (cell == kNoCell && !MakeConstantCell(index, &cell)) {
    cell = kNoCell;
    return false;
  }
  *out = cell;
  return true;
}

bool RetainConstantCell(int32_t index, CellId* out) {
  if (!GetConstantCell(index, out)) return false;
  RetainCell(*out);
  return true;
}

bool MakeConstantCell(int32_t index, CellId* out) {
  switch (index) {
    case kConstantZero: {
      const double zero = 0.0;
      return NewNumberCell(&zero, out);
    }
    case kConstantOne: {
      const double one = 1.0;
      return NewNumberCell(&one, out);
    }
    case kConstantFalse: return NewBooleanCell(0, out);
    case kConstantTrue: return NewBooleanCell(1, out);
    case kConstantEmptyVector: {
      BlockId block = kNoBlock;
      return NewNumberVector(0, &block, out);
    }
    case kConstantNoCases: return NewRelationCell(0, out);
    case kConstantOneCase: return NewRelationCell(1, out);
    case kConstantMissing: {
      const double missing = MissingValue;
      return NewNumberCell(&missing, out);
    }
    default:
      return false;
  }
}

// Forgets the ids without releasing any cell, unlike ReleasePendingConstantCells.
void ClearConstantCells() { state.cells.fill(kNoCell); }
void ClearPendingConstantCells() { state.pending.fill(kNoCell); }

void ReadConstantCells() {
  ReadSlotIdPairs(kConstantCellCount,
                  [](int16_t slot, int32_t id) { state.cells[static_cast<size_t>(slot)] = id; });
}

void ReadPendingConstantCells() {
  ClearPendingConstantCells();
  ReadSlotIdPairs(kConstantCellCount, [](int16_t slot, int32_t id) {
    // Shifted before it is stored, so the pending slots never hold the second file's own
    // numbering.
    ShiftMergedCellId(&id);
    state.pending[static_cast<size_t>(slot)] = id;
  });
}

void ReleasePendingConstantCells() {
  for (CellId& cell : state.pending) {
    // Emptying the slot afterwards keeps a second call from releasing the same cell again.
    ReleaseCellIfAny(cell);
    cell = kNoCell;
  }
}

void RunConstantCellPass(void (*step)(CellId* id)) {
  // Passes the slot's address, so a step such as compaction's can write a new id into it.
  for (CellId& cell : state.cells) step(&cell);
}

void CountConstantCellReferences() {
  for (CellId cell : state.cells) CountCellReference(cell);
}

}  // namespace korvel
