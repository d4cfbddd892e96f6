/*
 * Moves byte and long arrays between a caller's buffer and a block whose id is the value of a
 * property on an object cell. The long variants scale their counts by 4 and go through the byte
 * variants. A write of nothing, or one that cannot fill the block, goes on to the freeing
 * function, so the property does not keep naming stale data.
 */
#include "store/block_properties.h"

#include <algorithm>

#include "store/block_content.h"
#include "store/block_store.h"
#include "store/property_table.h"

namespace korvel {

bool ReadBlockProperty(CellId object, PropertyKey key, std::span<uint8_t> buffer,
                       int32_t maximum, int32_t* count) {
  *count = 0;
  int32_t block = kNoBlock;
  if (!IsObjectCell(object) || !GetProperty(object, key, &block) || !HoldsBlock(block)) {
    return false;
  }
  const int32_t bytes =
      std::min({BlockSize(block), maximum, static_cast<int32_t>(buffer.size())});
  if (bytes <= 0) return true;
  if (!ReadBlockBytes(buffer, block, 0, bytes)) return false;
  *count = bytes;
  return true;
}

bool ReadLongsProperty(CellId object, PropertyKey key, std::span<int32_t> buffer,
                       int32_t maximum, int32_t* count) {
  const std::span<uint8_t> bytes(reinterpret_cast<uint8_t*>(buffer.data()), buffer.size() * 4);
  // The limit is computed in 64 bits and clamped, since maximum * 4 can pass INT32_MAX.
  const bool read = ReadBlockProperty(
      object, key, bytes, static_cast<int32_t>(std::min<int64_t>(int64_t{maximum} * 4, INT32_MAX)),
      count);
  *count /= 4;
  return read;
}

bool WriteBlockProperty(CellId object, PropertyKey key, std::span<const uint8_t> bytes,
                        int32_t count) {
  if (!IsObjectCell(object)) return false;
  count = std::min(count, static_cast<int32_t>(bytes.size()));
  int32_t block = kNoBlock;
  const bool present = GetProperty(object, key, &block);
  if (count > 0) {
    if (present && HoldsBlock(block)) {
      if (SetBlockBytes(block, bytes, count)) return true;
    } else {
      BlockId made = kNoBlock;
      if (NewBlockFromBytes(bytes, count, &made)) {
        if (SetProperty(object, key, made)) return true;
        // No property names the new block yet, so unless it is freed here nothing can reach it
        // again.
        FreeBlock(made);
        return false;
      }
    }
  }
  FreeBlockProperty(object, key);
  return count <= 0;
}

bool WriteLongsProperty(CellId object, PropertyKey key, std::span<const int32_t> entries,
                        int32_t* count) {
  *count = std::min(*count, static_cast<int32_t>(entries.size()));
  while (*count > 0 && entries[static_cast<size_t>(*count - 1)] < 0) --*count;
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(entries.data()),
                                       entries.size() * 4);
  // With a count of 4, entries 5, 9, -1, -1 are written as 2 longs, 8 bytes; entries that are all
  // negative give 0 and remove the property.
  return WriteBlockProperty(object, key, bytes, *count * 4);
}

bool FreeBlockProperty(CellId object, PropertyKey key) {
  int32_t block = kNoBlock;
  if (!IsObjectCell(object) || !GetProperty(object, key, &block)) return false;
  RemoveProperty(object, key);
  FreeBlockIfAny(block);
  return true;
}

}  // namespace korvel
