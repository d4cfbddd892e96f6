#include "desktop/window_objects.h"

#include "desktop/named_icons.h"
#include "store/block_content.h"
#include "store/property_table.h"

namespace korvel {

bool CreateObjectWindow(CellId object, uint16_t kind, std::span<const uint8_t> state) {
  // The new-window rectangle the name record is to remember belongs to the window manager;
  // until it exists the record keeps the empty rectangle.
  if (!MakeNamedIconObject(object, kind)) return false;
  if (state.empty()) return true;
  BlockId block = kNoBlock;
  if (!NewBlockFromBytes(state, static_cast<int32_t>(state.size()), &block)) return false;
  if (AddProperty(object, kWindowStateKey, block)) return true;
  FreeBlock(block);
  return false;
}

}  // namespace korvel
