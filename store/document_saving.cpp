// Saving the document: Save Datafile (also the closing question's Save), Save Datafile As
// and the copy that Clean Datafile writes.

#include "foundation/error_state.h"
#include "foundation/file_specs.h"
#include "foundation/windows_text.h"
#include "store/datafile_writer.h"
#include "store/document.h"
#include "store/document_events.h"

namespace korvel {

namespace {

// Marks the document saved at the path under the path's title.
void TakeSavedFile(const std::string& path) {
  DocumentState& state = MutableDocumentState();
  state.path = path;
  state.named = true;
  PathTitle(path, &state.name);
  state.readOnlyCopy = false;
  state.openedForWriting = true;
  state.changed = false;
  DocumentNameChangedHook().Tell();
}

void WriteDocumentTo(const std::string& path) {
  if (WriteDatafile(path, DatafileSaveMode::Replace)) {
    TakeSavedFile(path);
  } else {
    NoteSystemErrorFile(path);
  }
}

}  // namespace

void SaveDatafileCommand() {
  const DocumentState& state = GetDocumentState();
  if (!state.documentOpen) return;
  if (!state.named || state.readOnlyCopy || state.path.empty() || !state.openedForWriting) {
    SaveDatafileAsCommand();
    return;
  }
  const std::string path = state.path;
  WriteDocumentTo(path);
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
  // Beside the file it was opened from, so that Save there replaces it.
  const std::string folder = state.named ? PathFolder(state.path) : std::string();
  if (!ChooseFileToSave(suggested, folder, &path)) return;
  WriteDocumentTo(path);
}

bool SaveDatafileCopy(const std::string& path) {
  return GetDocumentState().documentOpen && WriteDatafile(path, DatafileSaveMode::Copy);
}

}  // namespace korvel
