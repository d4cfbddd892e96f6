#include "desktop/document_commands.h"

#include "desktop/document_title.h"
#include "foundation/counted_strings.h"
#include "foundation/error_state.h"
#include "foundation/file_specs.h"
#include "foundation/file_system.h"
#include "foundation/list_messages.h"
#include "foundation/task_levels.h"
#include "platform/floating_palettes.h"
#include "platform/message_boxes.h"
#include "platform/shell_dialogs.h"
#include "store/block_store.h"
#include "store/document.h"

namespace korvel {

namespace {

constexpr int16_t kRevertQuestionList = 28;
constexpr int16_t kRevertQuestionItem = 8;
constexpr int16_t kSaveQuestionList = 90;
constexpr int16_t kSaveQuestionItem = 252;
constexpr int16_t kSaveAnswer = 1;
constexpr int16_t kDontSaveAnswer = 3;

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
  const std::string path = FileSpecPath(GetFileState().currentDocumentSpec);
  if (!OpenCurrentDocumentFile(!opal, &openedForWriting, &file)) {
    NoteSystemErrorFile(path);
    return;
  }
  state.readOnlyCopy = opal;
  state.named = true;
  state.name = title;
  state.path = path;
  // The title names the file once it is the document: an alert of a failed open shows
  // over the title of what is still open.
  if (OpenDatafileAsDocument(file, openedForWriting)) {
    SetMainWindowTitle();
  } else {
    NoteSystemErrorFile(path);
    state.named = false;
    state.path.clear();
    state.readOnlyCopy = false;
    SetMainWindowTitle();
  }
}

}  // namespace

bool AskSaveChanges() {
  if (!GetDocumentState().changed) return true;
  CountedString name;
  GetDocumentName(&name);
  CountedString text;
  ComposeListMessage(kSaveQuestionList, kSaveQuestionItem, name, &text);
  switch (AskSaveChanges(text)) {
    case kSaveAnswer:
      SaveDatafileCommand();
      return !GetDocumentState().changed && !ErrorPending();
    case kDontSaveAnswer:
      return true;
    default:
      return false;
  }
}

bool CloseDocumentWithPrompt() {
  if (!GetDocumentState().documentOpen) return true;
  if (!AskSaveChanges()) return false;
  CloseDocument();
  return true;
}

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

void NewDocumentCommand() {
  if (!CloseDocumentWithPrompt() || !NewDocument()) return;
  RefreshPalettes();
  ShowNewDocument();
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
  DocumentState& state = MutableDocumentState();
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

void OpenDatafileCommand() { ChooseAndOpenDocument(kOpenAsDocument); }

}  // namespace korvel
