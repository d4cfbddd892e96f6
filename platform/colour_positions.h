#pragma once
// The nearest colour of a list for outside pixels (a render read back, a pasted image, a
// Library bitmap): the first entry with exactly that colour, else the entry with the least
// sum of component distances, the first of equals. Answers are remembered, so an image of
// few colours costs a lookup per pixel.

#include <cstdint>
#include <span>
#include <vector>

namespace korvel {

class ColourPositions {
 public:
  // Colours as 0x00RRGGBB, at most 256; the list must outlive the matcher.
  explicit ColourPositions(std::span<const uint32_t> colours);
  uint8_t Of(uint32_t rgb) {
    const uint32_t key = (rgb & 0xFFFFFF) + 1;
    size_t slot = Hash(key) & mask_;
    while (slots_[slot] != 0) {
      if ((slots_[slot] >> 8) == key) return static_cast<uint8_t>(slots_[slot]);
      slot = (slot + 1) & mask_;
    }
    return Learn(key, slot);
  }

 private:
  static size_t Hash(uint32_t key) { return (key * 0x9E3779B1u) >> 8; }
  uint8_t Learn(uint32_t key, size_t slot);
  uint8_t Nearest(uint32_t rgb) const;
  void Grow();

  std::span<const uint32_t> colours_;
  // Each slot: the key (colour + 1, 0 for empty) above the answer's byte.
  std::vector<uint64_t> slots_;
  size_t mask_ = 0;
  size_t used_ = 0;
};

}  // namespace korvel
