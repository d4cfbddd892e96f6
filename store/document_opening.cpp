// Reading files into the document: the datafile merge of File > Import, and the reader of
// each kind of requested file.

#include <cstdint>
#include <vector>

#include "foundation/byte_streams.h"
#include "foundation/file_specs.h"
#include "foundation/file_system.h"
#include "foundation/handles.h"
#include "store/block_maps.h"
#include "store/block_store.h"
#include "store/cell_space_loading.h"
#include "store/constant_cells.h"
#include "store/datafile_readers.h"
#include "store/document.h"
#include "store/document_events.h"
#include "store/document_state_block.h"
#include "store/name_index.h"
#include "store/object_events.h"
#include "store/role_slots.h"
#include "store/store_passes.h"

namespace korvel {

namespace {

// Whatever was merged goes again: every table returns to what it held.
void AbandonMerge() {
  UndoStoreMerge();
  ClearPendingRoleSlots();
  ClearPendingConstantCells();
}

// The merged file's blocks, tables and state block, read and checked before anything of it
// is placed; false (the document as it was) when any of it fails.
bool ReadMergedFile(FileHandle file, std::vector<CellId>* reopen) {
  DiscardNameIndex();
  SetStoreMergeBases();
  if (!MergeDatafileBlocks(file)) {
    AbandonMerge();
    return false;
  }
  uint32_t stateWord = 0;
  if (!ReadFileOrderLong(&stateWord)) {
    AbandonMerge();
    return false;
  }
  auto stateBlock = static_cast<BlockId>(stateWord);
  ShiftMergedBlockId(&stateBlock);
  if (stateBlock != kNoBlock && !HoldsBlock(stateBlock)) stateBlock = kNoBlock;
  if (!MergeObjectTables()) {
    AbandonMerge();
    return false;
  }
  if (!ReadMergedStateBlock(stateBlock, reopen)) {
    AbandonMerge();
    return false;
  }
  if (stateBlock != kNoBlock) FreeBlock(stateBlock);
  return true;
}

}  // namespace

void MergeDatafile() {
  CountedString title;
  CurrentDocumentTitle(&title);
  const MemHandle spec = GetFileState().currentDocumentSpec;
  FileHandle file = kNoFile;
  if (!OpenFileForReading(FileSpecPath(spec), &file)) return;
  std::vector<CellId> reopen;
  const bool read = ReadMergedFile(file, &reopen);
  SetDatafileReadFile(GetDatafileHandle());
  CloseFileHandle(file);
  if (!read) return;
  AdoptPendingRoleSlots();
  DatafileMergedHook().Tell(title);
  ClearPendingRoleSlots();
  EndCellMerge();
  for (CellId object : reopen) ObjectNeedsUpdateHook().Tell(object);
  MarkDocumentDirty();
}

void OpenDocumentByKind(DocumentKind kind) { DocumentReadersByKind().Lookup(kind)(); }

}  // namespace korvel
