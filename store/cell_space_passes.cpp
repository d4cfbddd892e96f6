/*
 * Repairs, marks, recounts and compacts the cell table. Each pass works on the one CellSpaceState
 * and keeps its findings in a side array there: marks, reference counts or new ids, which must be
 * allocated before the pass fills it. Marking runs from the free cells and roots to SweepCells,
 * counting ends in FixCellCounts, and CompactCells fills the map that the renumbering functions
 * then read. Changes that mean the table was wrong go through Repair, which sets the damage flag.
 */
#include "store/cell_space_passes.h"

#include <algorithm>
#include <cstring>

#include "foundation/error_state.h"
#include "store/block_compaction.h"
#include "store/block_content.h"
#include "store/block_lists.h"
#include "store/block_store.h"
#include "store/block_validation.h"
#include "store/damage_flags.h"
#include "store/pass_arrays.h"
#include "store/property_table.h"
#include "store/property_table_passes.h"
#include "store/store_marking.h"

namespace korvel {

namespace {

using enum CellKind;

constexpr int32_t kCellBytes = static_cast<int32_t>(sizeof(Cell));

CellSpaceState& Space() { return MutableCellSpaceState(); }

// One element per cell as the count stands now. Cells added later have no entry, which is why the
// users of marks and counts compare ids with the array's size.
bool NewSideArray(MemHandle* handle, int32_t elementBytes, bool zeroed = true) {
  return korvel::NewSideArray(handle, Space().cellCount, elementBytes, zeroed);
}

bool IsFree(const Cell& cell) { return cell.kind == static_cast<uint16_t>(KindFree); }

template <typename Visit>
void ForEachFreeListCell(Visit visit) {
  ForEachOnFreeList(CellRecords(), Space().freeHead, IsFree,
                    [](const Cell& cell) { return cell.fcar; }, visit);
}

// The checks of CheckCellSpace, which post 712 or 713 for what they refuse.
bool ValidCell(CellId id) { return CheckCell(id); }
bool ValidBlock(BlockId id) { return CheckBlockId(id); }
bool ValidChainHead(int32_t head) { return CheckPropertyEntryIndex(head); }

bool CellIsSound(const Cell& cell) {
  return CellHoldsItsKind(cell, ValidCell, ValidBlock, ValidChainHead);
}

void Repair() { MarkDamaged(); }

// The free list must hold only free cells and end within the number counted.
void CheckFreeList(int32_t freeCount) {
  const std::span<Cell> cells = CellRecords();
  int32_t walked = 0;
  bool sound = true;
  for (CellId id = Space().freeHead; id != kNoCell; ++walked) {
    // The bound on steps also ends a cycle: with two free cells linked 5, 3, 5, the third step
    // finds walked at 2 and stops.
    if (walked >= freeCount || id < 0 || static_cast<size_t>(id) >= cells.size() ||
        !IsFree(cells[static_cast<size_t>(id)])) {
      sound = false;
      break;
    }
    id = cells[static_cast<size_t>(id)].fcar;
  }
  if (!sound) {
    Repair();
    RebuildCellFreeList();
    return;
  }
  // A sound list that is too short has lost free cells, and the rebuild links them in again.
  if (walked != freeCount) {
    Repair();
    RebuildCellFreeList();
  }
}

bool IsSoundSingleCaseRelation(CellId id) {
  const Cell* cell = FindLiveCell(id);
  return cell != nullptr && cell->kind == static_cast<uint16_t>(KindRelation) && cell->fcdr == 1;
}

bool IsListKind(CellKind kind) {
  return kind == KindCellList || kind == KindRefValList || kind == KindRefObjList;
}

}  // namespace

// Must come before CheckCellSpace, whose loop indexes the records by cellCount and so relies on
// the count and the handle agreeing.
void CheckCellSpaceSizes() {
  CellSpaceState& space = Space();
  ClampNegativeToZero("cellCount", &space.cellCount);
  FitHandleToCount(&space.cellspace, &space.cellCount, "cellspace",
                   static_cast<int16_t>(kCellBytes));
}

void CheckCellSpace() {
  CellSpaceState& space = Space();
  int32_t freeCount = 0;
  for (CellId id = 0; id < space.cellCount; ++id) {
    // A cancel leaves at once, with the later cells, the two shared ids and the free list
    // unchecked.
    if (PollUserCancel()) return;
    Cell& cell = CellRecords()[static_cast<size_t>(id)];
    if (IsFree(cell)) {
      ++freeCount;
      if (cell.fcar != kNoCell && (cell.fcar < 0 || cell.fcar >= space.cellCount)) {
        // Cutting the link may shorten the free list; CheckFreeList then walks fewer cells than
        // were counted and rebuilds it.
        cell.fcar = kNoCell;
        Repair();
      }
      continue;
    }
    if (!CellIsSound(cell)) {
      // The cell is turned into an error cell in place, not freed, so ids that name it do not come
      // to name a free cell and freeCount stays right.
      CellRecords()[static_cast<size_t>(id)].kind = static_cast<uint16_t>(KindError);
      Repair();
    }
  }
  CheckCellIdField(&space.singleCaseRelation);
  CheckCellIdField(&space.errorCell);
  CheckFreeList(freeCount);
  space.resultSlot = kNoCell;
  if (!IsSoundSingleCaseRelation(space.singleCaseRelation)) {
    Repair();
    MakeSingleCaseRelation();
  }
}

void CheckCellIdField(CellId* id) {
  if (*id == kNoCell || CheckCell(*id)) return;
  *id = kNoCell;
  Repair();
}

// Goes by the kinds alone and ignores the old links. Each free cell is put in front of the last,
// so free cells 2, 5 and 9 give the list 9, 5, 2 and end at -1.
void RebuildCellFreeList() {
  CellId head = kNoCell;
  std::span<Cell> cells = CellRecords();
  for (size_t id = 0; id < cells.size(); ++id) {
    if (!IsFree(cells[id])) continue;
    cells[id].fcar = head;
    head = static_cast<CellId>(id);
  }
  Space().freeHead = head;
}

bool NewCellMarks() { return NewSideArray(&Space().marks, 1); }
void FreeCellMarks() { FreeMemHandleVar(&Space().marks); }

// Clears all marks, so it must run before anything else is marked. Marking the listed free cells
// keeps SweepCells from linking them a second time.
void MarkFreeCells() {
  const std::span<uint8_t> marks = MemHandleBytes(Space().marks);
  std::ranges::fill(marks, uint8_t{0});
  ForEachFreeListCell([&](CellId id) {
    if (static_cast<size_t>(id) < marks.size()) marks[static_cast<size_t>(id)] = 1;
  });
}

// True just once for a cell, so tracing that goes on only after true ends even where cells refer
// to each other in a circle.
bool TakeCellMark(CellId id) {
  const std::span<uint8_t> marks = MemHandleBytes(Space().marks);
  if (id < 0 || static_cast<size_t>(id) >= marks.size()) return false;
  uint8_t& mark = marks[static_cast<size_t>(id)];
  if (mark != 0) return false;
  mark = 1;
  return true;
}

bool IsCellMarked(CellId id) {
  const std::span<uint8_t> marks = MemHandleBytes(Space().marks);
  return id >= 0 && static_cast<size_t>(id) < marks.size() && marks[static_cast<size_t>(id)] != 0;
}

void MarkCellRoots() {
  MarkCell(&Space().singleCaseRelation);
  MarkCell(&Space().errorCell);
}

// Whatever is still unmarked goes to the front of the free list, so marking must be finished. A
// free cell that the list had lost is unmarked too and is linked in here.
void SweepCells() {
  CellSpaceState& space = Space();
  const std::span<uint8_t> marks = MemHandleBytes(space.marks);
  std::span<Cell> cells = CellRecords();
  for (size_t id = 0; id < cells.size() && id < marks.size(); ++id) {
    if (marks[id] != 0) continue;
    cells[id] = Cell{static_cast<uint16_t>(KindFree), 0, space.freeHead, -1, -1};
    space.freeHead = static_cast<CellId>(id);
    Repair();
  }
}

bool NewCellCounts() { return NewSideArray(&Space().counts, 2); }
void FreeCellCounts() { FreeMemHandleVar(&Space().counts); }

void CountCellReference(CellId id) {
  const std::span<uint16_t> counts = SideArray<uint16_t>(Space().counts);
  if (id < 0 || static_cast<size_t>(id) >= counts.size() || !IsLiveCell(id)) return;
  uint16_t& count = counts[static_cast<size_t>(id)];
  // Stops at the saturated value; wrapping round to 0 would make a much used cell look unused.
  if (count < kSaturatedRefCount) ++count;
}

void CountCellReferences() {
  CountCellReference(Space().singleCaseRelation);
  CountCellReference(Space().errorCell);
  const std::span<Cell> cells = CellRecords();
  for (size_t i = 0; i < cells.size(); ++i) {
    const Cell cell = cells[i];
    const auto id = static_cast<CellId>(i);
    switch (static_cast<CellKind>(cell.kind)) {
      case KindCaseMapping:
        CountCellReference(cell.fcdr);
        CountCellReference(cell.third);
        break;
      case KindMappingChain: case KindRefVal:
        CountCellReference(cell.fcar);
        CountCellReference(cell.fcdr);
        break;
      case KindCellList: case KindRefValList: case KindRefObjList:
        ForEachLongInBlock(cell.fcdr, false, [](CellId* element) { CountCellReference(*element); });
        break;
      case KindFunctionCall: case KindStatement: case KindCodedObject: case KindIconObject:
      case KindSmoother:
        // Cells of these kinds count one for themselves, besides the references found elsewhere.
        CountCellReference(id);
        break;
      case KindAlias:
        CountCellReference(id);
        CountCellReference(cell.fcdr);
        break;
      default:
        break;
    }
  }
}

// The counts replace the stored ones, so all references must have been counted by now. The array
// is freed at the end, and another run needs NewCellCounts again.
void FixCellCounts() {
  const std::span<uint16_t> counts = SideArray<uint16_t>(Space().counts);
  std::span<Cell> cells = CellRecords();
  for (size_t id = 0; id < cells.size() && id < counts.size(); ++id) {
    Cell& cell = cells[id];
    if (IsFree(cell) || cell.refCount == counts[id]) continue;
    // A count that saturated says nothing of how many references there were.
    if (cell.refCount != kSaturatedRefCount) Repair();
    cell.refCount = counts[id];
  }
  FreeCellCounts();
}

bool NewCellCompactionMap() {
  // Compaction starts every entry at 0 itself.
  return NewCompactionMap(&Space().compactionMap, &Space().newIds, Space().cellCount);
}

void FreeCellCompactionMap() { FreeCompactionMap(&Space().compactionMap, &Space().newIds); }

void CompactCells() {
  CellSpaceState& space = Space();
  const std::span<int32_t> map = space.newIds;
  std::span<Cell> cells = CellRecords();
  // A map made for a different number of cells cannot describe these, so nothing is moved.
  if (map.size() != cells.size()) return;
  // The test below reads -1 as a cell to drop, so entries left from before must not remain.
  std::ranges::fill(map, 0);
  ForEachFreeListCell([&](CellId id) { map[static_cast<size_t>(id)] = kNoCell; });
  // A free cell the list lost goes too.
  const int32_t next =
      CompactRecords(cells, map, [&](size_t id) { return map[id] == kNoCell || IsFree(cells[id]); });
  // With cells 1 and 3 of five free, next is 3 and the handle shrinks to 48 bytes. No free cell is
  // left, hence the empty free list.
  ResizeMemHandle(space.cellspace, next * kCellBytes);
  space.cellCount = next;
  space.freeHead = kNoCell;
}

void RenumberCellId(CellId* id) { RenumberThrough(Space().newIds, id); }

// Runs after CompactCells, over the cells that remain, and renumbers their block and property
// entry ids in the same visit.
void RenumberCellFields() {
  CellSpaceState& space = Space();
  RenumberCellId(&space.singleCaseRelation);
  RenumberCellId(&space.errorCell);
  for (Cell& cell : CellRecords()) {
    VisitCellIdFields(cell, RenumberCellId, RenumberBlockId, RenumberPropertyEntry);
  }
}

void RenumberCellLists() {
  for (const Cell& cell : CellRecords()) {
    // A block must be renumbered once only, even if two cells name it: with 5 becoming 3 and 3
    // becoming 2, a second pass would turn 5 into 2.
    if (!IsListKind(static_cast<CellKind>(cell.kind)) || !TakeRenumberedBlock(cell.fcdr)) {
      continue;
    }
    ForEachLongInBlock(cell.fcdr, true, RenumberCellId);
  }
}

}  // namespace korvel
