#pragma once
// The desktop: the root folder (window kind 10, role 11) that a new document is made with,
// together with its trash, and the desktop's section of the document state block (the
// remembered desktop rectangle, the selector button's state, and in older files the root
// folder, the icon positions and the role ids).

#include "foundation/pixel_geometry.h"
#include "store/cell_space.h"

namespace korvel {

struct DesktopState {
  PixelRect rect;  // the desktop rectangle the icon positions belong to
  bool selectorButton = false;
  bool groupButton = false;
};

const DesktopState& GetDesktopState();
void ResetDesktopState();
// The rect the desktop icons' positions now belong to.
void RememberDesktopRect(const PixelRect& rect);
// The selector's and the group's buttons (the role boxes at the foot of the desktop).
void SetSelectorButton(bool on);
void SetGroupButton(bool on);

// The desktop object (icon kind 10) in role 11, both role buttons off, the icon windows'
// state reset, the current desktop rectangle, and the trash: a folder named "Trash" in
// role 12 on the desktop at {bottom - 52, right - 63}. False, with what was made left to
// the orphan check, when either cannot be made.
bool NewDesktop();
bool CreateRootFolder();
// Deselects every icon, closes the desktop's window record, and forgets the desktop icons'
// drawn words and positions; the buttons go off, the argument lists are emptied and the icon
// windows' state is reset. Run when a document's tables are freed.
void CloseDesktop();

// The desktop section of the state block from the bound input stream, in the form of the
// input version: before 34 the root folder's id; when role 11 then holds an object, the
// rectangle, before 42 the icon positions, before 34 the trash and role ids, and the
// selector button. Ids that name no object are skipped (the file is marked damaged). Then
// the icon windows' state is reset, each desktop icon's flag word becomes its drawn word,
// task level 6 is posted (the icons follow a desktop of another size) and the desktop's
// window opens. False when the stream fails.
bool ReadDesktopState();
// A merged file's desktop section, read in the same form and dropped; only when it has one
// (its own root id before 34, else its pending role 11, names an object).
bool SkipDesktopState();
// The section in the current form, to the bound output: when role 11 is set, the rectangle
// (at a multiple of 4) and the selector button's word.
bool WriteDesktopState();

}  // namespace korvel
