#pragma once
// The stores a benchmark works in, made on fresh module states as start-up makes them: the
// block store with its scratch file, on the headless backend, and a new document's empty
// object store over it (the cell space, the property, name and link tables, of an open
// document). Each answers false when a step fails, and the benchmark then stops with
// SkipWithError.

#include <cstring>
#include <vector>

#include "foundation/capability_flags.h"
#include "foundation/handles.h"
#include "foundation/memory_areas.h"
#include "foundation/scratch_file.h"
#include "os/backend.h"
#include "os/headless/headless.h"
#include "startup/module_lists.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/cell_space.h"
#include "store/document.h"
#include "store/link_table.h"
#include "store/name_table.h"
#include "store/property_table.h"

namespace korvel {

inline bool StartBlockStoreForBench() {
  // Start-up finds no handles; an earlier run of the benchmark may have left some.
  ResetHandleTable();
  os::UseBackend(os::MakeHeadlessBackend());
  ResetModuleStates();
  return ClearCapabilityFlags() && CreateAreaArena() && InitRuntimeServices() &&
         CreateScratchFile() && NewEmptyBlockStore();
}

inline bool NewObjectStoreForBench() {
  if (!StartBlockStoreForBench()) return false;
  SetDocumentOpen(true);
  return NewCellSpace() && NewPropertyTable() && NewNameTable() && NewLinkTable();
}

inline void FreeObjectStoreForBench() {
  SetDocumentOpen(false);
  FreeLinkTable();
  FreeNameTable();
  FreePropertyTable();
  FreeCellSpace();
  ReleaseBlockStore();
  CloseScratchFile();
}

// A new block holding a copy of the bytes; kNoBlock when it cannot be made.
inline BlockId BlockOfBytes(const void* data, size_t bytes) {
  BlockId id = kNoBlock;
  if (!NewBlock(static_cast<int32_t>(bytes), &id)) return kNoBlock;
  bool copied = false;
  {
    LockedBlock block(id, LockedBlock::Access::Write);
    copied = block.ok() && block.bytes().size() == bytes;
    if (copied && bytes > 0) std::memcpy(block.bytes().data(), data, bytes);
  }
  if (copied) return id;
  FreeBlock(id);
  return kNoBlock;
}

template <typename Element>
BlockId BlockOf(const std::vector<Element>& elements) {
  return BlockOfBytes(elements.data(), elements.size() * sizeof(Element));
}

// The block's elements, to compare a routine's result with a baseline's; empty when the
// block cannot be read.
template <typename Element>
std::vector<Element> ElementsOfBlock(BlockId id) {
  if (!HoldsBlock(id)) return {};
  std::vector<Element> elements(static_cast<size_t>(BlockSize(id)) / sizeof(Element));
  LockedBlock block(id, LockedBlock::Access::Read);
  if (!block.ok() || block.bytes().size() < elements.size() * sizeof(Element)) return {};
  if (!elements.empty()) {
    std::memcpy(elements.data(), block.bytes().data(), elements.size() * sizeof(Element));
  }
  return elements;
}

// A new typed vector cell of the element type holding a copy of the elements; kNoCell when
// it cannot be made. The object store must be open.
template <typename Element>
CellId TypedVectorCellForBench(ElementType type, const std::vector<Element>& elements) {
  BlockId block = kNoBlock;
  CellId cell = kNoCell;
  if (!NewTypedVector(type, static_cast<int32_t>(elements.size()), &block, &cell)) return kNoCell;
  LockedBlock locked(block, LockedBlock::Access::Write);
  if (!locked.ok()) {
    ReleaseCell(cell);
    return kNoCell;
  }
  if (!elements.empty()) {
    std::memcpy(locked.bytes().data(), elements.data(), elements.size() * sizeof(Element));
  }
  return cell;
}

}  // namespace korvel
