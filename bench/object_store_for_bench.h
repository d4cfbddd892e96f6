#pragma once
// A new document's empty object store for a benchmark, on fresh module states: the scratch
// file, the block store, the cell space, the property table and the link table.

#include "foundation/module_lists.h"
#include "foundation/scratch_file.h"
#include "store/block_store.h"
#include "store/cell_space.h"
#include "store/link_table.h"
#include "store/property_table.h"

namespace korvel {

inline void NewObjectStoreForBench() {
  ResetModuleStates();
  InitRuntimeServices();
  CreateScratchFile();
  NewEmptyBlockStore();
  NewCellSpace();
  NewPropertyTable();
  NewLinkTable();
}

inline void FreeObjectStoreForBench() {
  FreeLinkTable();
  FreePropertyTable();
  FreeCellSpace();
  ReleaseBlockStore();
  CloseScratchFile();
}

}  // namespace korvel
