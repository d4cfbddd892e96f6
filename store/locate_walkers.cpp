/*
 * Finds the icons that an object's users or arguments lead to and reports each through the
 * objectLocated hook. WalkUsersOf and WalkArgumentsOf hand RunWalk a pair of routines: one lists
 * what an object leads to, the other decides whether to go further. LocateWalk runs them depth
 * first on its own stack rather than by recursion. Apart from the walks, a table indexed by window
 * kind finds the first object shown in a window. The hook and the table sit in one shared struct,
 * which ResetLocateWalkerEvents puts back to its defaults.
 */
#include "store/locate_walkers.h"

#include <algorithm>
#include <new>
#include <vector>

#include "foundation/error_state.h"
#include "store/current_window.h"
#include "store/id_lists.h"
#include "store/object_accessors.h"
#include "store/property_table.h"

namespace korvel {

namespace {

// The table starts out with this entry, so a lookup finds a callable routine that reports no
// object.
bool NoFirstShownObject(CellId* out) {
  *out = kNoCell;
  return false;
}

struct LocateWalkerEvents {
  Hook<CellId, LocateMode> objectLocated;
  FirstShownObjectTable firstShown{NoFirstShownObject};
};

LocateWalkerEvents events;

// The kinds a walk passes through. Icons are handled by the visit routines, and other kinds end
// the branch.
bool IsWalkedNodeKind(CellKind kind) {
  switch (kind) {
    case CellKind::KindFunctionCall:
    case CellKind::KindStatement:
    case CellKind::KindCodedObject:
    case CellKind::KindAlias:
    case CellKind::KindSmoother: return true;
    default: return false;
  }
}

// One object reached, with the mode it was reached in (argument walks only).
struct LocateStep {
  CellId object = kNoCell;
  LocateMode mode = LocateMode::SelectAsY;
};

// An object being walked: what it leads to, in the order the recursion visits them, and how
// far the walk has got.
struct LocateFrame {
  CellId object = kNoCell;
  std::vector<LocateStep> next;
  size_t index = 0;
};

// The depth-first walk of one start object. Expand lists what an object leads to; Visit
// says, for a step, whether to walk it further (after acting on it when it ends there).
class LocateWalk {
 public:
  using Expand = void (*)(const LocateStep& step, std::vector<LocateStep>* out);
  using Visit = bool (*)(const LocateStep& step);

  // The start object is expanded by its own routine, every object after it by expand.
  LocateWalk(Expand expandStart, Expand expand, Visit visit)
      : expandStart_(expandStart),
        expand_(expand),
        visit_(visit),
        onPath_(static_cast<size_t>(std::max(GetCellSpaceState().cellCount, 0)), false),
        budget_(kLocateVisitsPerCell * std::max<int64_t>(GetCellSpaceState().cellCount, 1)) {}

  // The start object is expanded but not visited. If 1 leads to 2 and 3, and 2 leads to 4, the
  // visits come in the order 2, 4, 3.
  void Run(const LocateStep& start) {
    Push(start, expandStart_);
    while (!frames_.empty()) {
      LocateFrame& top = frames_.back();
      if (top.index >= top.next.size()) {
        Pop();
        continue;
      }
      // Copied, with the index moved on, because Push may reallocate frames_ and leave top
      // dangling.
      const LocateStep step = top.next[top.index++];
      // Running out of budget ends the walk without an error; what was located so far stands.
      if (--budget_ < 0) return;
      // The visit comes before the path test, so an object already on the path is still visited
      // but not expanded again.
      if (visit_(step) && !OnPath(step.object)) Push(step, expand_);
    }
  }

 private:
  bool OnPath(CellId object) const {
    return object >= 0 && static_cast<size_t>(object) < onPath_.size() &&
           onPath_[static_cast<size_t>(object)];
  }
  void Mark(CellId object, bool on) {
    if (object >= 0 && static_cast<size_t>(object) < onPath_.size()) {
      onPath_[static_cast<size_t>(object)] = on;
    }
  }
  void Push(const LocateStep& step, Expand expand) {
    LocateFrame frame;
    frame.object = step.object;
    expand(step, &frame.next);
    Mark(step.object, true);
    frames_.push_back(std::move(frame));
  }
  void Pop() {
    // Only the current path is marked. If 1 leads to 2 and 3 and both lead to 4, then 4 is walked
    // twice.
    Mark(frames_.back().object, false);
    frames_.pop_back();
  }

