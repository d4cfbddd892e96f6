#pragma once
// The open document's life: its name, a new empty document, opening a datafile as the
// document, reading other files into it, closing, discarding and saving. Exactly one document
// is open at a time, or none during start-up and shut-down. The commands that ask the user
// (the closing question, Revert, Exit) are the desktop's (desktop/document_commands.h); what
// the document tells the layers above is in store/document_events.h.

#include <cstdint>
#include <string>

#include "foundation/counted_strings.h"
#include "foundation/file_specs.h"
#include "foundation/file_system.h"
#include "store/block_table.h"

namespace korvel {

struct DocumentState {
  bool documentOpen = false;
  bool changed = false;
  // Opened from a ".opl" file: read-only, and saved only under another name.
  bool readOnlyCopy = false;
  // The document has a name (the title of its file); an untitled one has none.
  bool named = false;
  CountedString name;
  // The datafile's path while the document has one, and whether it was opened for writing.
  std::string path;
  bool openedForWriting = false;
  // The conversion dialog's choices, acted on after an open.
  bool removeComputations = false;
  bool verify = false;
};

const DocumentState& GetDocumentState();
DocumentState& MutableDocumentState();
void ResetDocumentState();

// Sets the changed flag; never refuses.
bool MarkDocumentDirty();
// The document-open flag: set while a document exists, new or opened.
void SetDocumentOpen(bool open);

// The document's name; "Untitled" without one; "Untitled (name)" for a read-only copy.
void GetDocumentName(CountedString* out);

// A new, empty, untitled document with its desktop and trash; false, with no document,
// when it cannot be made.
bool NewDocument();
// Loads the open datafile as the document; on failure nothing is left open and the file is
// closed. The file stays open for paging.
bool OpenDatafileAsDocument(FileHandle file, bool openedForWriting);
// Closes every window and frees the document; the datafile stays open.
void DiscardDocument();
// DiscardDocument when a document is open, then closes the datafile.
void CloseDocument();
// Start-up's initial document, and the one a file is read into: a new one unless one is
// open, shown with ShowNewDocument.
bool EnsureDocument();
// A new document shown to the user: its File folder is queued for opening, and it counts
// as unchanged.
void ShowNewDocument();

// The requested file read into the open document by its kind (DocumentReadersByKind).
void OpenDocumentByKind(DocumentKind kind);
// File > Import of a datafile: nothing is placed until all of it was read and checked; a
// failure, or any damage found in the file, leaves the document as it was (its tables byte
// for byte, its damage flags) and says the file is damaged. The merged folders are placed
// into the document's own role folders before the merged file's roles are adopted, so that
// every imported object stays reachable from the desktop.
void MergeDatafile();

// Save writes over the document's datafile; an untitled document, a read-only copy and one
// whose file could not be opened for writing are saved as Save As does.
void SaveDatafileCommand();
// The Save dialog (the document's name with ".kvl" suggested); the document takes the new
// file and its name.
void SaveDatafileAsCommand();
// A copy of the document written to the path, the document unchanged (Clean Datafile).
bool SaveDatafileCopy(const std::string& path);

// The open datafile's size as the About box reports it, at most 4294967295.
uint32_t EstimatedDatafileSize();

}  // namespace korvel
