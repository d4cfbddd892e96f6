#pragma once
// Reading interchange files into the open document (text files go to desktop/text_import).

#include "foundation/file_system.h"

namespace korvel {

// Reads the interchange stream of the open file into the document and files each top-level
// object that no folder holds by its kind; what the data marked open is queued to open. The
// file is the caller's to close. False when nothing was read (the error is posted).
bool ImportInterchangeFile(FileHandle file);

}  // namespace korvel
