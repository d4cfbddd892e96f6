#include "testing/object_store.h"

#include "foundation/scratch_file.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/link_table.h"
#include "store/property_table.h"

namespace korvel {

bool NewTestObjectStore() {
  return CreateScratchFile() && NewEmptyBlockStore() && NewCellSpace() && NewPropertyTable() &&
         NewLinkTable();
}

void FreeTestObjectStore() {
  FreeLinkTable();
  FreePropertyTable();
  FreeCellSpace();
  ReleaseBlockStore();
  CloseScratchFile();
}

CellId IntegerCellForTest(int32_t value) {
  CellId cell = kNoCell;
  EXPECT_TRUE(NewIntegerCell(value, &cell));
  return cell;
}

CellId CaseMappingForTest(int32_t sourceCases, int32_t targetCases, CellId* source,
                          CellId* target, BlockId* indices) {
  EXPECT_TRUE(NewRelationCell(sourceCases, source));
  EXPECT_TRUE(NewRelationCell(targetCases, target));
  CellId mapping = kNoCell;
  EXPECT_TRUE(NewCaseMappingFor(*target, *source, indices, &mapping));
  ReleaseCell(*source);
  ReleaseCell(*target);
  return mapping;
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
