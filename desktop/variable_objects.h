#pragma once
// Variable objects (window kind 25): member variables of a relation (type code 3) and action
// variables (36). The kind's 28-byte state block keeps three owned cells: the current text,
// the text before a change and the holder of the values before it.

#include <cstdint>

#include "store/cell_space.h"

namespace korvel {

inline constexpr uint16_t kVariableKind = 25;
inline constexpr int32_t kVariableStateBytes = 28;

// The window kind's creator: the kind-25 state block with update state 0 and no cells.
bool CreateVariableWindow(CellId object, int32_t typeCode);
// The value (retained) becomes the variable's data (-96), once its relation object accepted
// the value's length as its case count; false, and nothing kept, when it does not.
bool SetVariableData(CellId variable, CellId value);
// The record walker's visitor of the kind's state block.
void VariableStateVisitor();

}  // namespace korvel
