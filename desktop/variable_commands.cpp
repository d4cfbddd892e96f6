#include "desktop/variable_commands.h"

#include "desktop/desktop_roles.h"
#include "desktop/folder_windows.h"
#include "desktop/relation_finding_folders.h"
#include "desktop/variable_objects.h"
#include "desktop/variable_relations.h"
#include "foundation/counted_strings.h"
#include "foundation/string_lists.h"
#include "lang/formula_names.h"
#include "platform/shell_dialogs.h"
#include "store/cell_constructors.h"
#include "store/object_names.h"
#include "store/relation_finding.h"
#include "store/role_slots.h"

namespace korvel {

namespace {

constexpr int16_t kDefaultNamesList = 4;
constexpr int16_t kVariableNameItem = 14;  // "Var"
constexpr int16_t kVariableKindWord = 4;   // "variable"
constexpr int32_t kActionVariableTypeCode = 36;

bool AskVariableName(CountedString* name) {
  CountedString base;
  CopyListString(&base, kDefaultNamesList, kVariableNameItem);
  CopyCountedString(name, base);
  const CellId folder = GetNewObjectFolder();
  int32_t counter = -1;
  if (IsObjectCell(folder)) UniqueNumberedName(folder, base, &counter, name);
  return AskNameForNewObject(kVariableKindWord, name);
}

}  // namespace

void NewBlankVariable() {
  CountedString name;
  if (!AskVariableName(&name)) return;
  RelationCriteria criteria;
  NewObjectFolderScope destination;
  CellId previous = kNoCell;
  CellId relationObject = kNoCell;
  if (!FindOrMakeRelationForCases(criteria, &previous, &relationObject)) return;
  // FIXME: the Return key's action and the relation's first selected case are the variable
  // windows' (insert a row in an empty relation, else replace the next from case 0).
  CellId variable = kNoCell;
  if (NewMemberVariable(relationObject, kNoCell, name, &variable)) {
    PlaceAndQueueNewObject(variable);
  }
}

bool NewActionVariable(CellId* out) {
  *out = kNoCell;
  CountedString name;
  if (!AskVariableName(&name)) return false;
  CellId variable = kNoCell;
  if (!NewObjectCell(&variable) || !CreateVariableWindow(variable, kActionVariableTypeCode)) {
    return false;
  }
  NameNewObject(variable, name);
  PlaceInRoleFolder(kResultsFolderRole, variable);
  SelectOnlyIcon(variable);
  *out = variable;
  return true;
}

void NewActionVariableCommand() {
  CellId variable = kNoCell;
  NewActionVariable(&variable);
}

}  // namespace korvel
