#pragma once
// The open document's life: new, open, close with the question whether to save, and quit.
// Only the parts that need no object store exist so far: with no document open, closing
// succeeds at once and quitting ends the main loop.

namespace korvel {

struct DocumentState {
  bool documentOpen = false;
  bool changed = false;
  bool readOnlyCopy = false;
};

const DocumentState& GetDocumentState();
void ResetDocumentState();

// Sets the changed flag; never refuses.
bool MarkDocumentDirty();
// The document-open flag: set while a document exists, new or opened.
void SetDocumentOpen(bool open);

bool CloseDocumentWithPrompt();
void CloseDocument();
void QuitCommand();
void OpenRequestedDocument();

}  // namespace korvel
