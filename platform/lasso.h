#pragma once
// The plots' lasso test: which cases lie outside a polygon drawn by the user.

#include <cstdint>

#include "store/block_table.h"

namespace korvel {

// The polygon block holds (h, v) pairs of 16-bit window coordinates. Each of the count
// cases whose point (hs[i], vs[i]) lies outside the polygon (filled even-odd) gets flag
// byte 1; the flags of cases inside are left as they are. A polygon of fewer than 3 points
// flags every case. False, changing nothing, when a block cannot be locked, the polygon
// block holds no whole number of pairs or another block fewer than count elements (712).
bool MarkCasesOutsideLasso(BlockId polygonBlock, BlockId flagBlock, int32_t reserved,
                           BlockId hBlock, BlockId vBlock, int32_t count);

}  // namespace korvel
