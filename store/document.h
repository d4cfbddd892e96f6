#pragma once
// The open document's life: new, open, close with the question whether to save, and quit.
// Only the parts that need no object store exist so far: with no document open, closing
// succeeds at once and quitting ends the main loop.

#include <cstdint>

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
// The open datafile's size as the About box reports it: the bytes of its blocks, which hold
// nearly all of it, at most 4294967295.
uint32_t EstimatedDatafileSize();

}  // namespace korvel
