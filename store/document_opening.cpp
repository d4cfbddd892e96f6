// Reading files as the document or into it: the requests of task level 22, the datafile
// merge of File > Import and the text import's read.

#include <cstdint>
#include <vector>

#include "desktop/file_import.h"
#include "foundation/byte_streams.h"
#include "foundation/character_maps.h"
#include "foundation/error_state.h"
#include "foundation/file_specs.h"
#include "foundation/file_system.h"
#include "foundation/handles.h"
#include "store/object_events.h"
#include "store/block_maps.h"
#include "store/block_store.h"
#include "store/cell_space_loading.h"
#include "store/constant_cells.h"
#include "store/datafile_readers.h"
#include "store/document.h"
#include "store/document_state_block.h"
#include "store/name_index.h"
#include "store/role_slots.h"
#include "store/store_passes.h"

namespace korvel {

namespace {

// A text file is read into one block, whose size is a signed 32-bit count.
constexpr int64_t kLargestTextFile = int64_t{INT32_MAX};

// The document's name and title from the current request; the file is opened for writing
// unless it is a ".opl" copy.
void OpenCurrentAsDocument() {
  DocumentState& state = MutableDocumentState();
  CountedString title;
  CurrentDocumentTitle(&title);
  bool opal = false;
  CurrentDocumentIsOpal(&opal);
  bool openedForWriting = false;
  FileHandle file = kNoFile;
  if (!OpenCurrentDocumentFile(!opal, &openedForWriting, &file)) return;
  state.readOnlyCopy = opal;
  state.named = true;
  state.name = title;
  state.path = FileSpecPath(GetFileState().currentDocumentSpec);
  SetMainWindowTitle();
  if (!OpenDatafileAsDocument(file, openedForWriting)) {
    state.named = false;
    state.path.clear();
    SetMainWindowTitle();
  }
}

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
  MergeRoleFolders(title);
  ClearPendingRoleSlots();
  EndCellMerge();
  for (CellId object : reopen) ObjectNeedsUpdateHook().Tell(object);
  MarkDocumentDirty();
}

void ReadFileAsText() {
  const MemHandle spec = GetFileState().currentDocumentSpec;
  FileHandle file = kNoFile;
  if (!OpenFileForReading(FileSpecPath(spec), &file)) return;
  int64_t length = 0;
  MemHandle text = kNoMemHandle;
  bool ok = GetFileLength(file, &length);
  if (ok && length > kLargestTextFile) {
    PostError(kOutOfMemory);
    ok = false;
  }
  ok = ok && AllocMemHandle(static_cast<int32_t>(length), &text);
  ok = ok && SetFilePosition(file, 0) && ReadFileBytes(file, MemHandleBytes(text));
  CloseFileHandle(file);
  if (!ok) {
    FreeMemHandleIfAny(text);
    return;
  }
  WindowsToMacRoman(MemHandleBytes(text));
  CountedString title;
  CurrentDocumentTitle(&title);
  ImportTextDialog(text, title);
}

void OpenDocumentByKind(DocumentKind kind) {
  switch (kind) {
    case kDatafileKind:
    case kOtherDatafileKind:
      MergeDatafile();
      break;
    case kTextOrOtherKind:
      ReadFileAsText();
      break;
    case kInterchangeKind: {
      FileHandle file = kNoFile;
      if (!OpenFileForReading(FileSpecPath(GetFileState().currentDocumentSpec), &file)) break;
      ImportInterchangeFile(file);
      CloseFileHandle(file);
      break;
    }
    default:
      break;
  }
}

// The caller releases the request.
void OpenRequestedDocument() {
  const MemHandle spec = GetFileState().currentDocumentSpec;
  DocumentKind kind = kUnknownDocumentKind;
  if (!ClassifyFileSpec(spec, &kind)) return;
  if (GetFileState().requestMode == kOpenIntoDocument) {
    if (EnsureDocument()) OpenDocumentByKind(kind);
    return;
  }
  if (IsDatafileKind(kind)) {
    if (CloseDocumentWithPrompt()) OpenCurrentAsDocument();
    return;
  }
  if (!CloseDocumentWithPrompt() || !NewDocument()) return;
  RefreshPalettes();
  OpenDocumentByKind(kind);
}

}  // namespace korvel
