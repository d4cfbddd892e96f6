#pragma once
// Typing into a variable window: the selected case's line opened in a one-line text record
// laid over its row, the keys that type, delete and move between cases and the windows of
// the editing sequence, the typing's own case operations (a new case, Clear) and its undo
// state, the activation and idle tick of the kind, and the windows' lines stored as their
// variables' texts before the store is walked.

#include <cstdint>

#include "store/cell_space.h"

namespace korvel {

// A line holds at most 255 bytes: typing stops at the limit + 1, a paste must stay below its.
inline constexpr int32_t kLineTypingLimit = 254;
inline constexpr int32_t kLinePasteLimit = 256;

// The undo codes typing leaves: a new case, and the line's text before it was typed over.
inline constexpr int16_t kUndoNewCase = -14;

// The current window's line opened for editing with its text; false when the record cannot
// be made (the old selection's display is taken down either way).
bool BeginLineEdit(int32_t line);
// The line opened with all its text selected.
bool BeginLineEditSelectingAll(int32_t line);
// The edited text becomes the line's text; the record goes and the line's bit is cleared.
void EndLineEdit();
// Before the first change of the edited text: the variable must accept the change; the undo
// state becomes restore-the-line unless the line is this window's new case.
bool BeginLineTyping();
// A case operation of the keyboard on the current window's relation, run as the edit
// commands run theirs (every window's lines made first, the undo state kept).
bool PerformTypingCaseOperation(int32_t code);

// The Edit menu's Cut (3), Copy (4), Paste (5) and Clear (6) while a line is open act on its
// text: Cut, Paste and Clear begin typing first; Paste keeps the line within its limit and
// beeps when it cannot, and does nothing while the clipboard holds cases. False when no
// line is open, for the case commands to run.
bool EditedLineCommand(int16_t item);

// The kind's KeyPressed, with the key of the current event.
void VariableWindowKey();
void VariableWindowKeyCode(uint8_t key, bool shift);
void ReturnAction();
void NextSequenceWindow();
void PreviousSequenceWindow();

// The kind's activation and deactivation, and its idle tick.
void ActivateVariableWindowTyping();
void DeactivateVariableWindowTyping();
void VariableWindowIdleTick();
// The mode-2 broadcast: the active window edits the case, others select it.
void FollowSingleCase(int32_t first, int32_t end);
// A new first visible line or a new size while a line is open: the record moves to the
// line's row and sees the rows rect.
void PlaceEditedLine();

// Whether the variable's window is open with its lines (from the end of its opening to its
// close), which are then its values.
bool VariableWindowShowsLines(CellId window);
// The open window's lines as a text cell, retained (the edited line as the editor holds
// it); the lines are left as they were.
bool MakeTextOfShownLines(CellId window, CellId* out);
// Every open variable window's lines (the edited line's text included) become its variable's
// current text, before a save, Duplicate or a whole-store pass reads the variables.
void StoreOpenVariableWindowLines();

}  // namespace korvel
