#pragma once
// Text windows: notes (kind 13), the formula windows of result and derived variables (14 and
// 15) and scratch pads (28). Their state block holds the committed text as a string cell; a
// derived variable's formula is its computed object (-3).

#include <cstddef>
#include <cstdint>
#include <span>

#include "foundation/counted_strings.h"
#include "desktop/window_state_blocks.h"
#include "store/cell_space.h"

namespace korvel {

inline constexpr uint16_t kNoteWindowKind = 13;
inline constexpr uint16_t kResultFormulaKind = 14;
inline constexpr uint16_t kDerivedFormulaKind = 15;
inline constexpr uint16_t kScratchPadKind = 28;

// The 48-byte state block of the four kinds, as the datafile keeps it.
struct TextWindowState {
  WindowStateBlock head;  // the rect: the new-window rectangle moved to (0, 0); update
                          // state 2 for the formulas of type codes 10 and 21
  uint8_t unused[2] = {0, 0};
  int32_t textCell = kNoCell;      // the committed text, -1 while the window holds newer text
  int32_t reservedCell = kNoCell;  // walked and released like the text cell
  uint8_t scrollBar = 0;           // 0 for notes only
  uint8_t padding[3] = {0, 0, 0};
  int32_t selectionStart = 0;
  int32_t selectionEnd = 0;
  int32_t reservedBlock = -1;
  int32_t reserved1 = -1;
  int32_t reserved2 = -1;
};
static_assert(sizeof(TextWindowState) == 48);
static_assert(offsetof(TextWindowState, textCell) == 16 &&
              offsetof(TextWindowState, reservedCell) == 20 &&
              offsetof(TextWindowState, scrollBar) == 24 &&
              offsetof(TextWindowState, selectionStart) == 28 &&
              offsetof(TextWindowState, reservedBlock) == 36 &&
              offsetof(TextWindowState, reserved2) == 44);

// A text window's text always stays below this many bytes.
inline constexpr int32_t kTextWindowLimit = 32000;

// The current window's state block, read from and written to its cached copy; false for a
// block too short to be a text window's.
bool ReadCurrentTextState(TextWindowState* out);
void WriteCurrentTextState(const TextWindowState& state);
// Whether the current window's committed text is too long for its record to hold: it is not
// shown, and the window refuses edits so that the cell is never released.
bool CurrentTextTooLongToShow(const TextWindowState& state);

// The kind a type code's text window gets: 10 a derived variable's formula (15), 21 a result
// variable's (14), 29 a note (13), any other a scratch pad (28).
uint16_t TextWindowKindOf(int32_t typeCode);
// Makes a fresh untyped object a text window object of the type code's kind. Notes get the
// thin frame without title.
bool CreateTextWindow(CellId object, int32_t typeCode);
// A new untyped object made a text window of the code; false, nothing left, when it cannot be.
bool NewTextWindowObject(int32_t typeCode, CellId* out);
// The record walker's visitor of the four kinds' state blocks.
void TextWindowStateVisitor();

// The current window's committed text: a display dependency on the window is recorded, and
// its text cell, when it has one, is left retained in the result slot.
void FormulaTextOfWindow();
// The text selection of the object's window, kept in its state block while no text record
// holds it.
void SetObjectWindowSelection(CellId object, int32_t start, int32_t end);
// Opens the object's formula window with the characters start..end selected.
void OpenFormulaSpan(CellId object, int32_t start, int32_t end);
// The current window's selection, start and end within its text; an empty selection first
// becomes the caret's whole line (up to its carriage return).
bool SelectCaretLineOfWindowText(int32_t* start, int32_t* end);
// Moves the caret to the end of the selection's last line and inserts the bytes there as an
// edit of the current window's text, the caret after them. False, changing nothing, when the
// text would reach 32000 bytes.
bool InsertAtSelectionLineEnd(std::span<const uint8_t> bytes);

// A new derived variable (type code 10) whose computed object is the tree, named when the
// tree was set.
bool MakeDerivedVariable(CellId tree, const CountedString& name, CellId* out);
// A new result variable (type code 21) whose computed object is the tree, named when the name
// is not empty, then given its companion variable icon, the variable that shows its values.
bool MakeDerivedValueWithView(CellId tree, const CountedString& name, CellId* out);
// A new scratch pad in the object's container, tied to the object as its comments (the
// scratch pad's -25 names the object, the object's -29 the scratch pad).
bool MakeCommentsScratchPad(CellId object, CellId* out);

}  // namespace korvel
