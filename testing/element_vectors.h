#pragma once
// The element vectors that the block operations' tests write into blocks and read back.

#include <cstdint>
#include <limits>
#include <vector>

namespace korvel::fixtures {

using Bytes = std::vector<uint8_t>;
using Signs = std::vector<int8_t>;
using Words = std::vector<int16_t>;
using StateWords = std::vector<uint16_t>;
using Longs = std::vector<int32_t>;
using Doubles = std::vector<double>;

inline constexpr int32_t kMinLong = std::numeric_limits<int32_t>::min();
inline constexpr int32_t kMaxLong = std::numeric_limits<int32_t>::max();

}  // namespace korvel::fixtures
