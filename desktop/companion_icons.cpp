#include "desktop/companion_icons.h"

#include <span>

#include "desktop/folder_windows.h"
#include "desktop/trash.h"
#include "store/cell_constructors.h"
#include "store/object_names.h"
#include "store/object_naming.h"
#include "store/object_pairs.h"

namespace korvel {

namespace {

constexpr uint16_t kVariableKind = 25;

}  // namespace

bool MakeCompanionIcon(CellId object, CellId* out) {
  if (!IsObjectCell(object)) return false;
  CellId icon = kNoCell;
  if (!NewObjectCell(&icon)) return false;
  if (!CreateObjectWindow(icon, kVariableKind, std::span<const uint8_t>())) {
    RemoveFromDiscardQueue(icon);
    ReleaseCell(icon);
    return false;
  }
  CountedString name;
  ObjectNameText(object, &name);
  NameNewObject(icon, name);
  LinkPair31(object, icon);
  *out = icon;
  return true;
}

}  // namespace korvel
