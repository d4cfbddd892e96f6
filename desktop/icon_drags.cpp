#include "desktop/icon_drags.h"

namespace korvel {

// Until the drag loop and the drops exist, a press on an icon only selects it.
void DragSelectedIcons(CellId, const PixelPoint&) {}
void DesktopDragPhase(const PixelPoint&) {}
void FolderDragPhase(const PixelPoint&) {}

}  // namespace korvel
