#include "desktop/substitute_commands.h"

#include "desktop/command_arguments.h"
#include "desktop/user_redirection.h"
#include "lang/formula_names.h"
#include "platform/event_pump.h"
#include "platform/message_boxes.h"
#include "store/change_propagation.h"

namespace korvel {

namespace {

constexpr int kMessageList = 32;
constexpr int kYUsesXItem = 19;

}  // namespace

void SubstituteInPair(CellId y, CellId x, CellId /*selector*/) {
  if (y == x || ObjectUsesObject(y, x)) {
    ShowStopMessage(ListedText(kMessageList, kYUsesXItem));
    return;
  }
  // Whatever was computed from x is computed afresh from y.
  PropagateAllChanges(x);
  RedirectUsers(y, x);
}

void SubstituteYForXCommand() {
  BusyScope busy;
  RunOnPairs(SubstituteInPair);
}

}  // namespace korvel
