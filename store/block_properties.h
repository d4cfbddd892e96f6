#pragma once
// Block properties: a property holding one block, read into and written from a buffer.

#include <cstdint>
#include <span>

#include "store/cell_space.h"
#include "store/property_keys.h"

namespace korvel {

// The first min(block size, maximum) bytes of the property's block; the count is 0 when the
// property is absent or the read fails.
bool ReadBlockProperty(CellId object, PropertyKey key, std::span<uint8_t> buffer,
                       int32_t maximum, int32_t* count);
bool ReadLongsProperty(CellId object, PropertyKey key, std::span<int32_t> buffer,
                       int32_t maximum, int32_t* count);
// A count above 0 becomes the property's block (resized and written, or made and added); a
// count of 0 or less, or a failed write, frees the block and removes the property.
bool WriteBlockProperty(CellId object, PropertyKey key, std::span<const uint8_t> bytes,
                        int32_t count);
// The count is first lowered past the trailing negative entries.
bool WriteLongsProperty(CellId object, PropertyKey key, std::span<const int32_t> entries,
                        int32_t* count);
// Frees the block held under the key and removes the property; false when absent.
bool FreeBlockProperty(CellId object, PropertyKey key);

}  // namespace korvel
