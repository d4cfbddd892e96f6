#pragma once
// Reading text and interchange files into the open document: the text import dialog
// ("Import or Paste Variables:") and the interchange import. Neither reader exists yet, so
// both refuse the file as one of an unknown format, through the Problem alert.

#include "foundation/counted_strings.h"
#include "foundation/file_system.h"
#include "foundation/handles.h"

namespace korvel {

// Takes the block of Mac Roman text (freed here in any case) and the file's title.
void ImportTextDialog(MemHandle text, const CountedString& title);
// Reads the interchange stream of the open file into the document; the file is the
// caller's to close.
void ImportInterchangeFile(FileHandle file);

}  // namespace korvel
