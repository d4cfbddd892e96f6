#include "store/document.h"

#include <algorithm>

#include "foundation/task_levels.h"
#include "store/block_store.h"
#include "store/environment_object.h"

namespace korvel {

namespace {

DocumentState state;

}  // namespace

const DocumentState& GetDocumentState() { return state; }
void ResetDocumentState() { state = DocumentState{}; }

bool MarkDocumentDirty() {
  state.changed = true;
  return true;
}

void SetDocumentOpen(bool open) { state.documentOpen = open; }

bool CloseDocumentWithPrompt() {
  if (!state.documentOpen) return true;
  // Asking about unsaved changes and discarding the document come with the object store.
  return false;
}

void CloseDocument() {
  // The formulas that read the environment are told once more before it goes.
  ReleaseEnvironmentObject();
}

void QuitCommand() {
  if (CloseDocumentWithPrompt()) RequestQuit();
}

uint32_t EstimatedDatafileSize() {
  return static_cast<uint32_t>(std::clamp<int64_t>(LiveBlockBytes(), 0, UINT32_MAX));
}

// Opening files comes with the datafile layer; until then a request is only consumed.
void OpenRequestedDocument() {}

}  // namespace korvel
