/*
 * Records which object read which during a computation and takes those records out again. The
 * Record routines pass the current context to RecordDependency, which drops redundant reads and
 * leaves the rest to AddDependencyLink. That one either stores the link in both chains or undoes
 * its steps. Single links are removed from both chains, while the Drop routines walk one whole
 * chain, mend just the opposite chains and then remove the walked chain's property. Bad arguments
 * post an error, and damaged stored links set the damage flag as well.
 */
#include "store/dependency_links.h"

#include "store/damage_flags.h"
#include "store/evaluation_context.h"
#include "store/property_table.h"

namespace korvel {

namespace {

// A bad id handed in.
bool Refused() {
  // The damage flag is left alone, since the argument is at fault and not the store.
  PostError(kInternalInconsistency);
  return false;
}

// A link or chain that the stored data left damaged.
bool Damaged() {
  MarkDamaged();
  return Refused();
}

// Stores a chain's head back: an empty chain loses its property.
bool StoreChainHead(CellId object, PropertyKey key, LinkIndex head) {
  if (head == kNoLink) {
    // Emptying a chain counts as success, so only storing a head can make this routine fail.
    RemoveProperty(object, key);
    return true;
  }
  return SetProperty(object, key, head);
}

// Takes the link out of one chain of a live object and stores the chain's new head.
void UnlinkFromObjectChain(LinkIndex link, LinkChain chain, CellId object, PropertyKey key) {
  // The object id comes from the link record itself, so a cell that is not an object means stored
  // damage rather than a bad argument.
  if (!IsObjectCell(object)) {
    Damaged();
    return;
  }
  LinkIndex head = ChainHeadOf(object, key);
  const LinkIndex before = head;
  UnlinkFromChain(link, chain, &head);
  // The head moves only when the first link is taken out. For a link further in, the property
  // already holds the right value.
  if (head != before) StoreChainHead(object, key, head);
}

void RecordFromContext(CellId target, PropertyKey linkKey) {
  // A context without an object hands on a negative id, which RecordDependency drops without an
  // error.
  const EvaluationContext context = CurrentEvaluationContext();
  RecordDependency(context.object, target, context.contextKey, linkKey);
}

}  // namespace

void RecordValueDependency(CellId target) { RecordFromContext(target, kValueLinkKey); }
void RecordRelationDependency(CellId target) { RecordFromContext(target, kRelationLinkKey); }
void RecordComputedObjectDependency(CellId target) {
  RecordFromContext(target, kComputedObjectLinkKey);
}
void RecordModelDependency(CellId target) { RecordFromContext(target, kModelLinkKey); }
void RecordSmootherDependency(CellId target) { RecordFromContext(target, kSmootherLinkKey); }
void RecordDisplayDependency(CellId target) { RecordFromContext(target, kDisplayLinkKey); }
void RecordNameDependency(CellId target) { RecordFromContext(target, kNameLinkKey); }
void RecordShortNameDependency(CellId target) { RecordFromContext(target, kShortNameLinkKey); }

void RecordDependency(CellId dependent, CellId target, PropertyKey contextKey,
                      PropertyKey linkKey) {
  // The data context pairs with the value link key, so an object whose data reads its own value is
  // skipped, while reading its own relation under that context is recorded.
  if (dependent == target && LinkKeyOfContext(contextKey) == linkKey) return;
  if (dependent < 0) return;
  bool redundant = false;
  const bool whole = WalkLinkChain(ChainHeadOf(dependent, contextKey), LinkChain::Dependent,
                                   [&](LinkIndex, const DependencyLink& link) {
                                     // Each visit overwrites the flag, so it is right at the end
                                     // only because the walk stops at the first match.
                                     redundant = link.target == target && link.linkKey == linkKey;
                                     return !redundant;
                                   });
  // A damaged chain takes no new link: it would only hide the damage.
  if (!whole || redundant) return;
  AddDependencyLink(dependent, target, contextKey, linkKey);
}

LinkIndex AddDependencyLink(CellId dependent, CellId target, PropertyKey contextKey,
                            PropertyKey linkKey) {
  // A record with context key 0 would read as free, and one whose two keys are the same
  // would put both of an object's chains under one property.
  if (contextKey == 0 || contextKey == linkKey || !IsObjectCell(dependent) ||
      !IsObjectCell(target)) {
    Refused();
    return kNoLink;
  }
  LinkIndex link = kNoLink;
  if (!TakeLinkRecord(dependent, target, contextKey, linkKey, &link)) return kNoLink;
  // Both old heads are read before anything changes; the copies below move while the properties
  // still hold the old values.
  const LinkIndex oldDependentHead = ChainHeadOf(dependent, contextKey);
  const LinkIndex oldTargetHead = ChainHeadOf(target, linkKey);
  LinkIndex dependentHead = oldDependentHead;
  LinkIndex targetHead = oldTargetHead;
  bool linked = LinkAtChainHead(link, LinkChain::Dependent, &dependentHead);
  if (linked && !LinkAtChainHead(link, LinkChain::Target, &targetHead)) {
    // No property has been stored yet, so taking the record out of the first chain is the whole
    // undo here.
    UnlinkFromChain(link, LinkChain::Dependent, &dependentHead);
    linked = false;
  }
  if (linked && StoreChainHead(dependent, contextKey, dependentHead)) {
    if (StoreChainHead(target, linkKey, targetHead)) return link;
    // The target's head could not be stored, so the dependent's property gets its old head back,
    // or is removed if the chain was empty before.
    StoreChainHead(dependent, contextKey, oldDependentHead);
  }
  // Nothing may keep the record: put both chains back as they were.
  if (linked) {
    // The record must be out of both chains before it is freed, or a chain would run into a free
    // record.
    UnlinkFromChain(link, LinkChain::Dependent, &dependentHead);
    UnlinkFromChain(link, LinkChain::Target, &targetHead);
  }
  FreeLinkRecord(link);
  return kNoLink;
}

LinkIndex CopyDependencyLink(CellId dependent, CellId target, LinkIndex link) {
  DependencyLink record;
  // The keys are copied out before the add, which may grow the link table. The given link stays in
  // place.
  if (!ReadLink(link, &record)) return kNoLink;
  return AddDependencyLink(dependent, target, record.contextKey, record.linkKey);
}

LinkIndex ChainHeadOf(CellId object, PropertyKey key) {
  int32_t head = kNoLink;
  // An id that is not an object reads as an empty chain, so callers can pass ids they have not
  // tested.
  if (!IsObjectCell(object) || !GetProperty(object, key, &head)) return kNoLink;
  return head;
}

void RemoveDependencyLink(LinkIndex link) {
  DependencyLink record;
  // The copy is taken first because the ids and keys are needed for both unlinks, and the record
  // is gone at the end.
  if (!ReadLink(link, &record)) return;
  UnlinkFromObjectChain(link, LinkChain::Dependent, record.dependent, record.contextKey);
  UnlinkFromObjectChain(link, LinkChain::Target, record.target, record.linkKey);
  FreeLinkRecord(link);
}

void DropContextDependencies(CellId object, PropertyKey contextKey) {
  const LinkIndex head = ChainHeadOf(object, contextKey);
  // The walk reads each record's next link before its visit frees the record.
  WalkLinkChain(head, LinkChain::Dependent, [](LinkIndex link, const DependencyLink& record) {
    // Only the target's chain is mended. The object's own chain is given up as a whole with its
    // property below.
    UnlinkFromObjectChain(link, LinkChain::Target, record.target, record.linkKey);
    FreeLinkRecord(link);
    return true;
  });
  // Done even when the walk stopped early at damage, so that ForEachChainProperty does not meet
  // the same property again.
  if (IsObjectCell(object)) RemoveProperty(object, contextKey);
}

void DropRecordedDependencies(CellId object) {
  ForEachChainProperty(object, IsContextKey, DropContextDependencies);
}

void DropDependentLinks(CellId object) {
  ForEachChainProperty(
      object,
      [](PropertyKey key) {
        return PropertyKeyStorageClass(key) == PropertyStorageClass::DependentChain;
      },
      [](CellId target, PropertyKey linkKey) {
        WalkLinkChain(ChainHeadOf(target, linkKey), LinkChain::Target,
                      [](LinkIndex link, const DependencyLink& record) {
                        // The mirror of DropContextDependencies: the dependents' chains are mended
                        // and the target's own chain is given up.
                        UnlinkFromObjectChain(link, LinkChain::Dependent, record.dependent,
                                              record.contextKey);
                        FreeLinkRecord(link);
                        return true;
                      });
        RemoveProperty(target, linkKey);
      });
}

void ForEachChainProperty(CellId object, bool (*pick)(PropertyKey key),
                          void (*routine)(CellId object, PropertyKey key)) {
  PropertyKey key = 0;
  int32_t head = kNoLink;
  // Each turn removes one property; the bound only guards a damaged table.
  for (int32_t turns = 0; turns <= GetPropertyTableState().allocprop; ++turns) {
    // Searches from the start each turn, because the routine has just removed the property found
    // last.
    if (!FirstPropertyWhere(object, pick, &key, &head)) return;
    routine(object, key);
  }
  // Reached when properties are still being found after allocprop + 1 turns. With 10 entries that
  // is 11 turns, more than one object can have properties.
  Damaged();
}

void RemoveFirstRecordedDependency(CellId object, PropertyKey contextKey) {
  const LinkIndex head = ChainHeadOf(object, contextKey);
  if (head != kNoLink) RemoveDependencyLink(head);
}

bool FirstDependent(CellId target, PropertyKey linkKey, CellId* dependent,
                    PropertyKey* contextKey) {
  const LinkIndex head = ChainHeadOf(target, linkKey);
  if (head == kNoLink) return false;
  DependencyLink record;
  // On false the outputs are left untouched.
  if (!ReadLink(head, &record)) return false;
  *dependent = record.dependent;
  *contextKey = record.contextKey;
  return true;
}

}  // namespace korvel
