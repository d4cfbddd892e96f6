#pragma once
// The mouse in a text window: a press selects, the cursor is the text cursor, icons dragged
// over an unlocked window frame it, and icons dropped there write their names into the text.

#include "store/block_table.h"

namespace korvel {

// By the click phase, in the current window.
void ClickTextWindow();
// The objects of the list (32-bit ids), each name in single quotes, separated by commas, in
// place of the selection; a selection between the quotes of a name takes the quotes too.
void DropIconsIntoText(BlockId list);

}  // namespace korvel
