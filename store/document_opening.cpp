// Reading files into the document: the datafile merge of File > Import, and the reader of
// each kind of requested file.

#include <cstdint>
#include <vector>

#include "foundation/byte_streams.h"
#include "foundation/error_state.h"
#include "foundation/file_specs.h"
#include "foundation/file_system.h"
#include "foundation/handles.h"
#include "store/block_maps.h"
#include "store/block_store.h"
#include "store/cell_space_loading.h"
#include "store/constant_cells.h"
#include "store/damage_flags.h"
#include "store/datafile_format.h"
#include "store/datafile_readers.h"
#include "store/document.h"
#include "store/document_events.h"
#include "store/document_state_block.h"
#include "store/merge_checks.h"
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
// is placed; false (the document as it was) when any of it fails or is damaged. A state
// block id that names none of the file's blocks is damage: without it nothing could be
// placed.
bool ReadMergedFile(FileHandle file, std::vector<CellId>* reopen) {
  const ErrorState before = GetErrorState();
  DiscardNameIndex();
  SetStoreMergeBases();
  uint32_t stateWord = 0;
  bool read = MergeDatafileBlocks(file) && ReadFileOrderLong(&stateWord);
  auto stateBlock = static_cast<BlockId>(stateWord);
  if (read) ShiftMergedBlockId(&stateBlock);
  if (stateBlock != kNoBlock && !HoldsBlock(stateBlock)) MarkDamaged();
  read = read && MergeObjectTables() && CheckMergedTables() &&
         ReadMergedStateBlock(stateBlock, reopen);
  if (read && !GetDamageFlags().damaged && (before.errorPending || !ErrorPending())) {
    if (stateBlock != kNoBlock) FreeBlock(stateBlock);
    return true;
  }
  AbandonMerge();
  return false;
}

// The damage flags the document had: a merge that failed leaves them as they were.
void RestoreDamageFlags(const DamageFlags& flags) {
  ClearDamageFlags();
  if (flags.damaged) MarkDamaged();
  if (flags.notRepaired) MarkNotRepaired();
}

}  // namespace

void MergeDatafile() {
  CountedString title;
  CurrentDocumentTitle(&title);
  const MemHandle spec = GetFileState().currentDocumentSpec;
  FileHandle file = kNoFile;
  if (!OpenFileForReading(FileSpecPath(spec), &file)) return;
  std::vector<CellId> reopen;
  const DamageFlags flags = GetDamageFlags();
  ClearDamageFlags();
  const bool read = ReadMergedFile(file, &reopen);
  RestoreDamageFlags(flags);
  SetDatafileReadFile(GetDatafileHandle());
  CloseFileHandle(file);
  if (!read) {
    if (!ErrorPending()) ShowDatafileProblem(kDamagedDatafileMessage);
    return;
  }
  // The merged folders are placed first, into the document's own role folders (made where
  // missing): a role folder of the merged file adopted before could lie inside the merged
  // File folder that goes into it.
  DatafileMergedHook().Tell(title);
  AdoptPendingRoleSlots();
  ClearPendingRoleSlots();
  EndCellMerge();
  for (CellId object : reopen) ObjectNeedsUpdateHook().Tell(object);
  MarkDocumentDirty();
}

void OpenDocumentByKind(DocumentKind kind) { DocumentReadersByKind().Lookup(kind)(); }

}  // namespace korvel