  Expand expandStart_;
  Expand expand_;
  Visit visit_;
  std::vector<LocateFrame> frames_;
  std::vector<bool> onPath_;
  // The path marks stop loops but not repeated routes, whose number can grow far faster than the
  // cells, so the visits are capped in proportion to the cell count.
  int64_t budget_;
};

// The properties of the object, each key once (the first entry of a key counts), in chain
// order.
template <typename Routine>
void ForEachDistinctProperty(CellId object, Routine routine) {
  std::vector<PropertyKey> seen;
  for (const PropertyEntry& entry : PropertiesInChainOrder(object)) {
    bool shadowed = false;
    // Entries with the keys -3, -20, -3 reach the routine as the first -3 and then -20.
    for (const PropertyKey key : seen) shadowed = shadowed || key == entry.key;
    if (shadowed) continue;
    seen.push_back(entry.key);
    routine(entry.key, entry.value);
  }
}

void AddListMembers(CellId object, PropertyKey key, LocateMode mode,
                    std::vector<LocateStep>* out) {
  for (const int32_t id : IdsInProperty(object, key)) out->push_back({id, mode});
}

// Users of.

void ExpandUsers(const LocateStep& step, std::vector<LocateStep>* out) {
  // The listed users go in ahead of the owner, so they are walked first.
  AddListMembers(step.object, kUsersListKey, LocateMode::SelectAsY, out);
  int32_t owner = kNoCell;
  if (GetProperty(step.object, kOwnerKey, &owner)) out->push_back({owner, LocateMode::SelectAsY});
}

bool VisitUser(const LocateStep& step) {
  if (!IsLiveCell(step.object)) return false;
  const CellKind kind = GetCellKind(step.object);
  if (IsWalkedNodeKind(kind)) return true;
  if (kind != CellKind::KindIconObject) return false;
  CellId owner = kNoCell;
  // An icon without an owner link is walked on like a node. One with an owner ends the branch, and
  // SelectShownIcon reports the icon that is shown for it.
  if (!GetOwnerLink(step.object, &owner)) return true;
  SelectShownIcon(step.object);
  return false;
}

// Arguments of.

enum class ArgumentUse : uint8_t { None, Single, List };

struct ArgumentKeyMode {
  PropertyKey key;
  ArgumentUse use;
  LocateMode mode;
};

// The selected object's keys, by the mode each gives.
constexpr ArgumentKeyMode kSelectedObjectKeys[] = {
    {-36, ArgumentUse::Single, LocateMode::SelectAsY},
    {-101, ArgumentUse::Single, LocateMode::SelectAsY},
    {-47, ArgumentUse::List, LocateMode::SelectAsY},
    {-105, ArgumentUse::List, LocateMode::SelectAsY},
    {-3, ArgumentUse::Single, LocateMode::SelectAsX},
    {-21, ArgumentUse::Single, LocateMode::SelectAsX},
    {-37, ArgumentUse::Single, LocateMode::SelectAsX},
    {-40, ArgumentUse::Single, LocateMode::SelectAsX},
    {-41, ArgumentUse::Single, LocateMode::SelectAsX},
    {-64, ArgumentUse::Single, LocateMode::SelectAsX},
    {-103, ArgumentUse::Single, LocateMode::SelectAsX},
    {-104, ArgumentUse::Single, LocateMode::SelectAsX},
    {-150, ArgumentUse::Single, LocateMode::SelectAsX},
    {-151, ArgumentUse::Single, LocateMode::SelectAsX},
    {-48, ArgumentUse::List, LocateMode::SelectAsX},
    {-20, ArgumentUse::Single, LocateMode::MakeSelector},
};

const ArgumentKeyMode* SelectedObjectKey(PropertyKey key) {
  for (const ArgumentKeyMode& entry : kSelectedObjectKeys) {
    if (entry.key == key) return &entry;
  }
  return nullptr;
}

// The keys a node passes the walk on through, in the mode it was reached in.
ArgumentUse NodeKeyUse(PropertyKey key) {
  // -155 and -166 lead on from a node but are not among the selected object's keys; a key found in
  // both places has the same use in each.
  switch (key) {
    case -3: case -20: case -21: case -36: case -37: case -40: case -41: case -64:
    case -101: case -103: case -104: case -150: case -151: case -166:
      return ArgumentUse::Single;
    case -47: case -48: case -105: case -155:
      return ArgumentUse::List;
    default:
      return ArgumentUse::None;
  }
}

void AddArgument(CellId object, PropertyKey key, int32_t value, ArgumentUse use, LocateMode mode,
                 std::vector<LocateStep>* out) {
  // For a single argument the property's value is itself the object id; for a list the members are
  // read through the key.
  if (use == ArgumentUse::Single) out->push_back({value, mode});
  if (use == ArgumentUse::List) AddListMembers(object, key, mode, out);
}

void ExpandSelectedObject(const LocateStep& step, std::vector<LocateStep>* out) {
  ForEachDistinctProperty(step.object, [&](PropertyKey key, int32_t value) {
    // Here the key decides the mode, and keys outside the table are skipped.
    if (const ArgumentKeyMode* entry = SelectedObjectKey(key)) {
      AddArgument(step.object, key, value, entry->use, entry->mode, out);
    }
  });
}

void ExpandNode(const LocateStep& step, std::vector<LocateStep>* out) {
  ForEachDistinctProperty(step.object, [&](PropertyKey key, int32_t value) {
    // The mode is inherited. An object reached through -20 of the selected object carries
    // MakeSelector, and so does whatever it leads to.
    AddArgument(step.object, key, value, NodeKeyUse(key), step.mode, out);
  });
}

bool VisitArgument(const LocateStep& step) {
  // Property values are stored data and need not name a live object.
  if (step.object < 0 || !IsLiveCell(step.object)) return false;
  const CellKind kind = GetCellKind(step.object);
  if (kind == CellKind::KindIconObject) {
    events.objectLocated.Tell(step.object, step.mode);
    return false;
  }
  return IsWalkedNodeKind(kind);
}

// Kept at file scope because FindFirstShown takes no arguments and returns nothing, so its result
// has to be left here for FirstObjectInWindow.
CellId firstShown = kNoCell;
bool foundFirstShown = false;

void FindFirstShown() { foundFirstShown = FirstShownObjectOfWindow(&firstShown); }

// The walk's own lists are the only memory it takes; without it the walk ends.
void RunWalk(LocateWalk::Expand expandStart, LocateWalk::Expand expand, LocateWalk::Visit visit,
             CellId object) {
  try {
    // Built inside the try because the constructor already allocates, one path flag per cell.
    LocateWalk walk(expandStart, expand, visit);
    walk.Run({object, LocateMode::SelectAsY});
  } catch (const std::bad_alloc&) {
    PostError(kOutOfMemory);
  }
}

}  // namespace

Hook<CellId, LocateMode>& ObjectLocatedHook() { return events.objectLocated; }
FirstShownObjectTable& FirstShownObjectByKind() { return events.firstShown; }
// Assigns over the same struct, so references obtained from the two functions above remain valid.
void ResetLocateWalkerEvents() { events = LocateWalkerEvents{}; }

void WalkUsersOf(CellId object) { RunWalk(ExpandUsers, ExpandUsers, VisitUser, object); }

void SelectShownIcon(CellId object) {
  CellId current = object;
  // The object itself is tested first, then its owners upwards. The step limit ends the climb when
  // the owners form a loop.
  for (int32_t steps = 0; steps <= GetCellSpaceState().cellCount; ++steps) {
    if (HasProperty(current, kShownInFolderKey)) {
      events.objectLocated.Tell(current, LocateMode::SelectAsY);
      return;
    }
    CellId owner = kNoCell;
    if (!GetOwnerLink(current, &owner) || !IsLiveCell(owner)) return;
    current = owner;
  }
}

void WalkArgumentsOf(CellId object) {
  RunWalk(ExpandSelectedObject, ExpandNode, VisitArgument, object);
}

bool FirstShownObjectOfWindow(CellId* out) {
  return events.firstShown.Lookup(GetCurrentWindowKind())(out);
}

bool FirstObjectInWindow(CellId object, CellId* out) {
  // Cleared first, so an earlier call's answer cannot come back if FindFirstShown does not run.
  firstShown = kNoCell;
  foundFirstShown = false;
  RunInObjectWindow(object, FindFirstShown);
  *out = firstShown;
  return foundFirstShown;
}

}  // namespace korvel
