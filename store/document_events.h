#pragma once
// What the document's life tells the layers above, as hooks named for its events, the readers
// that File > Import hands a file to by its kind, and the few answers the document asks of the
// user interface. Their listeners, rows and routines are filled in startup/wiring.cpp.

#include <string>

#include "foundation/counted_strings.h"
#include "foundation/hooks.h"
#include "store/cell_space.h"

namespace korvel {

// The document's tables of ids start afresh (a document made, opened or gone): what names
// one of its objects outside the store forgets it.
Hook<>& DocumentIdsResetHook();
// The document's name, or whether it is a read-only copy, changed.
Hook<>& DocumentNameChangedHook();
// The document's objects were replaced: a new document's desktop and trash were made, or a
// state block was read. What remembers how the former ones looked looks again.
Hook<>& DocumentContentsReplacedHook();
// An opened datafile's tables and state block are in: what showed a relation of the former
// document forgets it.
Hook<>& DocumentLoadedHook();
// A new document is shown to the user (start-up's, New DataFile's, the one a file is read
// into): its File folder opens.
Hook<>& NewDocumentShownHook();
// The document is about to be freed, its windows closed (or an open failed after its tables
// were read): what runs on it stops, and the clipboard lets go of its blocks.
Hook<>& DocumentClosingHook();
// The document's object tables and blocks are about to be freed.
Hook<>& DocumentTablesFreeingHook();
// The document is gone, or a new or opened one could not be had: what is queued of its
// objects is dropped.
Hook<>& DocumentDiscardedHook();
// A merged datafile's tables are in and its pending roles adopted: its role folders join the
// document's (the title is the merged file's), and its pending constants are released.
Hook<const CountedString&>& DatafileMergedHook();
// A file read into the document (a merged datafile, interchange data) had a current slide:
// the slide show shows it.
Hook<CellId>& IncomingCurrentSlideHook();
// A datafile cannot be opened or merged: the Problem alert says why (the text, and the help
// topic or -1 for none).
Hook<const std::string&, int>& DatafileRefusedHook();
// A converted file is older than 36: its desktop's relations and role folders are refiled
// where newer versions keep them.
Hook<>& DesktopFoldersOutdatedHook();

// What reads the requested file into the open document, by its DocumentKind: the datafile
// kinds merge, a text file goes to the text import, an interchange file to its import. An
// unknown kind reads nothing.
using DocumentReader = void (*)();
using DocumentReaderTable = KindTable<DocumentReader, 4>;
DocumentReaderTable& DocumentReadersByKind();

// A new document's root folder (the desktop, role 11) and trash; false when they cannot be
// made. Unwired, no document can be made.
Upcall<bool()>& RootFolderMaker();
// What the open of a datafile runs once its tables and state block are read: an older file's
// conversion and what the user chose for it; false fails the open. Unwired, only a current
// file opens.
Upcall<bool()>& OpenedDocumentConverter();
// The "ConvertFile" question: true when the user chose Convert. Unwired, nothing converts.
Upcall<bool()>& ConversionQuestion();
// A yes/no question asked in the middle of a step (Lock Permanently, a window the conversion
// cannot handle): true for Yes. Unwired, every question is answered No.
Upcall<bool(const std::string& text)>& YesNoQuestion();

void ResetDocumentEvents();

}  // namespace korvel
