#include "store/object_events.h"
#include "store/document.h"

#include <algorithm>

#include "desktop/desktop.h"
#include "desktop/folder_windows.h"
#include "desktop/trash.h"
#include "foundation/byte_streams.h"
#include "foundation/shared_helpers.h"
#include "foundation/string_lists.h"
#include "foundation/task_levels.h"
#include "foundation/windows_text.h"
#include "store/current_window.h"
#include "platform/error_alerts.h"
#include "platform/event_queue.h"
#include "platform/floating_palettes.h"
#include "platform/main_window_geometry.h"
#include "platform/message_boxes.h"
#include "platform/scrap.h"
#include "platform/version_text.h"
#include "store/block_maps.h"
#include "store/block_store.h"
#include "store/cell_space.h"
#include "store/constant_cells.h"
#include "store/datafile_conversion.h"
#include "store/datafile_format.h"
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
constexpr int16_t kRevertQuestionList = 28;
constexpr int16_t kRevertQuestionItem = 8;
constexpr int32_t kSlideShowPalette = 5;

DocumentState state;

// The document's tables of ids, which a new or opened document starts without.
void ResetDocumentIds() {
  DiscardNameIndex();
  ForgetSlotCaches();
  ClearRoleSlots();
  ClearConstantCells();
  ClearPendingRoleSlots();
  ClearPendingConstantCells();
  SetNewObjectFolder(kNoCell);
}

// What the modules keep of a document that is gone: the runtime attributes, the queues of
// object ids, the current window and its cache.
void ResetDocumentModules() {
  ClearRuntimeAttributes();
  DropAllQueuedEvents();
  ClearPendingUpdates();
  ClearDiscardQueue();
  LeaveWindowPort();
  ForgetWindowStateCache();
  ResetDocumentIds();
}

bool Always(CellId /*object*/) { return true; }

// The tables and the store of a document being given up, after a failed open.
void FreeDocumentStore() {
  CloseDesktop();
  FreeObjectTables();
  ReleaseBlockStore();
}

}  // namespace

void RefreshPalettes() {
  ForgetColourPaletteRelation();
  RunInPaletteWindow(kSlideShowPalette);
}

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
  CopyListString(out, kUntitledCopyList, kUntitledCopyItem);
  AppendCountedString(out, state.name);
  CountedString close;
  CountedFromCString(&close, ")");
  AppendCountedString(out, close);
}

void SetMainWindowTitle() {
  CountedString title;
  VersionText(&title);
  CountedString separator;
  CountedFromCString(&separator, " - ");
  AppendCountedString(&title, separator);
  CountedString name;
  GetDocumentName(&name);
  AppendCountedString(&title, name);
  SetMainWindowText(title);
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
    SetMainWindowTitle();
    SetCurrentDatafileVersion();
    if (NewCellSpace() && NewPropertyTable() && NewNameTable() && NewLinkTable() &&
        CreateRootFolder()) {
      ForceTrashIconRefresh();
      state.changed = false;
      return true;
    }
    FreeDocumentStore();
  }
  ResetDocumentModules();
  state.documentOpen = false;
  return false;
}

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
  if (opened && !ReadStateBlockOf(stateBlock)) {
    FreeDocumentStore();
    opened = false;
  }
  if (opened) {
    RefreshPalettes();
    state.changed = false;
    state.openedForWriting = openedForWriting;
    if (ConvertOpenedDocument()) return true;
    ErrorCleanUp();
    ReleaseScrapHandles();
    ForgetWindowStateCache();
    FreeDocumentStore();
  }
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
  CloseWindowsWhere(Always);
  ErrorCleanUp();
  ReleaseScrapHandles();
  SetEditState(0);
  ForgetWindowStateCache();
  CloseDesktop();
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

bool CloseDocumentWithPrompt() {
  if (!state.documentOpen) return true;
  if (!AskSaveChanges()) return false;
  CloseDocument();
  return true;
}

bool EnsureDocument() {
  if (state.documentOpen) return true;
  if (!NewDocument()) return false;
  CellId fileFolder = kNoCell;
  if (GetRoleFolder(kFileFolderRole, &fileFolder)) ObjectNeedsUpdateHook().Tell(fileFolder);
  state.changed = false;
  return true;
}

void NewDocumentCommand() {
  if (!CloseDocumentWithPrompt() || !NewDocument()) return;
  RefreshPalettes();
  CellId fileFolder = kNoCell;
  if (GetRoleFolder(kFileFolderRole, &fileFolder)) ObjectNeedsUpdateHook().Tell(fileFolder);
  state.changed = false;
}

void CloseDocumentCommand() {
  if (!CloseDocumentWithPrompt() || !NewDocument()) return;
  RefreshPalettes();
}

void QuitCommand() {
  if (CloseDocumentWithPrompt()) RequestQuit();
}

// The file stays open through the discard, and is read again as it was opened: a read-only
// copy stays one, and a file opened for reading only is not written.
void RevertCommand() {
  if (!state.documentOpen || !HasDatafile()) return;
  if (!AskYesNo(ListedText(kRevertQuestionList, kRevertQuestionItem))) return;
  const FileHandle file = GetDatafileHandle();
  const bool openedForWriting = state.openedForWriting;
  DiscardDocument();
  if (!OpenDatafileAsDocument(file, openedForWriting)) {
    state.path.clear();
    state.openedForWriting = false;
  }
  SetMainWindowTitle();
}

void HelpCommand() { OpenHelpIndex(0, 0); }

uint32_t EstimatedDatafileSize() {
  return static_cast<uint32_t>(std::clamp<int64_t>(EstimateDatafileSize(), 0, UINT32_MAX));
}

}  // namespace korvel
