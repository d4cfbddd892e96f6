#pragma once
// The cell space's part of Clean Datafile's whole-store passes: validation, mark and sweep,
// the reference recount and compaction. Each pass keeps its side array (a mark byte, a
// 16-bit count or a 32-bit new id per cell) only for its length. Every repair marks the
// document damaged.

#include <cstdint>

#include "store/block_store.h"
#include "store/cell_space.h"

namespace korvel {

// Calls onCell, onBlock and onChain with the address of every cell id, block id and
// property chain head the cell holds, by kind, in the order of its words: what merging
// shifts and compaction renumbers.
template <typename OnCell, typename OnBlock, typename OnChain>
void VisitCellIdFields(Cell& cell, OnCell onCell, OnBlock onBlock, OnChain onChain) {
  switch (static_cast<CellKind>(cell.kind)) {
    case CellKind::KindString: case CellKind::KindCaseIndexBlock:
      onBlock(&cell.fcar);
      break;
    case CellKind::KindCaseMapping:
      onBlock(&cell.fcar);
      onCell(&cell.fcdr);
      onCell(&cell.third);
      break;
    case CellKind::KindMappingChain: case CellKind::KindRefVal:
      onCell(&cell.fcar);
      onCell(&cell.fcdr);
      break;
    case CellKind::KindCellList: case CellKind::KindRefValList: case CellKind::KindRefObjList:
    case CellKind::KindTypedVector: case CellKind::KindBlockHolder:
      onBlock(&cell.fcdr);
      break;
    case CellKind::KindRefObj:
      onCell(&cell.fcar);
      break;
    case CellKind::KindTextVector:
      onBlock(&cell.fcar);
      onBlock(&cell.fcdr);
      break;
    case CellKind::KindRelation: case CellKind::KindObject: case CellKind::KindFunctionCall:
    case CellKind::KindStatement: case CellKind::KindCodedObject: case CellKind::KindObject57:
    case CellKind::KindIconObject: case CellKind::KindSmoother:
      onChain(&cell.fcar);
      break;
    case CellKind::KindAlias:
      onChain(&cell.fcar);
      onCell(&cell.fcdr);
      break;
    default:
      break;
  }
}

// Whether the cell holds what its kind can, by the tests given for its cell ids, block ids
// and property chain head; false for a kind the store does not know.
template <typename ValidCell, typename ValidBlock, typename ValidChainHead>
bool CellHoldsItsKind(const Cell& cell, ValidCell validCell, ValidBlock validBlock,
                      ValidChainHead validChainHead) {
  using enum CellKind;
  switch (static_cast<CellKind>(cell.kind)) {
    case KindInteger: case KindShortInteger: case KindByteInteger: case KindBoolean:
    case KindOneByte: case KindError: case KindNumber: case KindFloatPair:
    case KindUnsignedByte: case KindUnsignedShort: case KindUnsignedLong: case KindEightBytes:
    case KindShortScalar: case KindFourBytes: case KindSignedByte:
      return true;
    case KindString: case KindCaseIndexBlock:
      return validBlock(cell.fcar);
    case KindRelation: case KindObject: case KindFunctionCall: case KindStatement:
    case KindCodedObject: case KindObject57: case KindIconObject: case KindSmoother:
      return validChainHead(cell.fcar);
    case KindCaseMapping:
      return validBlock(cell.fcar) && validCell(cell.fcdr) && validCell(cell.third);
    case KindMappingChain: case KindRefVal:
      return validCell(cell.fcar) && validCell(cell.fcdr);
    case KindCellList: case KindRefValList: case KindRefObjList:
      return validBlock(cell.fcdr) && int64_t{BlockSize(cell.fcdr)} / 4 == cell.fcar;
    case KindRefObj:
      return cell.fcar == kNoCell || validCell(cell.fcar);
    case KindTextVector:
      return validBlock(cell.fcar) && validBlock(cell.fcdr);
    case KindAlias:
      return validChainHead(cell.fcar) && validCell(cell.fcdr);
    case KindTypedVector: case KindBlockHolder:
      return validBlock(cell.fcdr);
    default:
      return false;
  }
}

// Validation. A cell count below 0 becomes 0 and the array is fitted to the count.
void CheckCellSpaceSizes();
// Every cell by kind (a cell that holds what its kind cannot becomes an error cell), the
// shared cells, the free list and the single-case relation. Stops after the cells when the
// user cancels.
void CheckCellSpace();
// An id that is not -1 and names no live cell (CheckCell posts 712 or 713) becomes -1.
void CheckCellIdField(CellId* id);
// Links every free cell into a new free list, which then runs from the highest id down.
void RebuildCellFreeList();

// Mark and sweep.
bool NewCellMarks();
void FreeCellMarks();
// Clears the marks, then marks every cell on the free list.
void MarkFreeCells();
// Marks the cell; false when it was marked already.
bool TakeCellMark(CellId id);
bool IsCellMarked(CellId id);
// MarkCell on the single-case relation and the error cell.
void MarkCellRoots();
// Every unmarked cell becomes free and goes on the free list; no release rule runs.
void SweepCells();

// The reference recount. Counts saturate at 65535, as the cells' own counts do.
bool NewCellCounts();
// A negative id, or one that names no live cell, is ignored.
void CountCellReference(CellId id);
// What the cells and the two shared cells hold.
void CountCellReferences();
// Every live cell gets its counted number; frees the counts. A stored count stuck at 65535
// is lowered without counting as damage.
void FixCellCounts();
void FreeCellCounts();

// Compaction.
bool NewCellCompactionMap();
void FreeCellCompactionMap();
// Removes every free cell and moves the others down, in id order.
void CompactCells();
// A negative id stays; else it becomes its new id (-1 for a cell that went).
void RenumberCellId(CellId* id);
// The ids every cell holds (cells, blocks, property chain heads) and the two shared cells.
void RenumberCellFields();
// The elements of every list cell.
void RenumberCellLists();

}  // namespace korvel
