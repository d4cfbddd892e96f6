#pragma once
// The popups of the text windows: the frame popup of the formula windows and scratch pads
// (the formula window items, Lock or Unlock, and Evaluate but in a derived variable's), and
// the popup a right press opens in a note; and the note's click, which drags or resizes it
// with Control held.

namespace korvel {

// The update items, the automatic-update item of a window that has one (the formula
// windows), then the comments and main-view items.
void AddFormulaPopupItems();
// "Lock" while the current window is not locked; "Unlock" while it is, unless bit 2 of its
// flag word forbids it. The item toggles bit 0.
void AddLockPopupItem();
// AddLockPopupItem, "Locate Icon", "Close" and "Throw away", for the current window's object.
void AddNoteWindowPopupItems();

// The frame click of kinds 14, 15 and 28.
void ShowTextWindowPopup();
// The content click of notes: Control drags or resizes, the right button the note's popup 8
// pixels right of and above the mouse, else the text's click.
void ClickNoteContent();

}  // namespace korvel
