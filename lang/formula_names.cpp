/*
 * Resolves names for the formula compiler through a shared name index, filled from the cells when
 * none exists. A lookup takes the objects of a name, filters them and ranks them by the scope
 * depths marked on the owner links above the formula's owner, so MarkScopeDepths has to run before
 * it and ClearScopeDepths after. A second set of marks, spread from an object to its users, shows
 * whether naming an object would close a circle. Both sets live as runtime attributes on the
 * objects, so each marking call needs its matching clear. The search for a free numbered name uses
 * the same index.
 */
#include "lang/formula_names.h"

#include <algorithm>
#include <span>
#include <vector>

#include "foundation/number_text.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/icon_flags.h"
#include "store/id_lists.h"
#include "store/name_index.h"
#include "store/name_table.h"
#include "store/object_accessors.h"
#include "store/property_table.h"
#include "store/window_kinds.h"

namespace korvel {

namespace {

// NearestNamed passes over an object that has this property, however near it is.
constexpr PropertyKey kCompanionKey = -31;
constexpr PropertyKey kBackReferencesKey = -93;
constexpr PropertyKey kRelationObjectKey = -62;
// Scope marks start at 0 and rise by 2 per owner, so this stays above them for chains of up to
// 16,000 owners.
constexpr int32_t kUnmarkedDepth = 32000;
constexpr int32_t kOwnScopeDepth = 32001;
constexpr int32_t kNoBestDepth = 32002;

int32_t CellBound() { return GetCellSpaceState().cellCount; }

// The kind is read only once the cell is known to be live.
bool IsIconObject(CellId object) {
  return IsLiveCell(object) && GetCellKind(object) == CellKind::KindIconObject;
}

// The smallest depth wins; a tie with the best so far is ambiguous until a nearer one comes.
template <typename Accept>
CellId NearestNamed(const CountedString& upperName, Accept accept) {
  if (!FillNameIndexForCompile()) return kNoNamedObject;
  CellId answer = kNoNamedObject;
  int32_t best = kNoBestDepth;
  for (CellId candidate : FindNameIndexEntries(upperName)) {
    if (!IsObjectCell(candidate) || HasProperty(candidate, kCompanionKey) || !accept(candidate)) {
      continue;
    }
    // With owners marked 0, 2 and 4, a candidate whose walk first meets the mark 2 beats one that
    // meets 4. A walk that ends at the formula's owner gives 0, which becomes 32001 and so ranks
    // behind even an unmarked object.
    int32_t depth = NameScopeDepth(candidate);
    if (depth == 0) depth = kOwnScopeDepth;
    // Marks lie 2 apart, so one step breaks a tie without passing a nearer owner: a selected icon
    // at 4 counts as 3, ahead of another at 4 but behind one at 2.
    if (IsIconSelected(candidate)) --depth;
    if (depth < best) {
      best = depth;
      answer = candidate;
    } else if (depth == best) {
      answer = kAmbiguousName;
    }
  }
  return answer;
}

// The walk of the in-progress marks: from a window or icon object that is not yet in the
// state wanted on, through its users and back references; from any other object through its
// users. Each object is expanded once. A variable may have 10,000 users: the cells and
// properties are read through arrays found once (neither changes during the walk).
void WalkUsers(CellId object, bool mark) {
  const std::span<const Cell> cells = CellRecords();
  // The smaller of the two counts guards both the cell array and the seen flags against ids out of
  // range.
  const size_t bound = std::min(cells.size(), static_cast<size_t>(std::max(CellBound(), 0)));
  const PropertyReader properties;
  std::vector<CellId> work{object};
  std::vector<bool> seen(bound, false);
  const auto follow = [&](const Cell& cell, PropertyKey key) {
    BlockId list = kNoBlock;
    if (cell.fcar == -1 || !properties.Get(cell, key, &list)) return;
    for (CellId user : IdsInBlock(list)) work.push_back(user);
  };
  while (!work.empty()) {
    // A negative id wraps past every cell.
    const auto at = static_cast<size_t>(work.back());
    work.pop_back();
    if (at >= bound || seen[at]) continue;
    const Cell& cell = cells[at];
    // No free cell is of an object kind.
    if (!IsObjectKind(static_cast<CellKind>(cell.kind))) continue;
    seen[at] = true;
    const CellId next = static_cast<CellId>(at);
    const bool window = cell.kind == static_cast<uint16_t>(CellKind::KindIconObject);
    if (window) {
      // A window already in the wanted state is not expanded, so whatever lies only behind it
      // stays as it is. The unmark retraces the same lists, which therefore must not change
      // between the two calls.
      if (HasRuntimeAttribute(next, kCircularCheckAttribute) == mark) continue;
      if (mark) {
        SetRuntimeAttribute(next, kCircularCheckAttribute, 1);
      } else {
        RemoveRuntimeAttribute(next, kCircularCheckAttribute);
      }
    }
    follow(cell, kUsersListKey);
    if (window) follow(cell, kBackReferencesKey);
  }
}

// The object's own cached relation comes first, then the one cached on the object it names under
// kRelationObjectKey; kNoCell when neither is there.
CellId RelationOfNamedObject(CellId object) {
  int32_t relation = kNoCell;
  if (GetProperty(object, kCachedRelationKey, &relation)) return relation;
  CellId relationObject = kNoCell;
  if (GetProperty(object, kRelationObjectKey, &relationObject) &&
      GetProperty(relationObject, kCachedRelationKey, &relation)) {
    return relation;
  }
  return kNoCell;
}

}  // namespace

bool FillNameIndexForCompile() {
  if (NameIndexExists()) return true;
  if (!EnsureNameIndex()) return false;
  const int32_t count = CellBound();
  CountedString upper;
  // A failure to grow discards the index, which ends the fill.
  for (CellId object = 0; object < count && GetNameIndexState().present; ++object) {
    if (IsObjectCell(object) && GetUpperRecordName(object, &upper)) {
      AddNameIndexEntry(upper, object);
    }
  }
  return GetNameIndexState().present;
}

bool LockNameIndexForCompile() {
  const CellId front = GetCurrentWindow();
  if (IsObjectCell(front) && HasRuntimeAttribute(front, kEditableTextAttribute)) {
    // Discarding is enough to force the rebuild, as the fill below does its work only when no
    // index exists.
    DiscardNameIndex();
  }
  return FillNameIndexForCompile();
}

// Without an index nothing is lost, since the next fill reads the names of all objects.
void IndexObjectName(CellId object) {
  CountedString upper;
  if (NameIndexExists() && GetUpperRecordName(object, &upper)) AddNameIndexEntry(upper, object);
}

CellId LookupVariableByName(const CountedString& upperName) {
  return NearestNamed(upperName, [](CellId object) {
    return IsIconObject(object) && AcceptsValueDelivery(object);
  });
}

CellId LookupAnyObjectByName(const CountedString& upperName) {
  return NearestNamed(upperName, [](CellId) { return true; });
}

// The walk tests the object itself before its owners, and the step bound ends a loop of owner
// links.
int32_t NameScopeDepth(CellId object) {
  CellId current = object;
  const int32_t bound = CellBound();
  for (int32_t steps = 0; steps <= bound && IsObjectCell(current); ++steps) {
    int32_t depth = 0;
    if (GetRuntimeAttribute(current, kScopeDepthAttribute, &depth)) return depth;
    if (!GetOwnerLink(current, &current)) break;
  }
  return kUnmarkedDepth;
}

void MarkScopeDepths(CellId owner, int32_t depth) {
  CellId current = owner;
  const int32_t bound = CellBound();
  for (int32_t steps = 0; steps <= bound && IsObjectCell(current); ++steps) {
    // A loop of owners from a damaged file keeps the mark of its first visit.
    if (HasRuntimeAttribute(current, kScopeDepthAttribute)) break;
    SetRuntimeAttribute(current, kScopeDepthAttribute, depth);
    // The step of 2 leaves an odd number free below each mark for a selected icon in NearestNamed.
    depth += 2;
    if (!GetOwnerLink(current, &current)) break;
  }
}

void ClearScopeDepths(CellId owner) {
  CellId current = owner;
  const int32_t bound = CellBound();
  for (int32_t steps = 0; steps <= bound && IsObjectCell(current); ++steps) {
    // The first unmarked object ends the walk, also in a loop of owners. Owner links must stay
    // unchanged since the marking, or marks further up are left behind.
    if (!HasRuntimeAttribute(current, kScopeDepthAttribute)) break;
    RemoveRuntimeAttribute(current, kScopeDepthAttribute);
    if (!GetOwnerLink(current, &current)) break;
  }
}

void MarkUsersInProgress(CellId object) { WalkUsers(object, true); }
void UnmarkUsersInProgress(CellId object) { WalkUsers(object, false); }

bool IsMarkedInProgress(CellId object) {
  return IsObjectCell(object) && HasRuntimeAttribute(object, kCircularCheckAttribute);
}

// The unmark also clears marks that an earlier call had set on the same users, so this must not
// run while the marks of a compilation are still needed.
bool ObjectUsesObject(CellId object, CellId other) {
  if (object == other) return true;
  MarkUsersInProgress(other);
  const bool uses = IsMarkedInProgress(object);
  UnmarkUsersInProgress(other);
  return uses;
}

void NumberedName(const CountedString& base, int32_t counter, CountedString* out) {
  CopyCountedString(out, base);
  if (counter > 0) AppendInteger(out, counter);
}

void UniqueNumberedName(CellId object, const CountedString& base, int32_t* counter,
                        CountedString* out) {
  auto form = [&] { NumberedName(base, *counter, out); };
  // Without a document or an index no name can be compared, so the next number is taken unchecked.
  if (!GetDocumentState().documentOpen || !FillNameIndexForCompile()) {
    if (*counter < INT32_MAX) ++*counter;
    form();
    return;
  }
  const CellId relation = RelationOfNamedObject(object);
  // Each name tried is taken by a different object, so the objects bound the search.
  const int64_t bound = static_cast<int64_t>(CellBound()) + 1;
  // The counter is raised before each try: from 0 with base X, where X1 is taken in the same
  // relation, the second try gives X2 and leaves the counter at 2.
  for (int64_t tries = 0; tries <= bound && *counter < INT32_MAX; ++tries) {
    ++*counter;
    form();
    CountedString upper;
    CopyCountedString(&upper, *out);
    UpperCaseCountedString(&upper);
    bool taken = false;
    for (CellId other : FindNameIndexEntries(upper)) {
      // Two objects without a relation both give kNoCell and so compete for names like objects of
      // one relation.
      if (other != object && RelationOfNamedObject(other) == relation) taken = true;
    }
    if (!taken) return;
  }
}

}  // namespace korvel
