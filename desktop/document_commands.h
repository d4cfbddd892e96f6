#pragma once
// The document's commands, which the shell runs by their numbers: New, Close, Revert, Exit and Help, the
// closing question they ask, and the open request of task level 22. What they make, open,
// save and discard is the store's (store/document.h).

namespace korvel {

// The closing question ("Closing Datafile"); true when closing may go on: the document is
// unchanged, the user chose Don't Save, or Save saved it.
bool AskSaveChanges();
// True when the document was closed or none was open; false when the user kept it.
bool CloseDocumentWithPrompt();

// Task level 22: the requested file, by its kind and the request's mode. The caller
// releases the request.
void OpenRequestedDocument();

// Menu and special commands.
void NewDocumentCommand();
void CloseDocumentCommand();
void QuitCommand();
void RevertCommand();
void HelpCommand();
// Special command 16: a file chosen and opened as the document.
void OpenDatafileCommand();

}  // namespace korvel
