#pragma once
// Where a window was: its rect, relative to the desktop offset, kept as its object's saved
// rect so that it reopens there.

#include "platform/window_records.h"
#include "store/cell_space.h"

namespace korvel {

// The kind's last word before its window closes (the switchboard's); every kind accepts
// until the kinds that keep pending edits have theirs.
bool CommitBeforeClose();

// The record's rect minus the desktop offset becomes the object's saved rect.
void SaveRecordPlacement(WindowRecordId record, CellId object);
// Every open document window's rect (the desktop's not) kept as its object's saved rect, as
// a save stores them.
void SaveOpenWindowPlacements();
// CommitBeforeClose first; false when it refuses. A palette answers true and stores nothing.
bool CommitAndSavePlacement(WindowRecordId record);
// The same for the object's open window (true without one), the previous window restored.
bool CommitAndSaveObjectPlacement(CellId object);

}  // namespace korvel
