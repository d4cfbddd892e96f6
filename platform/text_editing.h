#pragma once
// The edits of the front text record that its creators need: the selection, deleting it, and
// inserting bytes in its place. Every change of the text is one replace step: the selected
// bytes give way to the new ones and the caret follows them; the lines are rebuilt and the
// visible rect is marked for redraw even when the text could not be changed.

#include <cstdint>
#include <span>

#include "foundation/counted_strings.h"
#include "store/block_table.h"

namespace korvel {

// 0 and 0 without a front record.
void GetFrontTextSelection(int32_t* start, int32_t* end);
// The start raised to 0, the end lowered to the length; a caret when they are equal.
void SetFrontTextSelection(int32_t start, int32_t end);
// The replace step; a text that would reach 32768 bytes stays as it was.
void InsertBytesIntoText(std::span<const uint8_t> bytes);
void InsertCharIntoText(uint8_t byte);
void InsertCountedIntoFrontText(const CountedString& text);
// Deletes the selection, then inserts the block's bytes.
void InsertBlockIntoFrontText(BlockId block);
void DeleteFrontTextSelection();

}  // namespace korvel
