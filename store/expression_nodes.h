#pragma once
// Builders of expression nodes: built-in call cells (kind 50) whose operands are linked as
// references (-36, -37, -64, and the selector -20), and constant nodes, alias cells
// (kind 56) standing for a value cell. The New builders hand the node back; the Put
// builders leave it in the result slot. A builder that fails leaves nothing behind.

#include <cstdint>

#include "foundation/counted_strings.h"
#include "store/cell_space.h"

namespace korvel {

bool NewNodeWithArgument(uint16_t function, CellId argument, CellId* out);
bool NewNodeWithArgumentAndSelector(uint16_t function, CellId argument, CellId selector,
                                    CellId* out);
bool NewNodeWithTwoArguments(uint16_t function, CellId first, CellId second, CellId* out);
bool NewNodeWithThreeArguments(uint16_t function, CellId first, CellId second, CellId third,
                               CellId* out);
bool PutCallNode(uint16_t function, CellId argument);
bool PutResultNode(uint16_t function, CellId argument, CellId selector);
bool PutNodeWithTwoArguments(uint16_t function, CellId first, CellId second);
bool PutNodeWithThreeArguments(uint16_t function, CellId first, CellId second, CellId third);

// The value cell wrapped in an alias node, which holds the only reference to it.
bool PutNumberConstant(const double* value);
bool PutBooleanConstant(uint8_t value);
bool PutStringConstant(const CountedString& text);
bool NewNumberConstantNode(const double* value, CellId* out);
bool NewStringConstantNode(const CountedString& text, CellId* out);

}  // namespace korvel
