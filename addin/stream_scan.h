#pragma once
// The add-in's own reading of an interchange file it is asked to merge into: every byte
// checked against the stream's syntax within the file's bounds, nesting capped, and the ids
// that objects and references use gathered.

#include <cstdint>
#include <span>
#include <vector>

namespace tolvex {

// Deeper nesting than this refuses the stream; a send nests three deep.
inline constexpr int32_t kScanDepthLimit = 64;

struct StreamScan {
  // Non-negative ids of objects and references, sorted, each once.
  std::vector<uint32_t> ids;
};

// True when the bytes are one whole stream with no checksum whose last top-level object ends
// its last property, an object list, with the stream's final 0x2D 0x07 0x01: where a merged
// group goes.
bool ScanInterchangeStream(std::span<const uint8_t> bytes, StreamScan* scan);

// The smallest id above 0 that none of the sorted ids is.
int32_t SmallestFreeId(std::span<const uint32_t> ids);

}  // namespace tolvex
