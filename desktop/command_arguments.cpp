#include "desktop/command_arguments.h"

#include "platform/menu_handlers.h"
#include "platform/shell_state.h"

namespace korvel {

void RunOnYAndXLists(ListsHandler /*handler*/) { ReportUnavailableCommand(); }
void RunOnPairs(PairHandler /*handler*/) { ReportUnavailableCommand(); }
void RunOnEach(EachHandler /*handler*/) { ReportUnavailableCommand(); }
void RunOnAll(AllHandler /*handler*/) { ReportUnavailableCommand(); }

void RunInSelectedWindows(PlainHandler handler) {
  if (!GetEventModifiers().xModifier) {
    handler();
    return;
  }
  ReportUnavailableCommand();
}

bool AreYAndXCountsEqual() { return false; }

}  // namespace korvel
