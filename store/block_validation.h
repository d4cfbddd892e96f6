#pragma once
// The block side of Clean Datafile's check: the block table and the two file maps are
// validated and repaired in place. Every repair marks the document damaged; what cannot
// be repaired marks it not repaired as well. The validator never fails.

#include <cstdint>

#include "foundation/handles.h"
#include "store/block_table.h"

namespace korvel {

// The labels name the field under test, for diagnostics; they are not shown.
void ClampNegativeToZero(const char* label, int32_t* value);
void ClampNegativeToZero(const char* label, int64_t* value);
// A handle whose size differs is resized: damaged on success, not repaired on failure.
void FitHandleSize(MemHandle* variable, int64_t expectedSize);
void FitHandleToCount(MemHandle* variable, const int32_t* count, const char* label,
                      int16_t elementSize);
void FitHandleToShiftedCount(MemHandle* variable, const int32_t* count, const char* label,
                             int32_t shift);

// First pass: the counts and the sizes of the arrays.
void CheckBlockTableSizes();
// Second pass: regions, ids, counters and the free list. Stops when the user cancels.
void CheckBlockStore();
// An id that is not -1 and names no block (CheckBlockId posts 712) becomes -1.
void CheckBlockIdField(BlockId* id);

}  // namespace korvel
