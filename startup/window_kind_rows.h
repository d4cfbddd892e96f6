#pragma once
// The rows of the window manager's tables by window kind (platform/window_operations.h):
// which kind's owner answers which operation.

namespace korvel {

// Fills every row whose owner is built; the others keep the table's default.
void FillWindowKindRows();

}  // namespace korvel
