#pragma once
// The edits of the front text record that its creators need: the selection, deleting it, and
// inserting bytes in its place. Every change of the text is one replace step: the selected
// bytes give way to the new ones and the caret follows them; the lines are rebuilt and the
// visible rect is marked for redraw even when the text could not be changed.

#include <cstdint>
#include <span>

#include "foundation/counted_strings.h"
#include "foundation/handles.h"
#include "store/block_table.h"

namespace korvel {

// 0 and 0 without a front record.
void GetFrontTextSelection(int32_t* start, int32_t* end);
// The start raised to 0, the end lowered to the length; a caret when they are equal.
void SetFrontTextSelection(int32_t start, int32_t end);
// The selection's line from its start to the next line's start, its final return included;
// a range is left alone.
void SelectFrontTextCaretLine();
// The caret at the end of the selection end's line, before its return.
void MoveFrontTextCaretToLineEnd();
// The blanks that begin the selection start's line.
int32_t FrontTextCaretLineIndent();
void SelectAllFrontText();
// The replace step; a text that would reach 32768 bytes stays as it was, as after a failed
// splice.
void InsertBytesIntoText(std::span<const uint8_t> bytes);
void InsertCharIntoText(uint8_t byte);
void InsertCountedIntoFrontText(const CountedString& text);
// Deletes the selection, then inserts the block's bytes.
void InsertBlockIntoFrontText(BlockId block);
void DeleteFrontTextSelection();
void ReplaceFrontTextSelection(const CountedString& text);
void ReplaceAllFrontText(const CountedString& text);
// Whether replacing the selection by n bytes keeps the text below the limit.
bool FrontTextFitsInsertion(int32_t n, int32_t limit);

// The handle resized to the selection and given its bytes; untouched when the resize fails.
void CopyFrontTextSelectionTo(MemHandle handle);
// The saved text of a window's Undo: the selection copied into it, and exchanged with it (the
// inserted bytes selected after). A swap that cannot make its copy changes nothing.
void SaveFrontTextSelection();
void SwapFrontTextSelectionWithSaved();

// The text cut at 255 bytes, and a new block holding all of it.
void FrontTextAsCountedString(CountedString* out);
bool CopyFrontTextToBlock(BlockId* out);

}  // namespace korvel
