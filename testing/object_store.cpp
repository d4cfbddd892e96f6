#include "testing/object_store.h"

#include "foundation/scratch_file.h"
#include "store/block_store.h"
#include "store/property_table.h"

namespace korvel {

bool NewTestObjectStore() {
  return CreateScratchFile() && NewEmptyBlockStore() && NewCellSpace() && NewPropertyTable();
}

void FreeTestObjectStore() {
  FreePropertyTable();
  FreeCellSpace();
  ReleaseBlockStore();
  CloseScratchFile();
}

std::vector<CellId> LiveCells() {
  std::vector<CellId> live;
  for (CellId id = 0; id < GetCellSpaceState().cellCount; ++id) {
    if (IsLiveCell(id)) live.push_back(id);
  }
  return live;
}

int32_t FreePropertyEntryCount() {
  int32_t count = 0;
  for (int32_t index = 0; index < GetPropertyTableState().allocprop; ++index) {
    PropertyKey key = 0;
    int32_t next = -1;
    if (ReadPropertyEntry(index, &key, &next) && key == 0) ++count;
  }
  return count;
}

}  // namespace korvel
