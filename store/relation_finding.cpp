#include "store/relation_finding.h"

#include <string_view>
#include <vector>

#include "desktop/folder_windows.h"
#include "desktop/variable_relations.h"
#include "foundation/string_lists.h"
#include "store/front_window.h"
#include "store/object_names.h"
#include "store/owned_value.h"
#include "platform/message_boxes.h"
#include "store/argument_relations.h"
#include "store/block_content.h"
#include "store/block_views.h"
#include "store/callback_context.h"
#include "store/cell_constructors.h"
#include "store/change_propagation.h"
#include "store/document.h"
#include "store/id_lists.h"
#include "store/object_accessors.h"
#include "store/object_names.h"
#include "store/object_values.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "store/text_vector_builders.h"

namespace korvel {

namespace {

constexpr PropertyKey kStoredRelationKey = -46;
constexpr PropertyKey kRelationVariablesKey = -61;
constexpr PropertyKey kVariableRelationKey = -62;
constexpr PropertyKey kFrontDataKey = -63;
constexpr PropertyKey kRootRelationsKey = -75;
constexpr uint16_t kVariableKind = 25;
constexpr uint16_t kXYPlotKind = 22;
// The two links of an XY plot whose objects stand for its relation's variables.
constexpr PropertyKey kPlotLinkKey = -21;
constexpr PropertyKey kPlotWindowsLinkKey = -150;
constexpr int kNotEditableVariableItem = 10;
constexpr int16_t kDefaultNamesList = 11;
constexpr int16_t kDataNameItem = 6;
constexpr int16_t kWordsList = 70;
constexpr int16_t kVariablesItem = 12;
// The state block of a folder: its kind and rectangle.

RelationFindingState state;

uint16_t KindOf(CellId object) {
  return IsLiveCell(object) && GetCellKind(object) == CellKind::KindIconObject
             ? GetCellSubtype(object)
             : uint16_t{0};
}

// More steps than there are cells can only go round a loop.
int32_t ChainBound() { return GetCellSpaceState().cellCount; }

std::vector<int32_t> RootRelations() {
  CellId root = kNoCell;
  if (!GetRoleObject(kRootFolderRole, &root)) return {};
  return IdsInProperty(root, kRootRelationsKey);
}

bool RelationCellOf(CellId relationObject, CellId* out) {
  int32_t relation = kNoCell;
  if (!IsObjectCell(relationObject) ||
      !GetProperty(relationObject, kCachedRelationKey, &relation) || !IsLiveCell(relation)) {
    return false;
  }
  *out = relation;
  return true;
}

bool FrontObject(CellId* out) {
  if (!GetDocumentState().documentOpen) return false;
  return FrontWindowObject(out);
}

// A relation object that new variables of the criteria may go into.
bool AcceptsCriteria(CellId relationObject, const RelationCriteria& criteria) {
  if (IsInTrash(relationObject)) return false;
  int32_t count = criteria.caseCount;
  return AcceptCaseCount(relationObject, &count);
}

// A new relation object named "Data" for the criteria, listed with the root folder's
// relations.
bool MakeDataRelation(const RelationCriteria& criteria, CellId* out) {
  OwnedValue object;
  if (!NewObjectCell(object.out())) return false;
  uint8_t folderState[kFolderStateBytes] = {kFolderKind, 0};
  if (!CreateObjectWindow(object.id(), kFolderKind, folderState)) return false;
  int32_t count = criteria.caseCount;
  if (!AcceptCaseCount(object.id(), &count)) return false;
  CountedString name;
  CopyListString(&name, kDefaultNamesList, kDataNameItem);
  NameNewObject(object.id(), name);
  CellId root = kNoCell;
  if (GetRoleObject(kRootFolderRole, &root)) AddIdToProperty(root, kRootRelationsKey, object.id());
  // FIXME: filing into the "Data" folder (role 14) and the relation's front data come with
  // the desktop's role folders and the variable windows.
  *out = object.Release();
  return true;
}

}  // namespace

const RelationFindingState& GetRelationFindingState() { return state; }
void ResetRelationFindingState() { state = RelationFindingState{}; }
bool FindRelationByValue(CellId relation, CellId* out) {
  const std::vector<int32_t> relations = RootRelations();
  for (auto it = relations.rbegin(); it != relations.rend(); ++it) {
    CellId cell = kNoCell;
    if (RelationCellOf(*it, &cell) && cell == relation) {
      *out = *it;
      return true;
    }
  }
  return false;
}

bool CheckSameRelation(CellId a, CellId b) {
  OwnedValue ra;
  OwnedValue rb;
  if (!RelationOfObject(a, ra.out()) || !RelationOfObject(b, rb.out())) return true;
  if (ra.id() == rb.id() || ra.id() == SingleCaseRelation() || rb.id() == SingleCaseRelation()) {
    return true;
  }
  PostError(kDifferentRelationError);
  return false;
}

bool RelationOfParts(BlockId a, BlockId b, CellId c, CellId* out) {
  SharedRelation shared(SharedRelation::Rule::AllSame, kArgumentRelationsDifferError);
  shared.TakeAll(IdsInBlock(a));
  shared.TakeAll(IdsInBlock(b));
  shared.Take(c);
  *out = shared.Release();
  return *out != kNoCell;
}

bool FindRelationObjectAbove(CellId object, CellId* out) {
  CellId current = object;
  for (int32_t steps = 0; steps <= ChainBound() && current >= 0; ++steps) {
    if (IsObjectCell(current) && HasProperty(current, kFrontDataKey)) {
      *out = current;
      return true;
    }
    current = FindShownObject(current);
  }
  return false;
}

bool RequireFrontWindow() {
  if (!GetDocumentState().documentOpen) {
    PostError(kNoFileOpenError);
    return false;
  }
  CellId front = kNoCell;
  return FrontWindowObject(&front);
}

bool GetWindowRelation(CellId window, CellId* out) {
  *out = kNoCell;
  int32_t relation = kNoCell;
  if (IsObjectCell(window) && GetProperty(window, kStoredRelationKey, &relation) &&
      IsLiveCell(relation)) {
    *out = RetainCellId(relation);
    return true;
  }
  int32_t relationObject = kNoCell;
  return KindOf(window) == kVariableKind &&
         GetProperty(window, kVariableRelationKey, &relationObject) &&
         GetCachedRelation(relationObject, out);
}

bool GetFrontWindowStoredRelation(CellId* out) {
  CellId front = kNoCell;
  *out = kNoCell;
  return FrontObject(&front) && GetWindowRelation(front, out);
}

bool GetFrontWindowRelation(CellId* out) {
  if (GetFrontWindowStoredRelation(out)) return true;
  CellId front = kNoCell;
  return FrontObject(&front) && RelationOfObject(front, out);
}

bool GetFrontVariableRelation(CellId* out) {
  CellId front = kNoCell;
  if (FrontObject(&front) && GetProperty(front, kVariableRelationKey, out)) return true;
  AlertGeneralMessage(kNotEditableVariableItem);
  return false;
}

bool FrontRelationVariableObjects(bool all, BlockId* out) {
  *out = kNoBlock;
  CellId front = kNoCell;
  if (!FrontObject(&front)) return false;
  OwnedBlock list;
  if (!NewCellIdBlock(0, list.out())) return false;
  const int32_t found = BlockLongCount(list.id());
  if (((all && found < 5) || (!all && found == 0)) && KindOf(front) == kXYPlotKind) {
    int32_t plotted = kNoCell;
    if ((GetProperty(front, kPlotWindowsLinkKey, &plotted) && IsObjectCell(plotted)) ||
        (GetProperty(front, kPlotLinkKey, &plotted) && IsObjectCell(plotted))) {
      if (!AppendIdToBlock(list.id(), plotted)) return false;
    }
  }
  if (BlockLongCount(list.id()) == 0) return false;
  *out = list.Release();
  return true;
}

bool FindRelationFolderOf(CellId object, CellId* out) {
  CellId current = object;
  for (int32_t steps = 0; steps <= ChainBound(); ++steps) {
    if (KindOf(current) == kFolderKind) {
      *out = current;
      return true;
    }
    if (!GetOwnerLink(current, &current)) return false;
  }
  return false;
}

bool FindDestinationRelation(const RelationCriteria& criteria, CellId* folder,
                             CellId* relationObject) {
  if (!GetDocumentState().documentOpen) return false;
  CallbackScope scope(CallbackRecordKind::RelationCriteria, &criteria);
  // FIXME: the document windows are searched first, from the front, for one whose object is
  // a relation object or has a stored relation of the criteria's count; that comes with the
  // window list.
  const std::vector<int32_t> relations = RootRelations();
  for (auto it = relations.rbegin(); it != relations.rend(); ++it) {
    if (AcceptsCriteria(*it, criteria) && FindRelationFolderOf(*it, folder)) {
      *relationObject = *it;
      return true;
    }
  }
  return false;
}

bool FindOrMakeRelationForCases(const RelationCriteria& criteria, CellId* previous) {
  CellId folder = kNoCell;
  CellId relationObject = kNoCell;
  if (!FindDestinationRelation(criteria, &folder, &relationObject)) {
    if (!GetDocumentState().documentOpen || !MakeDataRelation(criteria, &relationObject)) {
      return false;
    }
    folder = relationObject;
  }
  *previous = GetFolderWindowState().newObjectFolder;
  SetNewObjectFolder(folder);
  return true;
}

bool UseRelationForCases(const RelationCriteria& criteria, CellId* previous) {
  // FIXME: with three or more variables a results folder inside the relation becomes the
  // destination; results folders come with the desktop's folders.
  return FindOrMakeRelationForCases(criteria, previous);
}

void TellRelationVariableWindows(CellId, int32_t) {}

bool ApplyCaseEdit(CellId relationObject, int32_t editCode) {
  switch (editCode) {
    case -19: case -12: case -7: case -6: case 4:
      break;
    default:
      if (!AcceptCaseEdit(relationObject)) return false;
      break;
  }
  AdjustFrontDataForEdit(relationObject, editCode);
  AdjustCaseFlagsForEdit(relationObject, editCode);
  CellId relation = kNoCell;
  int32_t record = kNoBlock;
  if (RelationCellOf(relationObject, &relation) &&
      GetProperty(relation, kCaseFlagRecordKey, &record)) {
    int32_t states = kNoBlock;
    if (ReadBlockLong(record, 3, &states)) SetCellFcdr(relation, BlockSize(states) / 2);
  }
  TellRelationVariableWindows(relationObject, editCode);
  return true;
}

bool MoveVariableToRelation(CellId variable, CellId relationObject, CellId target) {
  int32_t count = -1;
  CellId relation = kNoCell;
  if (RelationCellOf(relationObject, &relation)) count = RelationCaseCount(relation);
  if (!AcceptCaseCount(target, &count)) {
    PostError(kVariableDoesNotFitError);
    return false;
  }
  if (!CheckRelationFrontData(relationObject) || !CheckRelationFrontData(target) ||
      !ClearVariableRelation(variable) || !SetVariableRelation(variable, target)) {
    return false;
  }
  InvalidateRelation(variable);
  return true;
}

bool RelationVariablesItem(CellId relationObject, CountedString* heading, CellId* names) {
  CopyListString(heading, kWordsList, kVariablesItem);
  TextVector vector;
  if (!NewTextVector(0, &vector)) return false;
  const std::vector<int32_t> variables = IdsInProperty(relationObject, kRelationVariablesKey);
  for (int32_t variable : variables) {
    CountedString name;
    GetDisplayName(variable, &name);
    if (!AppendTextVectorItem(&vector, name)) {
      FreeTextVector(vector);
      return false;
    }
  }
  if (variables.empty()) {
    CountedString none;
    for (const char c : std::string_view("(none)")) {
      AppendCharToCountedString(&none, static_cast<uint8_t>(c));
    }
    if (!AppendTextVectorItem(&vector, none)) {
      FreeTextVector(vector);
      return false;
    }
  }
  if (NewTextVectorCell(vector, names)) return true;
  FreeTextVector(vector);
  return false;
}

}  // namespace korvel
