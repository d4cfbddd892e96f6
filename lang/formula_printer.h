#pragma once
// The formula printer: an expression tree back into formula text that compiles to the same
// tree, and the short names of objects built from formulas. Parentheses come from the
// operator precedences; names are always quoted, and a quote inside a name or a text is
// doubled; numbers are written with the fewest digits that read back to the same double.
// Printing nests as deeply as the tree, one level of the program's nesting bound each, so a
// tree nested past reason fails with 708 and gives no text.

#include <cstdint>

#include "foundation/counted_strings.h"
#include "store/block_store.h"
#include "store/cell_space.h"

namespace korvel {

// Appends the text of any node to the output buffer; false when printing failed.
bool PrintNode(CellId node, int32_t parentPrecedence);
void PrintCallNode(int32_t function, CellId node, int32_t parentPrecedence);
// The node's text in a new block; false, with no block, when printing failed.
bool PrintExpressionToBlock(CellId node, BlockId* out);
// The shortest text that reads back as the number, with the decimal separator and no
// grouping; the infinity sign and the bullet for the non-finite.
void ConstantNumberText(double value, CountedString* out);

// The short name of a call node of the function.
void NodeShortName(int32_t function, CellId node, CountedString* out);
// Call nodes by their function, window and icon objects by their short name, anything else
// the empty text.
void ShortNameOfNode(CellId node, CountedString* out);

}  // namespace korvel
