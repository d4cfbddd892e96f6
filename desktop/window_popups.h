#pragma once
// The popups of a right-button press on a document window's title bar (Rename Window, and
// while a slide show exists the slide items) and on its close box (Close, Close All, Throw
// away). Each acts on the window's object: its container, or the object itself.

#include "store/cell_space.h"

namespace korvel {

// With the pressed window current, at the mouse 8 pixels to its left, the arrow cursor
// shown.
void RunTitlePopup();
void RunCloseBoxPopup();
// The object a window stands for: its container (-34), else itself.
CellId WindowPopupObject(CellId window);
// The "Rename Window" dialog over the object's name; the name entered becomes its own.
void RenameWindowObject(CellId object);
// The object goes into the trash and the windows of trashed objects are closed after.
void ThrowAwayObject(CellId object);

}  // namespace korvel
