#pragma once
// An open text window: its text record and vertical scroll bar made from the state block and
// given back to it, drawing, resizing, scrolling, activation, and the commit that turns the
// record's text into the window's text cell. Each acts on the current window.

#include <cstdint>

#include "foundation/pixel_geometry.h"
#include "store/block_table.h"
#include "store/cell_space.h"

namespace korvel {

// The visible rect of the text and the vertical bar's rect (empty without a bar), from a
// window's local rect.
void TextWindowRects(const PixelRect& local, bool scrollBar, PixelRect* visible,
                     PixelRect* bar);
// Kinds 13, 14, 15, 17 and 28.
bool IsTextWindowKind(uint16_t kind);

bool OpenTextWindow();
void CloseTextWindow();
void OpenCloseTextWindow(uint8_t* open);
void ActivateTextWindow();
void DeactivateTextWindow();
void DrawTextWindow();
void ResizeTextWindow(const PixelRect& localRect);

// The record's selection into the state block, and its text, when the record holds newer
// text, into a new text cell. False, with the error posted and the record and its text kept,
// when the block or the cell cannot be made.
bool CommitTextWindow();
// Every open text window's commit, before the stored objects are written or walked.
void CommitOpenTextWindows();

// The current window's record, the text cell replaced by the cell's text: in an open window
// the text is selected and replaced when it stays below the limit (else the old text stays,
// selected); in a closed one the cell (retained) becomes the text cell.
void SetTextWindowText(CellId stringCell);
void SetObjectWindowText(CellId object, CellId stringCell);
void SetTextWindowTextFromBlock(BlockId block);
void ShowFailedToCalculate();
// Kinds 14 and 15: the printed formula of the computed object, or "{Failed to calculate}".
void RecomputeFormulaWindow();
void FormulaWindowDataChanged(CellId object);

// The bar follows the text's scroll range; past the range the text scrolls back to its end.
void UpdateTextScrollBar();
void ScrollTextWindow(bool forward, bool page);
void ScrollTextWindowToBarValue(bool vertical);
void SetTextWindowScroll(int32_t position);
// Task level 15 for the current text window: scrolled to the caret, the bar following.
void TextWindowCaretStep();
void PostTextCaretTask();

}  // namespace korvel
