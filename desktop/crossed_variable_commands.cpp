/*
 * Builds a crossed object over its own copy of the caller's variable list, files it and publishes
 * result variables for its leading arguments; the popup command repeats only that last step on the
 * current window's object.
 */
#include "desktop/crossed_variable_commands.h"

#include <algorithm>
#include <cstdint>

#include "desktop/desktop_roles.h"
#include "desktop/folder_windows.h"
#include "desktop/result_variable_filing.h"
#include "lang/crossed_variables.h"
#include "store/block_content.h"
#include "store/current_window.h"
#include "store/id_lists.h"
#include "store/object_types.h"
#include "store/property_keys.h"

namespace korvel {

void CrossCommand(BlockId variables, CellId selector) {
  BlockId list = kNoBlock;
  if (!DuplicateBlock(variables, &list)) return;
  CellId object = kNoCell;
  if (!NewObjectWithList(kCrossedVariableCode, list, selector, &object)) return;
  PlaceNewObject(object);
  PublishLevelVariables(object);
  SelectOnlyIcon(object);
}

void PublishLevelVariables(CellId object) {
  // Capped by the list's own length: two arguments publish items 0 and 1, an empty list none. Each
  // position is turned into the result code that the variable is found by.
  const int32_t count = std::min(
      static_cast<int32_t>(IdsInProperty(object, kFirstListKey).size()), kLevelVariableCount);
  for (int32_t item = 0; item < count; ++item) {
    CellId variable = kNoCell;
    GetResultVariableAndPlace(static_cast<uint16_t>(CrossResultItemToCode(item)), object,
                              &variable);
  }
}

void DropLabelsCommand() {
  const CellId object = GetCurrentWindow();
  if (IsCrossedObject(object)) PublishLevelVariables(object);
}

}  // namespace korvel
