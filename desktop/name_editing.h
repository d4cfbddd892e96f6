#pragma once
// Editing an icon's name in place: a one-line text record (platform/text_records.h) over the
// icon's label in the window that shows it, held by that window while the name is edited.
// Ending the editing names the object with the text when it differs; Undo closes the field
// without renaming. A typed name stops at 33 characters (the limit lets one more byte in once
// the text is at it), and a paste must leave the text below 33.

#include <cstdint>

#include "foundation/pixel_geometry.h"
#include "store/cell_space.h"

namespace korvel {

inline constexpr int32_t kIconNameTypingLimit = 32;
inline constexpr int32_t kIconNamePasteLimit = 33;

// The icon in the current window: any other editing ends (or, when none, every icon is
// deselected), and a field holding the full name, all of it selected, takes the label's
// place.
void StartNameEditing(CellId icon);
// Names the object with the edited text when it differs from its name, then closes the
// field. Nothing without an editing.
void EndNameEditing();
// Closes the field without renaming: the icon windows' Undo, and a document given up.
void AbandonNameEditing();
// The editing of this icon, when it is edited, ends (ObjectLeavingFolderHook's listener: an
// icon leaving its folder takes its field with it).
void EndNameEditingOfIcon(CellId icon, CellId folder);
bool IsEditingIconName();

// While a name is edited, in the window of the field: Return and Enter end the editing, Tab
// moves it to the next icon of the window (Shift: the previous, wrapping at the ends), the
// arrows and Backspace edit, and every other key is typed within the limit, else a beep.
// False, and nothing done, while no name is edited.
bool NameEditingKey(uint8_t key);
// Cut, Copy, Paste and Clear (the Edit menu's items 3 to 6) on the field; false while no
// name is edited or for another item.
bool NameEditingCommand(int16_t item);
// The icon windows' Undo (undo owner 2).
void UndoNameEditing();
// Select All in the desktop and folder windows: the field's text while a name is edited in
// the window, else, in a folder, every icon.
void SelectAllInIconWindow();
// A press in the field of the current window, the mouse in local coordinates: a mouse down
// selects text, the cursor phase shows the text cursor. False outside the field or in the
// drag phases.
bool NameFieldClick(const PixelPoint& mouse);
// Inside the current icon window's render: the field, when it is this window's.
void DrawEditedName();

}  // namespace korvel
