#pragma once
// The free text of a layout's text items: the one text field (the layout window's front text
// record, edit state 4, sharing the text windows' undo range), opened over an item or near
// the view's top-left for new text, the keys and edit commands typed into it, and closing it,
// which makes its text and rendered picture into the item. Each acts on the current window.

#include <cstdint>

#include "desktop/layout_records.h"
#include "store/block_table.h"

namespace korvel {

inline constexpr int16_t kLayoutEditState = 4;

// A field for new text: empty, the caret at 0, 28 below and 12 right of the content's
// top-left. The edited item stays -1.
bool StartNewLayoutText();
// A field over the item's view rectangle with its text and stored selection; the item is
// deselected. False for another kind, an unreadable record, or a text of 32000 bytes or more
// (which keeps its picture).
bool OpenItemText(LayoutState& state, int32_t index);
// The item's picture rendered again from its text in its width, each line placed by its
// justification; nothing while a field is open.
void RerenderItemText(LayoutState& state, int32_t index);
// For a text item: the record's text and reserved blocks freed, the new ones and the
// justification stored.
bool StoreItemText(const LayoutState& state, int32_t index, BlockId text, BlockId reserved,
                   int16_t justification);
// Closes the field: an emptied item is deleted; otherwise the text and its picture become
// the edited item's, or a new selected text item at the field's place. False, the field open
// with its text and the out-of-memory error posted, when the picture, the text copy or the
// item cannot be made; true with no field.
bool EndLayoutTextEditing();
// Every open layout ends its text editing (before its document's objects are walked).
void EndTextEditingInOpenLayouts();

// The steps of an edit in the field: the document marked changed, the layout made the edited
// window in edit state 4, the run of edits noted (false when replacing the selection by n
// bytes would reach 32000); the line count before. After it, the field grows down to show
// every line.
bool PrepareLayoutTextEdit(int32_t n, int32_t* lineCount);
void AfterLayoutTextEdit(int32_t lineCountBefore);
void DeleteLayoutText();
// A key typed into the open field.
void LayoutTextKey(uint8_t key);
// The Edit menu's item on the open field: 1 Undo, 3 Cut, 4 Copy, 5 Paste, 6 Clear, 7 Select
// All.
void LayoutFieldEditCommand(int16_t item);
// A new field holding the clipboard's text, left empty when the text would reach 32000 bytes.
void PasteTextIntoLayout();
// The cursor over the layout: the text cursor over the edited item, else the arrow.
void EditedItemCursor(PixelPoint point);

}  // namespace korvel
