#include "plots/plot_display.h"

#include "platform/menu_handlers.h"

namespace korvel {

void ToggleSideBySideLines() { ReportUnavailableCommand(); }
void ToggleSideBySideIdentifyingText() { ReportUnavailableCommand(); }
void TogglePlotIdentifyingText() { ReportUnavailableCommand(); }
bool SideBySideLinesShown() { return false; }
bool SideBySideShowsIdentifyingText() { return false; }

}  // namespace korvel
