#include "desktop/icon_windows.h"

namespace korvel {

// FIXME: the drops are not built on this branch; a dropped selection stays where it is.
void DropSelectionOnIcon(CellId) {}

}  // namespace korvel
