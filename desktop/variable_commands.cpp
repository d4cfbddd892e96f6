/*
 * Asks for a name, makes a variable object, then places and selects it. A blank variable joins the
 * relation that new cases go into, and the same step decides whether Return in its window will
 * insert cases or replace them. An action variable joins no relation and goes straight to the
 * results folder. Variables made from a vector of doubles share a flag with their caller, so a run
 * of them ends up selected together. In each path the name is asked first, so a cancelled dialog
 * leaves no object behind.
 */
#include "desktop/variable_commands.h"

#include "desktop/desktop_roles.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_selection.h"
#include "desktop/relation_finding_folders.h"
#include "desktop/variable_objects.h"
#include "desktop/variable_relations.h"
#include "desktop/variable_window_state.h"
#include "foundation/counted_strings.h"
#include "foundation/string_lists.h"
#include "lang/formula_names.h"
#include "platform/shell_dialogs.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/object_names.h"
#include "store/relation_case_records.h"
#include "store/relation_finding.h"
#include "store/role_slots.h"

namespace korvel {

namespace {

constexpr int16_t kDefaultNamesList = 4;
constexpr int16_t kVariableNameItem = 14;  // "Var"
constexpr int16_t kVariableKindWord = 4;   // "variable"
constexpr int32_t kActionVariableTypeCode = 36;

// The proposal is made unique within the folder that new objects go to; when that is no object
// cell, the plain list string is proposed. False means the dialog was not accepted, and callers
// must then make nothing.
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
  // Stays alive to the end of the function, so finding the relation and placing the variable both
  // happen within it.
  NewObjectFolderScope destination;
  CellId previous = kNoCell;
  CellId relationObject = kNoCell;
  if (!FindOrMakeRelationForCases(criteria, &previous, &relationObject)) return;
  // Typing into an empty relation inserts rows; else it replaces them from case 0 on.
  CellId relation = kNoCell;
  RelationCaseRecord record;
  int32_t count = 0;
  if (RelationCellOf(relationObject, &relation) &&
      ReadRelationCaseRecord(relation, &count, &record) && count > 0) {
    SetReturnKeyAction(ReturnKeyAction::ReplaceNextRow);
    // Marks exactly the first case, the range from 0 up to but not including 1, and scrolls it
    // into view, so that replacing starts at the top.
    record.firstVisibleCase = 0;
    record.selectionStart = 0;
    record.selectionEnd = 1;
    WriteRelationCaseRecord(relation, record);
  } else {
    SetReturnKeyAction(ReturnKeyAction::InsertRow);
  }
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

// Takes over the block whatever the outcome, so the caller must not free it afterwards.
bool MakeNamedVariableFromVector(CellId relationObject, BlockId doubles, CountedString* name,
                                 int16_t list, int16_t promptItem, int16_t secondPromptItem,
                                 bool* firstMade, bool* cancelled) {
  *cancelled = true;
  if (!AskForText(list, promptItem, secondPromptItem, name)) {
    FreeBlockIfAny(doubles);
    return false;
  }
  CellId variable = kNoCell;
  // The block already belongs to the callee here, so a failure must not free it a second time. The
  // cancelled flag is still set at this point, so callers see a failure as a cancel.
  if (!MakeVariableFromVector(relationObject, doubles, *name, &variable)) return false;
  if (*firstMade) {
    SelectOnlyIcon(variable);
    *firstMade = false;
  } else {
    SelectIconAsX(variable);
  }
  *cancelled = false;
  return true;
}

// The menu form: it has no caller to report to, so both the result and the new id are dropped.
void NewActionVariableCommand() {
  CellId variable = kNoCell;
  NewActionVariable(&variable);
}

}  // namespace korvel
