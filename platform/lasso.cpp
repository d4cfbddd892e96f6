/*
 * Builds one region from the polygon's corner pairs and asks it about each case's point, so the
 * polygon is converted once however many cases there are. The four blocks are locked together
 * around the whole test.
 */
#include "platform/lasso.h"

#include <cstring>
#include <vector>

#include "foundation/error_state.h"
#include "os/region.h"
#include "store/block_op_support.h"
#include "store/block_store.h"

namespace korvel {

namespace {

constexpr int32_t kPairBytes = 4;
constexpr size_t kLeastPolygonPoints = 3;

// The index counts words, not bytes: index 3 reads bytes 6 and 7. Nothing is checked against the
// span's end, so callers keep the index in range.
int16_t WordAt(std::span<const uint8_t> bytes, size_t index) {
  int16_t value = 0;
  std::memcpy(&value, bytes.data() + 2 * index, sizeof value);
  return value;
}

}  // namespace

bool MarkCasesOutsideLasso(BlockId polygonBlock, BlockId flagBlock, int32_t /*reserved*/,
                           BlockId hBlock, BlockId vBlock, int32_t count) {
  if (HoldsBlock(polygonBlock) && BlockSize(polygonBlock) % kPairBytes != 0) {
    PostError(kInternalInconsistency);
    return false;
  }
  return WithLockedBlocks(
      {{polygonBlock, kRead, kPairBytes, 0},
       {flagBlock, kWrite, kByteSize, count},
       {hBlock, kRead, kWordSize, count},
       {vBlock, kRead, kWordSize, count}},
      [&](LockedData data) {
        const std::span<const uint8_t> polygon = data[0];
        uint8_t* flags = data[1].data();
        // A negative count becomes 0 here; cast straight to size_t it would turn into a huge
        // length.
        const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
        std::vector<os::RegionPoint> corners(polygon.size() / kPairBytes);
        for (size_t i = 0; i < corners.size(); ++i) {
          corners[i] = os::RegionPoint{WordAt(polygon, 2 * i), WordAt(polygon, 2 * i + 1)};
        }
        if (corners.size() < kLeastPolygonPoints) {
          if (n > 0) std::memset(flags, 1, n);
          return;
        }
        const os::Region inside = os::PolygonRegion(corners);
        for (size_t i = 0; i < n; ++i) {
          // The horizontal coordinate comes first, as in the corners above.
          if (!inside.Contains(WordAt(data[2], i), WordAt(data[3], i))) flags[i] = 1;
        }
      });
}

}  // namespace korvel
