/*
 * Answers which relation a command works with, by following properties from windows, variables and
 * plots to a relation cell or to the relation object that caches one. The root folder lists the
 * relation objects, and searches by cell or by case count go through that list from its end. Two
 * searches walk the window list with plain callback functions, which leave what they find in
 * file-level variables; the caller sets these up before the walk and reads them after it.
 * GetWindowRelation hands out a reference the caller must release, while RelationCellOf hands out
 * a bare id.
 */
#include "store/relation_finding.h"

#include <string_view>
#include <vector>

#include "foundation/string_lists.h"
#include "store/argument_relations.h"
#include "store/block_content.h"
#include "store/block_views.h"
#include "store/callback_context.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/id_lists.h"
#include "store/object_accessors.h"
#include "store/object_names.h"
#include "store/object_values.h"
#include "store/owned_value.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "store/text_vector_builders.h"
#include "store/variable_relations.h"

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
constexpr uint16_t kFolderKind = 11;
constexpr int16_t kWordsList = 70;
constexpr int16_t kVariablesItem = 12;

RelationFindingState state;

// Zero stands for a dead cell and for a cell that is no icon object, so callers can compare the
// result with a kind without checking the cell first.
uint16_t KindOf(CellId object) {
  return IsLiveCell(object) && GetCellKind(object) == CellKind::KindIconObject
             ? GetCellSubtype(object)
             : uint16_t{0};
}

// More steps than there are cells can only go round a loop.
int32_t ChainBound() { return GetCellSpaceState().cellCount; }

// Without a root folder the list is empty, and the loops over it find nothing.
std::vector<int32_t> RootRelations() {
  CellId root = kNoCell;
  if (!GetRoleObject(kRootFolderRole, &root)) return {};
  return IdsInProperty(root, kRootRelationsKey);
}

// A relation object that new variables of the criteria may go into.
bool AcceptsCriteria(CellId relationObject, const RelationCriteria& criteria) {
  if (IsInTrash(relationObject)) return false;
  // AcceptCaseCount takes a pointer and the criteria are const, so it is given a copy of the
  // count.
  int32_t count = criteria.caseCount;
  return AcceptCaseCount(relationObject, &count);
}

// The relation object a document window's object supplies for the published criteria: the
// object itself when it is a relation object; else a variable's relation object; else the
// relation object of its stored relation, when that relation has the criteria's case count.
// It must lie outside the trash and accept the case count. The walk over the window list
// keeps the one found here.
CellId windowRelationFound = kNoCell;

CellId CandidateRelationObject(CellId window, int32_t caseCount) {
  if (HasProperty(window, kFrontDataKey)) return window;
  int32_t relationObject = kNoCell;
  // A variable's relation object is returned without looking at its case count;
  // SuppliesDestinationRelation tests that through AcceptsCriteria.
  if (KindOf(window) == kVariableKind &&
      GetProperty(window, kVariableRelationKey, &relationObject)) {
    return relationObject;
  }
  int32_t relation = kNoCell;
  CellId found = kNoCell;
  // A negative caseCount accepts any stored relation. With caseCount 4, a stored relation of 3
  // cases is passed over and the window supplies nothing.
  if (GetProperty(window, kStoredRelationKey, &relation) && IsLiveCell(relation) &&
      GetCellKind(relation) == CellKind::KindRelation &&
      (caseCount < 0 || RelationCaseCount(relation) == caseCount) &&
      FindRelationByValue(relation, &found)) {
    return found;
  }
  return kNoCell;
}

// The walk passes in only a window, so the criteria come from the callback record that
// FindDestinationRelation publishes; without that record the answer is false. The walk also
// reports only the window, so the relation object is left in windowRelationFound.
bool SuppliesDestinationRelation(CellId window) {
  const auto* criteria = CallbackRecord<RelationCriteria>(CallbackRecordKind::RelationCriteria);
  if (criteria == nullptr || !IsObjectCell(window)) return false;
  const CellId candidate = CandidateRelationObject(window, criteria->caseCount);
  if (!IsObjectCell(candidate) || !AcceptsCriteria(candidate, *criteria)) return false;
  windowRelationFound = candidate;
  return true;
}

// The variable windows (25), front to back, whose relation is the front window's stored
// relation.
CellId frontStoredRelation = kNoCell;
// Filled by NoteWindowOfFrontRelation during one walk, then emptied by the swap in
// FrontRelationVariableObjects.
std::vector<CellId> frontRelationWindows;

void NoteWindowOfFrontRelation(CellId window) {
  if (KindOf(window) != kVariableKind) return;
  // GetWindowRelation retains what it returns, so an owner is needed even for a comparison.
  // Comparing ids keeps two relations of equal case count apart.
  OwnedValue relation;
  if (GetWindowRelation(window, relation.out()) && relation.id() == frontStoredRelation) {
    frontRelationWindows.push_back(window);
  }
}

}  // namespace

const RelationFindingState& GetRelationFindingState() { return state; }
void ResetRelationFindingState() { state = RelationFindingState{}; }

// The property can name a cell that is no longer live, so that is checked before the id is handed
// out. On failure *out is left as it was.
bool RelationCellOf(CellId relationObject, CellId* out) {
  int32_t relation = kNoCell;
  if (!IsObjectCell(relationObject) ||
      !GetProperty(relationObject, kCachedRelationKey, &relation) || !IsLiveCell(relation)) {
    return false;
  }
  *out = relation;
  return true;
}

