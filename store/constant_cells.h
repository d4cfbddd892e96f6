#pragma once
// The document's constant cells: shared value cells (zero, one, false, true, the empty
// number vector, the relations of 0 and 1 cases, the missing number) made once on first use
// and reused. Each constant made holds one reference for the table. While a second file is
// read in, its table goes into a pending copy.
//
// Slot numbers come from files and callers: one outside 0 to 15 is skipped.

#include <array>
#include <cstdint>

#include "store/cell_space.h"

namespace korvel {

inline constexpr int32_t kConstantCellCount = 16;

enum ConstantCellIndex : int32_t {
  kConstantZero = 0,
  kConstantOne = 1,
  kConstantFalse = 2,
  kConstantTrue = 3,
  kConstantEmptyVector = 4,
  kConstantNoCases = 5,
  kConstantOneCase = 6,
  kConstantMissing = 7,
};

struct ConstantCellState {
  std::array<CellId, kConstantCellCount> cells;
  std::array<CellId, kConstantCellCount> pending;
  ConstantCellState() {
    cells.fill(kNoCell);
    pending.fill(kNoCell);
  }
};

const ConstantCellState& GetConstantCellState();
void ResetConstantCellState();

// False without an open document and when the constant cannot be made; not retained.
bool GetConstantCell(int32_t index, CellId* out);
// GetConstantCell, retained for the caller.
bool RetainConstantCell(int32_t index, CellId* out);
// Builds constant 0 to 7; false for any other index.
bool MakeConstantCell(int32_t index, CellId* out);
void ClearConstantCells();
void ClearPendingConstantCells();
// Pairs {16-bit slot, 32-bit id} from the bound input stream until a negative slot number.
void ReadConstantCells();
// Clears the pending table, then reads pairs, each id shifted as a merged cell id.
void ReadPendingConstantCells();
void ReleasePendingConstantCells();

// The whole-store passes over the live table: marking, validation and compaction call the
// step on every slot; the recount counts every constant once.
void RunConstantCellPass(void (*step)(CellId* id));
void CountConstantCellReferences();

}  // namespace korvel
