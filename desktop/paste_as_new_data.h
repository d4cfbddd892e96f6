#pragma once
// Paste with no window to take it: the clipboard's content becomes new objects. Text goes to
// the "Import or Paste Variables:" dialog (so copied spreadsheet cells become variables);
// interchange data are read as new objects and filed.

#include "store/block_store.h"

namespace korvel {

// By the clipboard's display form; a picture becomes a picture window.
void PasteAsNewData();
// The interchange bytes (the caller's block) read as new objects named "ClipBoard": with no
// File folder, all of them go into one made for them (the data's roles adopted) and it
// opens; else one object is filed in Results and opens, several in a new "ClipBoard" folder
// that opens. Nothing opens when the data marked a window open. False when nothing was read.
bool PasteInterchangeAsNewObjects(BlockId block);

}  // namespace korvel
