#include "desktop/icon_selection.h"

#include "store/block_content.h"

namespace korvel {

int32_t CountSelectedIcons() { return 0; }

bool SelectedIconObjects(BlockId* out) { return NewBlockOfLongs(CountSelectedIcons(), out); }

}  // namespace korvel
