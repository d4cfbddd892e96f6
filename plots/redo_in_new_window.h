#pragma once
// "Redo in New Window", offered in the update popup of a window that waits for its update:
// the front window's object is duplicated so that the copy is computed afresh beside it.

namespace korvel {

// The front window's object (from its container) is duplicated; the copy is filed in the
// Results folder, queued for update and its stored window state marked update requested.
void DuplicateCommand();

}  // namespace korvel
