#pragma once
// Closing document windows: a window closes with the windows inside it, in one run front to
// back, each kind asked to commit first unless the document itself is closing.

#include "platform/window_records.h"
#include "store/cell_space.h"
#include "store/current_window.h"

namespace korvel {

// The walk behind the store's CloseWindowsWhere: every run of windows whose outermost
// corkboard's (or own) object the predicate accepts, the desktop never. Stops on a pending
// error or cancel, and when a kind refuses to commit, unless the document is closing.
void CloseWindowsWhereInList(WindowObjectPredicate predicate, CloseWalkFlags flags);
// The object's window with the windows inside it (a member alone leaves its corkboard open).
void CloseObjectWindow(CellId object);
// A document record's object's windows (nothing for the desktop); a palette closes.
void CloseRecordWindows(WindowRecordId record);
void CloseCurrentRecordWindows();
// Every window, drawing deferred.
void CloseAllWindows();

}  // namespace korvel
