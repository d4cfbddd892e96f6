/*
 * Keeps the one DocumentState and takes it between no document, a new one and one loaded from a
 * datafile. NewDocument and OpenDatafileAsDocument set documentOpen and reset the id tables before
 * they build anything; on failure they free what was built, reset the modules and clear the flag
 * again. CloseDocument discards the document before it closes the datafile. Other modules follow
 * through hooks told at fixed points, so the order of the calls matters.
 */
#include "store/document.h"

#include <algorithm>

#include "foundation/byte_streams.h"
#include "foundation/error_state.h"
#include "foundation/shared_helpers.h"
#include "foundation/string_lists.h"
#include "foundation/windows_text.h"
#include "store/block_maps.h"
#include "store/block_store.h"
#include "store/cell_space.h"
#include "store/constant_cells.h"
#include "store/current_window.h"
#include "store/datafile_conversion.h"
#include "store/datafile_format.h"
#include "store/document_events.h"
#include "store/document_state_block.h"
#include "store/environment_object.h"
#include "store/link_table.h"
#include "store/name_index.h"
#include "store/name_table.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "store/slot_lists.h"
#include "store/store_passes.h"

namespace korvel {

namespace {

constexpr int16_t kUntitledList = 82;
constexpr int16_t kUntitledItem = 1;
constexpr int16_t kUntitledCopyList = 90;
constexpr int16_t kUntitledCopyItem = 225;

DocumentState state;

// The document's tables of ids, which a new or opened document starts without.
void ResetDocumentIds() {
  DiscardNameIndex();
  ForgetSlotCaches();
  ClearRoleSlots();
  ClearConstantCells();
  ClearPendingRoleSlots();
  ClearPendingConstantCells();
  DocumentIdsResetHook().Tell();
}

// What the modules keep of a document that is gone: the runtime attributes, the queues of
// object ids, the current window and its cache.
void ResetDocumentModules() {
  ClearRuntimeAttributes();
  DocumentDiscardedHook().Tell();
  LeaveWindowPort();
  ForgetWindowStateCache();
  ResetDocumentIds();
}

bool Always(CellId /*object*/) { return true; }

// A datafile whose role 11 holds no desktop object is damaged: it would open without one.
bool HoldsDesktopObject() {
  constexpr uint16_t kDesktopIconKind = 10;
  CellId root = kNoCell;
  if (GetRoleObject(kRootFolderRole, &root) && IsLiveCell(root) &&
      GetCellKind(root) == CellKind::KindIconObject && GetCellSubtype(root) == kDesktopIconKind) {
    return true;
  }
  PostError(kInternalInconsistency);
  return false;
}

// The tables and the store of a document being given up, after a failed open.
void FreeDocumentStore() {
  // Told while the tables and blocks still exist, so listeners can let go of what they hold in
  // them.
  DocumentTablesFreeingHook().Tell();
  FreeObjectTables();
  ReleaseBlockStore();
}

}  // namespace

// The reference follows later changes; copy a value that must outlast them, as SaveDatafileCommand
// does with the path.
const DocumentState& GetDocumentState() { return state; }
DocumentState& MutableDocumentState() { return state; }
void ResetDocumentState() { state = DocumentState{}; }

bool MarkDocumentDirty() {
  state.changed = true;
  return true;
}

void SetDocumentOpen(bool open) { state.documentOpen = open; }

void GetDocumentName(CountedString* out) {
  if (!state.named) {
    CopyListString(out, kUntitledList, kUntitledItem);
    return;
  }
  if (!state.readOnlyCopy) {
    *out = state.name;
    return;
  }
  // The list string supplies all that precedes the name, parenthesis included: a copy named
  // "Budget" reads "Untitled (Budget)".
  CopyListString(out, kUntitledCopyList, kUntitledCopyItem);
  AppendCountedString(out, state.name);
  CountedString close;
  CountedFromCString(&close, ")");
  AppendCountedString(out, close);
}

bool NewDocument() {
  if (state.documentOpen) CloseDocument();
  LeaveWindowPort();
  state.documentOpen = true;
  ResetDocumentIds();
  if (NewEmptyBlockStore()) {
    state.readOnlyCopy = false;
    state.named = false;
    state.name = CountedString{};
    state.path.clear();
    state.openedForWriting = false;
    DocumentNameChangedHook().Tell();
    SetCurrentDatafileVersion();
    // The root folder comes last because it is made of cells in the tables before it; the first
    // failure stops the chain.
    if (NewCellSpace() && NewPropertyTable() && NewNameTable() && NewLinkTable() &&
        RootFolderMaker()()) {
      DocumentContentsReplacedHook().Tell();
      // Cleared last, so that making the desktop and telling the listeners do not leave a new
      // document marked as changed.
      state.changed = false;
      return true;
    }
    FreeDocumentStore();
  }
  ResetDocumentModules();
  state.documentOpen = false;
  return false;
}

// Unlike NewDocument, this does not close a document that is still open, and it leaves the name,
// path and readOnlyCopy unset. The file handle is closed here only on failure.
bool OpenDatafileAsDocument(FileHandle file, bool openedForWriting) {
  LeaveWindowPort();
  state.removeComputations = false;
  state.verify = false;
  ResetConversionState();
  state.documentOpen = true;
  ResetDocumentIds();
  BlockId stateBlock = kNoBlock;
  bool opened = OpenBlockStore(file, AcceptVersion);
  if (opened) {
    opened = LoadDocumentTables(&stateBlock);
    if (!opened) ReleaseBlockStore();
  }
  // The state block is read first because it can fill the role slots that HoldsDesktopObject looks
  // in. A file with no state block passes the first test and is judged by the second.
  if (opened && (!ReadStateBlockOf(stateBlock) || !HoldsDesktopObject())) {
    FreeDocumentStore();
    opened = false;
  }
  if (opened) {
    DocumentLoadedHook().Tell();
    // Cleared before the converter runs, so a change the converter marks is kept.
    state.changed = false;
    state.openedForWriting = openedForWriting;
    if (OpenedDocumentConverter()()) return true;
    DocumentClosingHook().Tell();
    ForgetWindowStateCache();
    FreeDocumentStore();
  }
  // The store forgets the file before its handle is closed below.
  ForgetBlockStoreDatafile();
  ResetDocumentModules();
  state.documentOpen = false;
  state.removeComputations = false;
  state.verify = false;
  CloseFileHandle(file);
  return false;
}

void DiscardDocument() {
  // The formulas that read the environment are told once more before it goes.
  ReleaseEnvironmentObject();
  CloseWindowsWhere(Always, CloseWalkFlags{.closingDocument = true, .noFrontSelection = true});
  DocumentClosingHook().Tell();
  SetEditState(0);
  ForgetWindowStateCache();
  DocumentTablesFreeingHook().Tell();
  FreeObjectTables();
  ReleaseBlockStore();
  ResetDocumentModules();
  state.documentOpen = false;
}

void CloseDocument() {
  if (state.documentOpen) DiscardDocument();
  CloseBlockStoreDatafile();
  state.path.clear();
  state.openedForWriting = false;
}

bool EnsureDocument() {
  if (state.documentOpen) return true;
  if (!NewDocument()) return false;
  ShowNewDocument();
  return true;
}

void ShowNewDocument() {
  NewDocumentShownHook().Tell();
  state.changed = false;
}

uint32_t EstimatedDatafileSize() {
  // Without the clamp the cast would wrap: 5000000000 would come out as 705032704 instead of
  // 4294967295, and -1 as 4294967295 instead of 0.
  return static_cast<uint32_t>(std::clamp<int64_t>(EstimateDatafileSize(), 0, UINT32_MAX));
}

}  // namespace korvel
