/*
 * Builds a variable icon that stands in for an object and finds it again later. The finder looks
 * under the object's companion property, which the pair link made during building fills in. The
 * variants that also set the main view make a new icon on each call, without looking for an
 * earlier one.
 */
#include "desktop/companion_icons.h"

#include "desktop/folder_windows.h"
#include "desktop/icon_selection.h"
#include "desktop/trash.h"
#include "desktop/variable_objects.h"
#include "store/block_content.h"
#include "store/property_keys.h"
#include "store/window_update.h"
#include "store/cell_constructors.h"
#include "store/object_names.h"
#include "store/object_pairs.h"
#include "store/property_table.h"

namespace korvel {

namespace {

constexpr int32_t kNumbersViewTypeCode = 3;
constexpr PropertyKey kCompanionKey = -32;

}  // namespace

bool MakeCompanionIcon(CellId object, CellId* out) {
  if (!IsObjectCell(object)) return false;
  CellId icon = kNoCell;
  if (!NewObjectCell(&icon)) return false;
  if (!CreateVariableWindow(icon, kNumbersViewTypeCode)) {
    // The new cell leaves the discard queue before it is released, so that the queue does not keep
    // the id of a freed cell.
    RemoveFromDiscardQueue(icon);
    ReleaseCell(icon);
    return false;
  }
  // It computes its text when first shown.
  BlockId state = kNoBlock;
  if (GetProperty(icon, kWindowStateKey, &state)) {
    WriteBlockByte(state, kUpdateStateOffset, kWindowUpdateRequested);
  }
  CountedString name;
  ObjectNameText(object, &name);
  NameNewObject(icon, name);
  LinkPair31(object, icon);
  MoveObjectToFolder(icon, object);
  *out = icon;
  return true;
}

bool GetCompanionVariable(CellId object, CellId* out) {
  int32_t icon = kNoCell;
  // A stored id counts only while it still names an object; otherwise a fresh icon is made.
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
