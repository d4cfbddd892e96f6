#pragma once
// The items that open the corner popup of every computed window: its update items, its
// automatic update and the window's frame items; a kind appends its own after them.

namespace korvel {

void AddCommonCornerItems();

}  // namespace korvel
