#include "store/store_passes.h"

#include <algorithm>
#include <array>

#include "foundation/error_state.h"
#include "store/block_compaction.h"
#include "store/block_maps.h"
#include "store/block_store.h"
#include "store/block_validation.h"
#include "store/cell_space.h"
#include "store/cell_space_loading.h"
#include "store/cell_space_passes.h"
#include "store/constant_cells.h"
#include "store/current_window.h"
#include "store/link_table.h"
#include "store/link_table_passes.h"
#include "store/name_index.h"
#include "store/name_table.h"
#include "store/name_table_passes.h"
#include "store/object_events.h"
#include "store/property_table.h"
#include "store/property_table_passes.h"
#include "store/role_slots.h"
#include "store/slot_lists.h"
#include "store/store_marking.h"

namespace korvel {

namespace {

struct StorePassEvents {
  Hook<> passBegins;
  Hook<CellIdStep> rootCells;
  Hook<CellIdStep> uncountedRootCells;
  Hook<> cellsRenumbered;
};

StorePassEvents events;

// One table's part of every pass; nullptr where the table has none (the blocks are loaded
// and merged from the file's map by the datafile's open and merge).
struct TablePasses {
  const char* name;
  bool (*load)();
  void (*free)();
  void (*setMergeBase)();
  bool (*merge)();
  void (*undoMerge)();
  void (*checkSizes)();
  void (*check)();
  bool (*newMarks)();
  void (*markFree)();
  void (*sweep)();
  void (*freeMarks)();
  bool (*newMap)();
  void (*compact)();
  void (*renumberFields)();
  void (*renumberContents)();
  void (*freeMap)();
};

// The tables in the order of every pass.
constexpr std::array<TablePasses, 5> kTables = {{
    {"blocks", nullptr, nullptr, SetBlockMergeBase, nullptr, UndoBlockMerge,
     CheckBlockTableSizes, CheckBlockStore, NewBlockMarks, ClearBlockMarks,
     FreeUnmarkedBlocks, FreeBlockMarks, NewBlockCompactionMap, CompactBlockIds, nullptr,
     nullptr, FreeBlockCompactionMap},
    {"cells", LoadCellSpace, FreeCellSpace, SetCellMergeBase, MergeCellSpace, UndoCellMerge,
     CheckCellSpaceSizes, CheckCellSpace, NewCellMarks, MarkFreeCells, SweepCells,
     FreeCellMarks, NewCellCompactionMap, CompactCells, RenumberCellFields, RenumberCellLists,
     FreeCellCompactionMap},
    {"properties", LoadPropertyTable, FreePropertyTable, SetPropertyMergeBase,
     MergePropertyTable, UndoPropertyMerge, CheckPropertyTableSizes, CheckPropertyEntries,
     NewPropertyMarks, MarkFreePropertyEntries, SweepPropertyEntries, FreePropertyMarks,
     NewPropertyCompactionMap, CompactPropertyTable, RenumberPropertyValues,
     RenumberPropertyContents, FreePropertyCompactionMap},
    {"names", LoadNameTable, FreeNameTable, SetNameMergeBase, MergeNameTable, UndoNameMerge,
     CheckNameTableSizes, CheckNameRecords, NewNameMarks, MarkFreeNameRecords, SweepNameRecords,
     FreeNameMarks, NewNameCompactionMap, CompactNameTable, nullptr, nullptr,
     FreeNameCompactionMap},
    {"links", LoadLinkTable, FreeLinkTable, SetLinkMergeBase, MergeLinkTable, UndoLinkMerge,
     CheckLinkTableSizes, CheckLinkRecords, NewLinkMarks, MarkFreeLinks, SweepLinks,
     FreeLinkMarks, NewLinkCompactionMap, CompactLinkTable, RenumberLinkRecords, nullptr,
     FreeLinkCompactionMap},
}};

// The roots of garbage collection and the ids the recount and compaction reach outside the
// tables: the role slots and the constant cells (only the constants are counted), the
// statement interpreter's cells; and, as roots only, the objects of the plain document
// windows.
void MarkWindowObject(CellId object) { MarkCell(&object); }

void MarkRoots() {
  MarkCellRoots();
  RunRoleSlotPass(MarkCell);
  RunConstantCellPass(MarkCell);
  events.rootCells.Tell(MarkCell);
  events.uncountedRootCells.Tell(MarkCell);
  WindowManager().forEachPlainWindow(MarkWindowObject);
}

void CountRootReferences() {
  CountConstantCellReferences();
  events.rootCells.Tell([](CellId* id) { CountCellReference(*id); });
}

void RenumberIdsOutsideTables() {
  RunRoleSlotPass(RenumberCellId);
  RunConstantCellPass(RenumberCellId);
  events.rootCells.Tell(RenumberCellId);
  events.uncountedRootCells.Tell(RenumberCellId);
  RenumberWindowObjects();
  RenumberCurrentSlotObject();
  events.cellsRenumbered.Tell();
}

void CheckIdsOutsideTables() {
  RunRoleSlotPass(CheckCellIdField);
  RunConstantCellPass(CheckCellIdField);
  events.rootCells.Tell(CheckCellIdField);
  events.uncountedRootCells.Tell(CheckCellIdField);
}

// The slot caches hold cell ids of their owners' lists: before a pass frees or renumbers
// cells they are written back, and the pass leaves them empty.
void EmptySlotCaches() {
  WriteBackSlotCaches();
  ForgetSlotCaches();
}

// Frees the first count tables' arrays, last first.
void FreeMarks(size_t count) {
  while (count-- > 0) kTables[count].freeMarks();
}

void FreeMaps(size_t count) {
  while (count-- > 0) kTables[count].freeMap();
}

void MarkFreeEntries() {
  for (const TablePasses& table : kTables) table.markFree();
}

bool MakeMarks() {
  for (size_t i = 0; i < kTables.size(); ++i) {
    if (kTables[i].newMarks()) continue;
    FreeMarks(i);
    return false;
  }
  return true;
}

bool MakeMaps() {
  for (size_t i = 0; i < kTables.size(); ++i) {
    if (kTables[i].newMap()) continue;
    FreeMaps(i);
    return false;
  }
  return true;
}

}  // namespace

Hook<>& WholeStorePassBeginsHook() { return events.passBegins; }
Hook<CellIdStep>& RootCellsPassHook() { return events.rootCells; }
Hook<CellIdStep>& UncountedRootCellsPassHook() { return events.uncountedRootCells; }
Hook<>& CellsRenumberedHook() { return events.cellsRenumbered; }
void ResetStorePassEvents() { events = StorePassEvents{}; }

bool LoadObjectTables() {
  for (size_t i = 0; i < kTables.size(); ++i) {
    if (kTables[i].load == nullptr || kTables[i].load()) continue;
    while (i-- > 0) {
      if (kTables[i].free != nullptr) kTables[i].free();
    }
    return false;
  }
  return true;
}

void FreeObjectTables() {
  for (size_t i = kTables.size(); i-- > 0;) {
    if (kTables[i].free != nullptr) kTables[i].free();
  }
}

void SetStoreMergeBases() {
  for (const TablePasses& table : kTables) table.setMergeBase();
}

bool MergeObjectTables() {
  if (!GetCellSpaceState().merge.active) {
    PostError(kInternalInconsistency);
    return false;
  }
  for (const TablePasses& table : kTables) {
    if (table.merge == nullptr || table.merge()) continue;
    UndoStoreMerge();
    return false;
  }
  return true;
}

void UndoStoreMerge() {
  // The cell merge state says whether a merge is in progress; the block store keeps none.
  if (!GetCellSpaceState().merge.active) return;
  for (size_t i = kTables.size(); i-- > 0;) kTables[i].undoMerge();
}

void PrepareWholeStorePass() {
  DiscardNameIndex();
  events.passBegins.Tell();
  StoredStateNeededHook().Tell();
}

bool CheckStoreTables() {
  for (const TablePasses& table : kTables) table.checkSizes();
  if (PollUserCancel()) return false;
  for (const TablePasses& table : kTables) {
    table.check();
    if (PollUserCancel()) return false;
  }
  CheckIdsOutsideTables();
  return !PollUserCancel();
}

void CheckStoreContents() { CheckPropertyContents(); }

bool FindStoreOrphans() {
  if (!CheckRecordBlocksKnown() || !MakeMarks()) return false;
  EmptySlotCaches();
  MarkFreeEntries();
  if (!MarkFromRoots(MarkRoots, MarkFreeEntries)) {
    FreeMarks(kTables.size());
    return false;
  }
  for (size_t i = kTables.size(); i-- > 0;) kTables[i].sweep();
  FreeMarks(kTables.size());
  return true;
}

bool RecountStoreReferences() {
  if (!CheckRecordBlocksKnown() || !NewCellCounts()) return false;
  CountCellReferences();
  CountPropertyReferences();
  CountRootReferences();
  FixCellCounts();
  return true;
}

bool CompactStore() {
  if (!CheckRecordBlocksKnown() || !MakeMaps()) return false;
  EmptySlotCaches();
  for (const TablePasses& table : kTables) table.compact();
  for (const TablePasses& table : kTables) {
    if (table.renumberFields != nullptr) table.renumberFields();
  }
  RenumberIdsOutsideTables();
  // The block marks, made anew, let a block that two holders share have its contents
  // renumbered once.
  if (NewBlockMarks()) std::ranges::fill(MemHandleBytes(GetBlockStoreState().marks), uint8_t{0});
  for (const TablePasses& table : kTables) {
    if (table.renumberContents != nullptr) table.renumberContents();
  }
  FreeBlockMarks();
  FreeMaps(kTables.size());
  return true;
}

}  // namespace korvel
