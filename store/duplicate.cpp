/*
 * Copies an object and what it owns in two passes, so that links among the copied objects resolve
 * whatever their order. The first pass gives each collected object an empty copy and notes it
 * under property -19; the second carries the properties over key by key, looking up -19 for the
 * ids they hold. Objects first met in the second pass are copied or mapped to themselves on
 * demand. The recursive functions record their work and report failure through one shared run
 * pointer. A separate check decides whether a formula window may be edited.
 */
#include "store/duplicate.h"

#include <vector>

#include "foundation/error_state.h"
#include "foundation/nesting_bound.h"
#include "store/block_content.h"
#include "store/callback_context.h"
#include "store/cell_constructors.h"
#include "store/change_propagation.h"
#include "store/current_window.h"
#include "store/dependency_links.h"
#include "store/id_lists.h"
#include "store/object_accessors.h"
#include "store/object_events.h"
#include "store/property_table.h"

namespace korvel {

namespace {

constexpr PropertyKey kCopyMapKey = -19;
constexpr uint16_t kMustUpdateBeforeEditItem = 1;
constexpr uint16_t kResultFormulaKind = 14;
constexpr uint16_t kDerivedFormulaKind = 15;
// The update state in a window's state block (byte 12): 0 when it is up to date.
constexpr int32_t kUpdateStateOffset = 12;

bool NoResultVariable(CellId, CellId* out) {
  *out = kNoCell;
  return false;
}

struct DuplicateEvents {
  Hook<CellId, CellId> iconObjectCopied;
  Upcall<bool(CellId, CellId*)> newResultVariable{NoResultVariable};
};

DuplicateState state;
DuplicateEvents events;

// The duplicate in progress: the sources in the order they were collected, the objects that
// got -19 through CopyOrMap outside the collection, and whether a step failed.
struct DuplicateRun {
  std::vector<CellId> collected;
  std::vector<CellId> late;
  bool failed = false;
};

// Null while no duplicate runs; CollectForDuplicate then does nothing. It points at a local of
// DuplicateClosure, so it is valid only until that call puts the outer value back.
DuplicateRun* run = nullptr;

bool IsFormulaWindow(CellId object) {
  if (GetCellKind(object) != CellKind::KindIconObject) return false;
  const uint16_t kind = GetCellSubtype(object);
  return kind == kResultFormulaKind || kind == kDerivedFormulaKind;
}

CellId CopyOf(CellId source) {
  int32_t copy = kNoCell;
  return GetProperty(source, kCopyMapKey, &copy) ? copy : kNoCell;
}

// Each property once, the first entry of a key counting, oldest first, so that the copy's
// chain keeps the source's order.
template <typename Routine>
bool ForEachPropertyOldestFirst(CellId object, Routine routine) {
  // The entries are a snapshot, so the routine may add properties during the walk. With the chain
  // -3 (new), -6, -3 (old), firsts holds the new -3 and -6, and the routine sees -6, then the new
  // -3.
  std::vector<PropertyEntry> entries = PropertiesInChainOrder(object);
  std::vector<PropertyEntry> firsts;
  for (const PropertyEntry& entry : entries) {
    bool shadowed = false;
    for (const PropertyEntry& first : firsts) shadowed = shadowed || first.key == entry.key;
    if (!shadowed) firsts.push_back(entry);
  }
  for (auto it = firsts.rbegin(); it != firsts.rend(); ++it) {
    if (!routine(it->key, it->value)) return false;
  }
  return true;
}

// The same six keys have the IdList rule in store/duplicate_properties.cpp. Their members must be
// collected before lists are copied, since CopyIdList replaces only ids that already carry a -19.
bool IsCollectedListKey(PropertyKey key) {
  return key == -6 || key == -23 || key == -38 || key == -93 || key == -99 || key == -105;
}

// These keys have the InternalLink rule, which drops a link whose target has no copy; following
// them here is what gives the target one.
bool IsCollectedSingleKey(PropertyKey key) {
  return key == -101 || key == -103 || key == -104 || key == -166;
}

bool CopyPropertiesOf(CellId source) {
  // CopyProperty finds the target cell through this record, not through an argument, so it must be
  // published before the walk begins.
  const DuplicateCopyRecord record{source, CopyOf(source)};
  CallbackScope<DuplicateCopyRecord> scope(CallbackRecordKind::DuplicateCopy, &record);
  return ForEachPropertyOldestFirst(
      source, [&](PropertyKey key, int32_t value) { return CopyProperty(source, key, value); });
}

// Every copy made goes to the orphan check, which keeps those something uses; a relation
// made as a copy hands back the reference it was made with.
void LeaveCopiesToTheOrphanCheck(const std::vector<CellId>& sources) {
  for (const CellId source : sources) {
    const CellId copy = CopyOf(source);
    // CopyOrMap maps a shared object to itself; without the first test the source would be handed
    // over as if it were a copy.
    if (copy == source || !IsLiveCell(copy)) continue;
    if (GetCellKind(copy) == CellKind::KindRelation) {
      ReleaseCell(copy);
    } else if (IsObjectCell(copy)) {
      ObjectMayBeUnheldHook().Tell(copy);
    }
  }
}

// Step 6, however the duplicate ends: no object keeps -19.
class CopyMapRemoval {
 public:
  explicit CopyMapRemoval(DuplicateRun& duplicate) : run_(duplicate) {}
  // Runs at the end of the inner block in DuplicateClosure, after the last CopyOf there. A -19
  // left behind would make a later CollectForDuplicate skip the object.
  ~CopyMapRemoval() {
    for (const CellId source : run_.collected) RemoveProperty(source, kCopyMapKey);
    for (const CellId source : run_.late) RemoveProperty(source, kCopyMapKey);
  }
  CopyMapRemoval(const CopyMapRemoval&) = delete;
  CopyMapRemoval& operator=(const CopyMapRemoval&) = delete;

