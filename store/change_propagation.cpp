#include "store/change_propagation.h"

#include <array>
#include <vector>

#include "foundation/error_state.h"
#include "store/damage_flags.h"
#include "store/dependency_links.h"
#include "store/link_table.h"
#include "store/object_references.h"
#include "store/property_table.h"

namespace korvel {

namespace {

struct ChangePropagationEvents {
  Hook<CellId> data;
  Hook<CellId> display;
  Hook<CellId> relation;
  Hook<CellId> model;
  Hook<CellId> smoother;
};

ChangePropagationEvents events;

// What each handler drops of its object, between propagating and dropping its links; in
// the order of the key pairs.
void DropNothing(CellId) {}
void RemoveShortName(CellId object) { RemoveProperty(object, kShortNameKey); }
void UnlinkComputedObject(CellId object) { UnlinkReference(object, kComputedObjectKey); }

template <Hook<CellId> ChangePropagationEvents::*hook>
void Tell(CellId object) {
  (events.*hook).Tell(object);
}

constexpr std::array<InvalidationHandler, kDependencyKeyPairCount> kHandlerSteps = {
    Tell<&ChangePropagationEvents::data>,      // -13 data
    Tell<&ChangePropagationEvents::display>,   // -42 display
    Tell<&ChangePropagationEvents::relation>,  // -43 relation
    UnlinkComputedObject,                      // -50 computed object
    Tell<&ChangePropagationEvents::model>,     // -53 model
    DropNothing,                               // -55 name
    RemoveShortName,                           // -57 short name
    Tell<&ChangePropagationEvents::smoother>,  // -90 smoother
};

constexpr std::array<InvalidationHandler, kDependencyKeyPairCount> kHandlers = {
    InvalidateData,  InvalidateDisplay, InvalidateRelation,  InvalidateComputedObject,
    InvalidateModel, InvalidateName,    InvalidateShortName, InvalidateSmoother,
};

// One handler in progress, or the root of a propagation (context key 0, no handler).
struct PropagationFrame {
  CellId object = kNoCell;
  PropertyKey contextKey = 0;
  PropertyKey linkKey = 0;  // the chain the frame propagates along
  int32_t pair = -1;        // the context key's place among the pairs
  // The link that led here and the chain it sits in; -1 at the root.
  LinkIndex given = kNoLink;
  CellId parent = kNoCell;
  PropertyKey parentKey = 0;
  int32_t turnsLeft = 0;
  bool propagating = true;
};

std::vector<uint8_t>& RunningHandlers() { return MutableDependencyLinkState().runningHandlers; }

// False when the handler of the pair already runs on the object.
bool MarkRunning(CellId object, int32_t pair) {
  std::vector<uint8_t>& marks = RunningHandlers();
  const auto index = static_cast<size_t>(object);
  if (index >= marks.size()) marks.resize(static_cast<size_t>(GetCellSpaceState().cellCount));
  const auto bit = static_cast<uint8_t>(1U << static_cast<unsigned>(pair));
  if ((marks[index] & bit) != 0) return false;
  marks[index] = static_cast<uint8_t>(marks[index] | bit);
  return true;
}

void UnmarkRunning(CellId object, int32_t pair) {
  std::vector<uint8_t>& marks = RunningHandlers();
  const auto index = static_cast<size_t>(object);
  if (index < marks.size()) {
    marks[index] = static_cast<uint8_t>(marks[index] & ~(1U << static_cast<unsigned>(pair)));
  }
}

// Each turn of a frame removes at least one link of its chain, so no chain needs more turns
// than the table has records.
int32_t TurnBound() { return static_cast<int32_t>(LinkRecords().size()) + 1; }

PropagationFrame HandlerFrame(CellId object, int32_t pair) {
  PropagationFrame frame;
  frame.object = object;
  frame.pair = pair;
  frame.contextKey = kDependencyKeyPairs[static_cast<size_t>(pair)].contextKey;
  frame.linkKey = kDependencyKeyPairs[static_cast<size_t>(pair)].linkKey;
  frame.turnsLeft = TurnBound();
  return frame;
}

void FinishHandler(const PropagationFrame& frame) {
  ++MutableDependencyLinkState().handlerRuns;
  kHandlerSteps[static_cast<size_t>(frame.pair)](frame.object);
  DropContextDependencies(frame.object, frame.contextKey);
  UnmarkRunning(frame.object, frame.pair);
  if (frame.given != kNoLink && ChainHeadOf(frame.parent, frame.parentKey) == frame.given) {
    RemoveDependencyLink(frame.given);
  }
}

// The next step of the frame on top: enter the handler of its chain's head link, or, when
// the chain is empty, leave propagating.
void StepFrame(std::vector<PropagationFrame>& stack) {
  PropagationFrame& frame = stack.back();
  const LinkIndex head = ChainHeadOf(frame.object, frame.linkKey);
  if (head == kNoLink) {
    frame.propagating = false;
    return;
  }
  DependencyLink link;
  if (frame.turnsLeft-- <= 0 || !ReadLink(head, &link)) {
    // A chain that does not shorten, or whose head is no record in use, is damaged: the
    // property goes, and with it the rest of the chain.
    MarkDamaged();
    PostError(kInternalInconsistency);
    RemoveProperty(frame.object, frame.linkKey);
    frame.propagating = false;
    return;
  }
  const int32_t pair = ContextKeyIndex(link.contextKey);
  if (pair < 0 || !IsObjectCell(link.dependent) || !MarkRunning(link.dependent, pair)) {
    RemoveDependencyLink(head);
    return;
  }
  PropagationFrame child = HandlerFrame(link.dependent, pair);
  child.given = head;
  child.parent = frame.object;
  child.parentKey = frame.linkKey;
  stack.push_back(child);
}

void RunPropagation(const PropagationFrame& root) {
  std::vector<PropagationFrame> stack{root};
  while (!stack.empty()) {
    if (stack.back().propagating) {
      StepFrame(stack);
      continue;
    }
    const PropagationFrame done = stack.back();
    stack.pop_back();
    if (done.pair >= 0) FinishHandler(done);
  }
}

void RunHandler(CellId object, int32_t pair) {
  if (!IsObjectCell(object) || !MarkRunning(object, pair)) return;
  RunPropagation(HandlerFrame(object, pair));
}

}  // namespace

Hook<CellId>& DataInvalidatedHook() { return events.data; }
Hook<CellId>& DisplayInvalidatedHook() { return events.display; }
Hook<CellId>& RelationInvalidatedHook() { return events.relation; }
Hook<CellId>& ModelInvalidatedHook() { return events.model; }
Hook<CellId>& SmootherInvalidatedHook() { return events.smoother; }
void ResetChangePropagationEvents() { events = ChangePropagationEvents{}; }

void PropagateChange(CellId target, PropertyKey linkKey) {
  PropagationFrame root;
  root.object = target;
  root.linkKey = linkKey;
  root.turnsLeft = TurnBound();
  RunPropagation(root);
}

void PropagateValueChange(CellId target) { PropagateChange(target, kValueLinkKey); }
void PropagateSmootherChange(CellId target) { PropagateChange(target, kSmootherLinkKey); }
void PropagateRelationChange(CellId target) { PropagateChange(target, kRelationLinkKey); }
void PropagateDisplayChange(CellId target) { PropagateChange(target, kDisplayLinkKey); }
void PropagateNameChange(CellId target) { PropagateChange(target, kNameLinkKey); }

void PropagateAllChanges(CellId target) {
  ForEachChainProperty(target, IsLinkKey, PropagateChange);
}

void InvalidateAllContexts(CellId object) {
  ForEachChainProperty(object, IsContextKey, [](CellId x, PropertyKey key) {
    RunHandler(x, ContextKeyIndex(key));
    // A handler that could not run leaves its links; they go all the same.
    if (HasProperty(x, key)) DropContextDependencies(x, key);
  });
}

bool ContextHandler(PropertyKey contextKey, InvalidationHandler* handler) {
  const int32_t pair = ContextKeyIndex(contextKey);
  if (pair < 0) return false;
  *handler = kHandlers[static_cast<size_t>(pair)];
  return true;
}

void InvalidateData(CellId object) { RunHandler(object, ContextKeyIndex(kDataContextKey)); }
void InvalidateDisplay(CellId object) { RunHandler(object, ContextKeyIndex(kDisplayContextKey)); }
void InvalidateRelation(CellId object) { RunHandler(object, ContextKeyIndex(kRelationContextKey)); }
void InvalidateComputedObject(CellId object) {
  RunHandler(object, ContextKeyIndex(kComputedObjectContextKey));
}
void InvalidateModel(CellId object) { RunHandler(object, ContextKeyIndex(kModelContextKey)); }
void InvalidateName(CellId object) { RunHandler(object, ContextKeyIndex(kNameContextKey)); }
void InvalidateShortName(CellId object) {
  RunHandler(object, ContextKeyIndex(kShortNameContextKey));
}
void InvalidateSmoother(CellId object) { RunHandler(object, ContextKeyIndex(kSmootherContextKey)); }

}  // namespace korvel
