#include "desktop/companion_icons.h"

#include <span>

#include "desktop/folder_windows.h"
#include "desktop/icon_selection.h"
#include "desktop/trash.h"
#include "store/cell_constructors.h"
#include "store/object_names.h"
#include "store/object_pairs.h"
#include "store/property_table.h"

namespace korvel {

namespace {

constexpr uint16_t kVariableKind = 25;
constexpr PropertyKey kCompanionKey = -32;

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

bool GetCompanionVariable(CellId object, CellId* out) {
  int32_t icon = kNoCell;
  if (GetProperty(object, kCompanionKey, &icon) && IsObjectCell(icon)) {
    *out = icon;
    return true;
  }
  return MakeCompanionIcon(object, out);
}

bool MakeCompanionVariable(CellId object, CellId* out) {
  if (!MakeCompanionIcon(object, out)) return false;
  SetMainView(object, *out);
  return true;
}

bool GiveCompanionVariable(CellId object) {
  CellId icon = kNoCell;
  return MakeCompanionVariable(object, &icon);
}

}  // namespace korvel
