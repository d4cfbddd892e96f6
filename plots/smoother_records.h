#pragma once
// The record visitors of the smoothers' working records (layouts 5, 6 and 7).

namespace korvel {

// Two plain 32-bit values, a block, four cells, two blocks, then plain numbers.
void SmootherRecordVisitor5();
// A plain 32-bit value, three cells, a block.
void SmootherRecordVisitor6();
// Eight plain bytes, a plain 32-bit value, three blocks.
void SmootherRecordVisitor7();

}  // namespace korvel
