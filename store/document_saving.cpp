// Saving the document: the closing question's Save, Save Datafile, Save Datafile As and the
// copy that Clean Datafile writes.

#include "foundation/error_state.h"
#include "foundation/file_specs.h"
#include "foundation/list_messages.h"
#include "foundation/windows_text.h"
#include "platform/shell_dialogs.h"
#include "store/datafile_writer.h"
#include "store/document.h"

namespace korvel {

namespace {

constexpr int16_t kSaveQuestionList = 90;
constexpr int16_t kSaveQuestionItem = 252;
constexpr int16_t kSaveAnswer = 1;
constexpr int16_t kDontSaveAnswer = 3;

// Marks the document saved at the path under the path's title.
void TakeSavedFile(const std::string& path) {
  DocumentState& state = MutableDocumentState();
  state.path = path;
  state.named = true;
  PathTitle(path, &state.name);
  state.readOnlyCopy = false;
  state.openedForWriting = true;
  state.changed = false;
  SetMainWindowTitle();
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

void SaveDatafileCommand() {
  const DocumentState& state = GetDocumentState();
  if (!state.documentOpen) return;
  if (!state.named || state.readOnlyCopy || state.path.empty() || !state.openedForWriting) {
    SaveDatafileAsCommand();
    return;
  }
  const std::string path = state.path;
  if (WriteDatafile(path, DatafileSaveMode::Replace)) TakeSavedFile(path);
}

void SaveDatafileAsCommand() {
  const DocumentState& state = GetDocumentState();
  if (!state.documentOpen) return;
  CountedString suggested;
  if (state.named) {
    suggested = state.name;
  } else {
    GetDocumentName(&suggested);
  }
  CountedString ending;
  CountedFromCString(&ending, ".kvl");
  AppendCountedString(&suggested, ending);
  std::string path;
  if (!ChooseFileToSave(suggested, &path)) return;
  if (WriteDatafile(path, DatafileSaveMode::Replace)) TakeSavedFile(path);
}

bool SaveDatafileCopy(const std::string& path) {
  return GetDocumentState().documentOpen && WriteDatafile(path, DatafileSaveMode::Copy);
}

}  // namespace korvel
