#pragma once
// Everything the object store's tables hold, byte for byte, for tests and fuzz targets that
// check that a step changed nothing, or that a saved file reopens to what was saved.

#include <cstdint>
#include <span>
#include <vector>

namespace korvel {

// The tables with their counts and free heads, and the contents of every block id.
struct StoreImageForTest {
  std::vector<uint8_t> cells, entries, links, names, nameCharacters, nameEnds;
  std::vector<int32_t> heads;
  std::vector<std::vector<uint8_t>> blocks;
  bool operator==(const StoreImageForTest&) const = default;
};
StoreImageForTest ImageOfStoreForTest();
// What a saved file gives back when it is reopened: the image without the block-id capacity
// and the free block ids, which the reopen takes afresh from the blocks the map names.
StoreImageForTest HeldPartOf(StoreImageForTest image);

template <typename Record>
std::vector<uint8_t> RecordBytesForTest(std::span<Record> records) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(records.data());
  return {bytes, bytes + records.size_bytes()};
}

}  // namespace korvel