bool FindRelationByValue(CellId relation, CellId* out) {
  const std::vector<int32_t> relations = RootRelations();
  // With the list {a, b} and both caching the same cell, the answer is b.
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
  // An object without a relation cannot conflict with another, so the pair passes.
  if (!RelationOfObject(a, ra.out()) || !RelationOfObject(b, rb.out())) return true;
  // The cells are compared, not their case counts: two separate relations of 20 cases each still
  // give the error.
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
  // Taking -1 would count it as an object without a relation, so it is left out.
  if (c != kNoCell) shared.Take(c);
  *out = shared.Release();
  return *out != kNoCell;
}

bool FindRelationObjectAbove(CellId object, CellId* out) {
  CellId current = object;
  // The walk stops at a negative id, and the step bound ends it when the chain leads back into
  // itself.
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
  return ActiveWindowObject(&front);
}

bool GetWindowRelation(CellId window, CellId* out) {
  *out = kNoCell;
  int32_t relation = kNoCell;
  if (IsObjectCell(window) && GetProperty(window, kStoredRelationKey, &relation) &&
      IsLiveCell(relation)) {
    *out = RetainCellId(relation);
    return true;
  }
  // Reached also when the stored id names a dead cell. Only a variable has this second way to a
  // relation; another kind of window gives false here.
  int32_t relationObject = kNoCell;
  return KindOf(window) == kVariableKind &&
         GetProperty(window, kVariableRelationKey, &relationObject) &&
         GetCachedRelation(relationObject, out);
}

// The same conditions as in RequireFrontWindow, but a closed document posts no error here.
bool FrontObject(CellId* out) {
  if (!GetDocumentState().documentOpen) return false;
  return ActiveWindowObject(out);
}

bool GetFrontWindowStoredRelation(CellId* out) {
  CellId front = kNoCell;
  *out = kNoCell;
  return FrontObject(&front) && GetWindowRelation(front, out);
}

bool GetFrontWindowRelation(CellId* out) {
  if (GetFrontWindowStoredRelation(out)) return true;
  CellId front = kNoCell;
  // Reached when the window has no stored relation and is no variable with a cached one, so the
  // object itself is asked.
  return FrontObject(&front) && RelationOfObject(front, out);
}

bool FrontRelationVariableObjects(bool all, BlockId* out) {
  *out = kNoBlock;
  CellId front = kNoCell;
  if (!FrontObject(&front)) return false;
  OwnedBlock list;
  // The list stays owned until the last line, so an early return hands out no block and *out
  // remains kNoBlock.
  if (!NewCellIdBlock(0, list.out())) return false;
  OwnedValue stored;
  if (GetWindowRelation(front, stored.out())) {
    // stored holds its reference through the walk, so the id compared there keeps naming this
    // relation.
    frontStoredRelation = stored.id();
    frontRelationWindows.clear();
    WindowManager().forEachWindowObject(NoteWindowOfFrontRelation);
    std::vector<CellId> windows;
    windows.swap(frontRelationWindows);
    // Every such window while the list holds 5 or fewer, so at most 6; else only the first.
    for (CellId window : windows) {
      const int32_t listed = BlockLongCount(list.id());
      // The test comes before the append. With all and 7 matching windows, listed runs from 0 to 5
      // while six are added, and at 6 the loop ends; without all it ends at 1.
      if ((!all && listed > 0) || listed > 5) break;
      if (!AppendIdToBlock(list.id(), window)) return false;
    }
  }
  const int32_t found = BlockLongCount(list.id());
  // With all, 4 listed windows still let the plot add its object and 5 do not. Without all, one
  // listed window is enough to leave it out.
  if (((all && found < 5) || (!all && found == 0)) && KindOf(front) == kXYPlotKind) {
    int32_t plotted = kNoCell;
    // The second link is read only when the first names no object, so at most one object is added.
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
    // GetOwnerLink moves current up to its owner; an object without one ends the search. The step
    // bound covers owners that form a ring.
    if (!GetOwnerLink(current, &current)) return false;
  }
  return false;
}

bool FindDestinationRelation(const RelationCriteria& criteria, CellId* folder,
                             CellId* relationObject) {
  if (!GetDocumentState().documentOpen) return false;
  // Publishes the criteria for SuppliesDestinationRelation, which runs inside the walk below.
  CallbackScope scope(CallbackRecordKind::RelationCriteria, &criteria);
  // Cleared so that a relation object from an earlier search cannot be taken for this one's.
  windowRelationFound = kNoCell;
  CellId window = kNoCell;
  // The walk stops at the first window that supplies a relation object. If that object has no
  // folder above it, the search goes on with the root's list and not with the next window.
  if (WindowManager().findWindowObject(SuppliesDestinationRelation, &window) &&
      FindRelationFolderOf(windowRelationFound, folder)) {
    *relationObject = windowRelationFound;
    return true;
  }
  const std::vector<int32_t> relations = RootRelations();
  for (auto it = relations.rbegin(); it != relations.rend(); ++it) {
    // A relation object in the trash, of an unsuitable count or without a folder is skipped, and
    // the one before it in the list is tried.
    if (AcceptsCriteria(*it, criteria) && FindRelationFolderOf(*it, folder)) {
      *relationObject = *it;
      return true;
    }
  }
  return false;
}

// The heading is filled first, so it is set even when the names cannot be built.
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
  // A relation without variables still gives one item, so the list is not shown empty.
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
  // Once the cell is made it holds the vector, so the vector is freed only when making the cell
  // fails.
  if (NewTextVectorCell(vector, names)) return true;
  FreeTextVector(vector);
  return false;
}

}  // namespace korvel
