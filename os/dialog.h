#pragma once
// Common dialogs of the system (file choosers, print) and their error reporting.

#include <cstdint>

namespace korvel::os {

// The extended error of the last common dialog: 0 when the user cancelled it, 4104 when
// there is no default printer.
uint32_t CommonDialogError();

}  // namespace korvel::os
