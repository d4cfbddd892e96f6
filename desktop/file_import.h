#pragma once
// Reading text and interchange files into the open document: the text import dialog
// ("Import or Paste Variables:") and the interchange import. The text import does not exist
// yet and refuses the file as one of an unknown format, through the Problem alert.

#include "foundation/counted_strings.h"
#include "foundation/file_system.h"
#include "foundation/handles.h"

namespace korvel {

// Takes the block of Mac Roman text (freed here in any case) and the file's title.
void ImportTextDialog(MemHandle text, const CountedString& title);
// Reads the interchange stream of the open file into the document and files each top-level
// object that no folder holds by its kind; what the data marked open is queued to open. The
// file is the caller's to close. False when nothing was read (the error is posted).
bool ImportInterchangeFile(FileHandle file);

}  // namespace korvel
