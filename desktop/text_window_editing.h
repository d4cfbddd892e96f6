#pragma once
// Editing a text window's text: the steps every change goes through (the window may refuse;
// the text leaves its cell for the record; the run of edits that Undo restores is noted), the
// edits themselves, the Edit commands, Undo and the keys. Each acts on the current window.

#include <cstdint>

#include "foundation/counted_strings.h"
#include "store/block_table.h"

namespace korvel {

// Whether the current text window may be changed now. The first change of a committed text
// marks the document changed, asks the lock and the formula's edit check, and releases the
// text cell; every change tells the window's display dependents and, in the active window,
// holds the other windows' refresh.
bool BeginTextWindowEdit();
// BeginTextWindowEdit, then the window becomes the edited one (its own undo range) in edit
// state 1, and the run of edits is noted; false, nothing changed, when the window refuses or
// replacing the selection by n bytes would reach the text limit. The line count before.
bool PrepareTextWindowEdit(int32_t n, int32_t* lineCount);
// What every edit of the front text does first, in the edit state of the window's kind: the
// line count before, the undo range begun afresh in a window other than the one edited last,
// then the edit noted for Undo.
bool PrepareFrontTextEdit(int32_t n, int16_t editState, int32_t* lineCount);
// False when replacing the selection by n bytes would reach the limit. An edit that does not
// continue the run (a caret at the end of the run's text, after its start) saves the
// selection it replaces and starts a new run there.
bool NoteTextEditForUndo(int32_t n);
// The run's text ends at the selection end; the caret is brought into view later.
void AfterTextWindowEdit(int32_t lineCountBefore);
// The run's text ends at the selection end.
void NoteTextUndoEnd();
// The run's text and what it replaced change places in the front text; the range then covers
// what came back. Nothing while the range is unset.
void SwapTextUndoRange();

void DeleteInTextWindow();
void TypeInTextWindow(uint8_t byte);
void InsertCountedInTextWindow(const CountedString& text);
// A new run of edits, then the block's bytes in place of the selection.
void InsertBlockInTextWindow(BlockId block);
// n spaces (at most 255), as one insertion.
void InsertIndent(int32_t n);

// The steps around each change of a window's front text, and the Edit menu's item done with
// them: 3 Cut, 4 Copy, 5 Paste, 6 Clear, 7 Select All.
struct FrontTextEditSteps {
  bool (*prepare)(int32_t n, int32_t* lineCount);
  void (*after)(int32_t lineCountBefore);
};
void FrontTextEditCommand(int16_t item, const FrontTextEditSteps& steps);
void TextWindowEditCommand(int16_t item);
void SelectAllTextWindow();
// Edit > Undo while text editing owns it: the edited window comes to the front, and the run's
// text and what it replaced change places (a second Undo swaps back).
void UndoTextWindowEdit();

// The current event's key, and a key byte.
void TextWindowKeyPressed();
void TextWindowKey(uint8_t key);

}  // namespace korvel