 private:
  DuplicateRun& run_;
};

// An object without a state block yields 0 and so counts as up to date.
uint8_t StoredUpdateState(CellId object) {
  int32_t block = kNoBlock;
  uint8_t update = 0;
  if (GetProperty(object, kWindowStateKey, &block)) {
    ReadBlockByte(block, kUpdateStateOffset, &update);
  }
  return update;
}

}  // namespace

const DuplicateState& GetDuplicateState() { return state; }
void ResetDuplicateState() { state = DuplicateState{}; }
void SetDuplicateCopyRoot(CellId object) { state.copyRoot = object; }

Hook<CellId, CellId>& IconObjectCopiedHook() { return events.iconObjectCopied; }
Upcall<bool(CellId, CellId*)>& NewResultVariableUpcall() { return events.newResultVariable; }
void ResetDuplicateEvents() { events = DuplicateEvents{}; }

bool DuplicateClosure(CellId start, DuplicateCollector collector) {
  DuplicateRun duplicate;
  DuplicateRun* const outer = run;
  run = &duplicate;
  bool done = false;
  {
    CopyMapRemoval removal(duplicate);
    // The collector returns nothing and reports trouble by setting failed on the current run, so
    // run must be set first.
    collector(start);
    if (!duplicate.failed) {
      StoredStateNeededHook().Tell();
      for (size_t i = 0; i < duplicate.collected.size() && !duplicate.failed; ++i) {
        // By now the empty copies exist: if A lists B and B links back to A, both ids map to
        // copies although A is filled first.
        if (!CopyPropertiesOf(duplicate.collected[i])) duplicate.failed = true;
      }
    }
    if (!duplicate.failed) {
      for (const CellId source : duplicate.collected) {
        const CellId copy = CopyOf(source);
        if (IsObjectCell(copy) && GetCellKind(source) == CellKind::KindIconObject) {
          events.iconObjectCopied.Tell(source, copy);
        }
      }
    }
    // Read while the -19 entries are still there. The field changes meaning here, from source to
    // copy; a failed run or a root without a -19 leaves kNoCell.
    const CellId rootCopy = state.copyRoot >= 0 ? CopyOf(state.copyRoot) : kNoCell;
    state.copyRoot = duplicate.failed ? kNoCell : rootCopy;
    if (duplicate.failed) {
      LeaveCopiesToTheOrphanCheck(duplicate.collected);
      LeaveCopiesToTheOrphanCheck(duplicate.late);
    } else {
      // Only the collected list is walked: a relation looked up by CopyOrMap maps to itself, and
      // releasing it would take away a reference this duplicate did not make.
      for (const CellId source : duplicate.collected) {
        const CellId copy = CopyOf(source);
        if (IsLiveCell(copy) && GetCellKind(copy) == CellKind::KindRelation) ReleaseCell(copy);
      }
    }
    done = !duplicate.failed;
  }
  run = outer;
  return done;
}

void CollectForDuplicate(CellId object) {
  // The -19 test ends cycles and keeps an object listed twice from getting a second copy.
  if (run == nullptr || object < 0 || !IsLiveCell(object) || HasProperty(object, kCopyMapKey)) {
    return;
  }
  NestingLevel level;
  if (!level.ok()) {
    run->failed = true;
    return;
  }
  CellId copy = kNoCell;
  // This does not fail the run: an object of a kind NewCellLike does not make gets no -19, so
  // copied id lists go on naming the original.
  if (!NewCellLike(object, &copy)) return;
  // Set before descending, so that a member leading back to this object stops at the test above.
  // Without the property nothing could find the copy again, so it is given up at once.
  if (!AddProperty(object, kCopyMapKey, copy)) {
    if (IsObjectCell(copy) && GetCellKind(copy) != CellKind::KindRelation) {
      ObjectMayBeUnheldHook().Tell(copy);
    } else {
      ReleaseCell(copy);
    }
    return;
  }
  run->collected.push_back(object);
  for (const PropertyEntry& entry : PropertiesInChainOrder(object)) {
    if (run->failed) return;
    if (IsCollectedListKey(entry.key)) {
      for (const int32_t member : IdsInProperty(object, entry.key)) CollectForDuplicate(member);
    } else if (IsCollectedSingleKey(entry.key)) {
      CollectForDuplicate(entry.value);
    }
  }
}

bool NewCellLike(CellId source, CellId* out) {
  if (!IsLiveCell(source)) return false;
  switch (GetCellKind(source)) {
    case CellKind::KindRelation: return NewRelationCell(RelationCaseCount(source), out);
    case CellKind::KindObject: return NewObjectCell(out);
    case CellKind::KindStatement: return NewStatementCell(GetCellCode(source), out);
    case CellKind::KindCodedObject: return NewCodedObjectCell(GetCellCode(source), out);
    case CellKind::KindIconObject: return NewIconObjectCell(GetCellSubtype(source), out);
    case CellKind::KindSmoother: return NewSmootherCell(GetCellCode(source), out);
    // Function calls end here as well; CopyOrMap copies those when a reference to them is carried
    // over.
    default: return false;
  }
}

bool CopyOrMap(CellId object, CellId* out) {
  const CellId existing = IsObjectCell(object) ? CopyOf(object) : kNoCell;
  if (existing != kNoCell) {
    *out = existing;
    return true;
  }
  NestingLevel level;
  if (!level.ok()) {
    if (run != nullptr) run->failed = true;
    return false;
  }
  CellId result = object;
  if (IsLiveCell(object) && GetCellKind(object) == CellKind::KindFunctionCall) {
    if (!CopyCallNode(object, &result)) return false;
  } else if (IsLiveCell(object) && IsFormulaWindow(object)) {
    CellId owner = kNoCell;
    int32_t tree = kNoCell;
    // A formula window that has an owner link, or no computed object, keeps result equal to object
    // and is shared.
    if (!GetOwnerLink(object, &owner) && GetProperty(object, kComputedObjectKey, &tree)) {
      CellId treeCopy = kNoCell;
      if (!CopyOrMap(tree, &treeCopy) || !events.newResultVariable(treeCopy, &result)) return false;
    }
  }
  // Remembering the answer makes a second reference to the same object yield the same copy. If the
  // property cannot be added, the answer is still returned.
  if (IsObjectCell(object) && AddProperty(object, kCopyMapKey, result) && run != nullptr) {
    run->late.push_back(object);
  }
  *out = result;
  return true;
}

bool CopyCallNode(CellId node, CellId* out) {
  CellId copy = kNoCell;
  if (!NewFunctionCallCell(GetCellCode(node), &copy)) return false;
  const DuplicateCopyRecord record{node, copy};
  // A record of its own makes CopyProperty add to this node's copy, not to the object whose
  // copying reached the tree. Operands that are calls come back here through CopyOrMap.
  CallbackScope<DuplicateCopyRecord> scope(CallbackRecordKind::DuplicateCopy, &record);
  const bool copied = ForEachPropertyOldestFirst(node, [&](PropertyKey key, int32_t value) {
    switch (key) {
      case -20: case -36: case -37: case -64:
      case -47: case -48: case -155:
      case -30: case -43:
        return CopyProperty(node, key, value);
      default:
        return true;
    }
  });
  if (!copied) return false;
  *out = copy;
  return true;
}

bool DuplicateObject(CellId object, CellId* out) {
  SetDuplicateCopyRoot(object);
  const bool done = DuplicateClosure(object, CollectForDuplicate);
  *out = state.copyRoot;
  // A run can succeed without a root copy, for instance when NewCellLike has no case for the
  // object's kind, so both are tested.
  return done && *out != kNoCell;
}

bool PrepareFormulaForEdit() {
  CellId front = kNoCell;
  if (!ActiveWindowObject(&front)) return false;
  return ConfirmTextWindowEditable(front);
}

bool ConfirmTextWindowEditable(CellId front) {
  // The update state is read from the stored block below, so the block has to be current first.
  StoredStateNeededHook().Tell();
  if (ChainHeadOf(front, kDisplayContextKey) < 0) {
    if (StoredUpdateState(front) == 0) return true;
    RaiseListedError(kMustUpdateBeforeEditItem);
    return false;
  }
  if (!HasProperty(front, kComputedObjectKey)) return false;
  // More than a check: agreeing to the edit drops the context's dependencies and invalidates the
  // computed object.
  DropContextDependencies(front, kDisplayContextKey);
  InvalidateComputedObject(front);
  return true;
}

}  // namespace korvel
