/*
 * Picks the relation that a command's new objects belong to and redirects the new-object folder to
 * it. Each search first asks FindDestinationRelation and falls back on MakeNewRelation when a
 * document is open. The folder current until then is handed back before it is replaced, so the
 * caller's scope can restore it. With enough variables, a folder inside the relation becomes the
 * destination after that.
 */
#include "desktop/relation_finding_folders.h"

#include "desktop/folder_windows.h"
#include "foundation/string_lists.h"
#include "store/cell_constructors.h"
#include "store/document.h"
#include "store/id_lists.h"
#include "store/object_names.h"
#include "store/owned_value.h"
#include "store/role_slots.h"
#include "store/variable_relations.h"

namespace korvel {

namespace {

constexpr int16_t kDefaultNamesList = 11;
constexpr int16_t kDataNameItem = 6;
constexpr int16_t kFolderNamesList = 50;
constexpr int16_t kResultsNameItem = 7;  // "Results"
constexpr int32_t kResultsFolderVariableCount = 3;

// A new relation object named "Data" for the criteria, listed with the root folder's
// relations.
bool MakeDataRelation(const RelationCriteria& criteria, CellId* out) {
  CountedString name;
  CopyListString(&name, kDefaultNamesList, kDataNameItem);
  return MakeNewRelation(name, out, criteria.caseCount);
}

}  // namespace

bool MakeNewRelation(const CountedString& name, CellId* out, int32_t caseCount) {
  // OwnedValue keeps the half-made object until Release, so a false return from here on drops it.
  OwnedValue object;
  if (!NewObjectCell(object.out())) return false;
  if (!CreateFolderOfType(object.id(), kRelationTypeCode)) return false;
  int32_t count = caseCount;
  if (!AcceptCaseCount(object.id(), &count)) return false;
  NameNewObject(object.id(), name);
  PlaceNewObject(object.id());
  *out = object.Release();
  return true;
}

bool FindOrMakeRelationForCases(const RelationCriteria& criteria, CellId* previous,
                                CellId* found) {
  CellId folder = kNoCell;
  CellId relationObject = kNoCell;
  if (!FindDestinationRelation(criteria, &folder, &relationObject)) {
    if (!GetDocumentState().documentOpen || !MakeDataRelation(criteria, &relationObject)) {
      return false;
    }
    // A relation just made is its own folder, whereas a found one comes with the folder that
    // FindDestinationRelation chose.
    folder = relationObject;
  }
  *previous = GetFolderWindowState().newObjectFolder;
  SetNewObjectFolder(folder);
  if (found != nullptr) *found = relationObject;
  return true;
}

bool UseRelationForCases(const RelationCriteria& criteria, CellId* previous) {
  if (!FindOrMakeRelationForCases(criteria, previous)) return false;
  if (criteria.variableCount < kResultsFolderVariableCount) return true;
  // Filed as a new folder, the results folder goes into the relation, the destination now.
  CountedString name;
  CopyListString(&name, kFolderNamesList, kResultsNameItem);
  // Takes the folder that was current just before, the relation's. It is dropped, since *previous
  // already holds the folder to go back to.
  CellId relationFolder = kNoCell;
  return MakeResultsFolderCurrent(name, &relationFolder);
}

bool UseRelationForNewObjects(const CountedString& name, const RelationCriteria& criteria,
                              CellId* previous, CellId* relationObject) {
  CellId folder = kNoCell;
  CellId found = kNoCell;
  const bool existing = FindDestinationRelation(criteria, &folder, &found);
  if (!existing) {
    if (!GetDocumentState().documentOpen || !MakeNewRelation(name, &found, criteria.caseCount)) {
      return false;
    }
    folder = found;
  }
  *previous = GetFolderWindowState().newObjectFolder;
  SetNewObjectFolder(folder);
  *relationObject = found;
  // A relation made here already carries the name, so a folder of the same name is added just
  // inside a found one.
  if (!existing || criteria.variableCount < kResultsFolderVariableCount) return true;
  CellId relationFolder = kNoCell;
  return MakeResultsFolderCurrent(name, &relationFolder);
}

}  // namespace korvel
