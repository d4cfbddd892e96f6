#pragma once
// Typed readers and writers over the current object's cell slots (-156). Every reader
// computes a missing slot of an analysis object as GetCellSlot does, and answers false
// when the slot's cell is not of the form it reads.

#include <cstdint>

#include "foundation/counted_strings.h"
#include "store/cell_space.h"
#include "store/text_vectors.h"

namespace korvel {

// The element type and block of a typed vector.
bool GetSlotVector(int32_t slot, ElementType* type, BlockId* block);
// The case-index block of a case mapping or a long vector.
bool GetSlotCaseIndexBlock(int32_t slot, BlockId* block);
// Element k of the slot's vector.
bool ReadSlotLong(int32_t slot, int32_t k, int32_t* out);
bool ReadSlotDouble(int32_t slot, int32_t k, double* out);
bool GetSlotTextVector(int32_t slot, TextVector* out);
bool GetSlotTextItem(int32_t slot, int32_t k, CountedString* out);
// The slot's cell, retained, becomes the result slot.
bool PutSlotResult(int32_t slot);

// A new number cell stored in the slot.
bool SetNumberSlot(int32_t slot, const double* value);
bool SetExtraNumberSlot(int32_t slot, const double* value);
// A new vector of count longs or doubles stored in the slot; its block is handed back for
// filling.
bool NewLongVectorInSlot(int32_t slot, int32_t count, BlockId* block);
bool NewDoubleVectorInSlot(int32_t slot, int32_t count, BlockId* block);

}  // namespace korvel
