#include "desktop/locate_commands.h"

#include "desktop/desktop_roles.h"
#include "desktop/icon_selection.h"

namespace korvel {

void LocateUsersCommand() {
  ApplyToEachSelectedAfterDeselect(WalkUsersOf);
  LocateSelectedIcons();
}

void LocateArgumentsCommand() {
  ApplyToEachSelectedAfterDeselect(WalkArgumentsOf);
  LocateSelectedIcons();
}

void SelectLocatedIcon(CellId object, LocateMode mode) {
  switch (mode) {
    case LocateMode::SelectAsY: SelectIconAsY(object); break;
    case LocateMode::SelectAsX: SelectIconAsX(object); break;
    case LocateMode::MakeSelector:
      AssignSelectorRole(object);
      SelectIconAsX(object);
      break;
  }
}

}  // namespace korvel
