#include "desktop/command_arguments.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/desktop_roles.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_selection.h"
#include "desktop/text_windows.h"
#include "foundation/error_state.h"
#include "lang/comparisons.h"
#include "lang/object_answers.h"
#include "lang/value_coercions.h"
#include "platform/message_boxes.h"
#include "platform/shell_state.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/block_views.h"
#include "store/cell_space.h"
#include "store/current_window.h"
#include "store/expression_nodes.h"
#include "store/id_lists.h"
#include "store/object_names.h"
#include "store/owned_value.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "store/text_vectors.h"
#include "store/window_kinds.h"

namespace korvel {

namespace {

constexpr ErrorCode kTooFewVariablesError = 720;
constexpr ErrorCode kTooFewTwoVariablesError = 721;
constexpr int kCountTextList = 27;
constexpr int kDidNotContainItem = 2;
constexpr int kExactlyOneItem = 24;
constexpr int kExactlyTwoItem = 25;
constexpr int kNoGroupsItem = 17;
constexpr int kQuestionList = 33;
constexpr int kUnequalPairsItem = 13;
constexpr uint16_t kTextOfFunction = 48;

CommandArgumentLists lists;

using IdList = std::vector<CellId>;

// What a command gathered, copied out of the lists so that a handler that gathers again
// changes nothing under the runner.
struct Arguments {
  IdList y;
  IdList x;
  IdList all;
};

IdList IdsOf(MemHandle list) {
  IdList ids(static_cast<size_t>(std::max(0, MemHandleLongCount(list))));
  for (size_t i = 0; i < ids.size(); ++i) {
    ids[i] = GetMemHandleLong(list, static_cast<int32_t>(i));
  }
  return ids;
}

bool StoreIds(const IdList& ids, MemHandle list) {
  const int32_t bytes = LongsToBytes(static_cast<int32_t>(ids.size()));
  return ResizeMemHandle(list, bytes) &&
         WriteMemHandleBytes({reinterpret_cast<const uint8_t*>(ids.data()), ids.size() * 4}, list,
                             0, bytes);
}

void EmptyLists() {
  EmptyMemHandle(lists.yList);
  EmptyMemHandle(lists.xList);
  EmptyMemHandle(lists.allList);
}

// The objects one walk has visited, a bit for each id of the cell space; only the words
// the walk touched are cleared for the next.
class VisitMarks {
 public:
  VisitMarks()
      : limit_(static_cast<size_t>(std::max(0, GetCellSpaceState().cellCount))),
        words_((limit_ + 63) / 64, 0) {}

  // A walk's visits. The word of the ids last met is held in a local and written back when
  // the walk moves to another word and when it ends: a folder lists its objects mostly in id
  // order, and a word read back at once from where it was just stored makes each visit wait
  // for the one before.
  class Walk {
   public:
    explicit Walk(VisitMarks& marks) : marks_(marks) {}
    // The ids below it that Visit takes.
    size_t limit() const { return marks_.limit_; }
    ~Walk() { Put(); }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
    // True the first time the object comes; at is below the limit.
    bool Visit(size_t at) {
      const size_t index = at / 64;
      if (index != index_) {
        Put();
        index_ = index;
        bits_ = marks_.words_[index];
        if (bits_ == 0) marks_.touched_.push_back(index);
      }
      const uint64_t bit = uint64_t{1} << (at % 64);
      if ((bits_ & bit) != 0) return false;
      bits_ |= bit;
      return true;
    }

   private:
    static constexpr size_t kNoWord = ~size_t{0};
    void Put() {
      if (index_ != kNoWord) marks_.words_[index_] = bits_;
    }
    VisitMarks& marks_;
    size_t index_ = kNoWord;
    uint64_t bits_ = 0;
  };

  void Clear() {
    for (const size_t word : touched_) words_[word] = 0;
    touched_.clear();
  }

 private:
  size_t limit_;
  std::vector<uint64_t> words_;
  std::vector<size_t> touched_;
};

// A folder's contents list (-6), read where the block lies for as long as the walk is in
// the folder: the walk changes no block.
class ContentsFrame {
 public:
  explicit ContentsFrame(BlockId block) {
    if (!HoldsBlock(block)) return;
    lock_.emplace(block, LockedBlock::Access::Read);
    if (lock_->ok()) bytes_ = lock_->bytes();
  }
  size_t count() const { return bytes_.size() / 4; }
  const uint8_t* ids() const { return bytes_.data(); }
  size_t next = 0;

 private:
  std::optional<LockedBlock> lock_;
  std::span<const uint8_t> bytes_;
};

// The icon and everything inside it, depth first in folder order, each object once (so a
// cycle of folders from a damaged file ends), handed to the routine with its window kind;
// only folders are entered when foldersOnly is set. An object the marks hold already is
// passed over. The stack holds one frame per folder entered. A folder may hold 100,000
// variables: the cells and properties are read through arrays found once, and a folder's
// list is scanned in one loop that leaves it only to enter a folder, so the routine must
// change neither.
template <typename Routine>
void WalkIconAndContents(CellId icon, VisitMarks* marks, bool foldersOnly, Routine routine) {
  const std::span<const Cell> cells = CellRecords();
  VisitMarks::Walk visits(*marks);
  const Cell* const cellData = cells.data();
  // The marks cover every cell.
  const size_t cellCount = std::min(cells.size(), visits.limit());
  const PropertyReader properties;
  // The object to the routine the first time it comes; true, with its contents list, when
  // the walk enters it.
  const auto take = [&](CellId object, BlockId* contents) {
    const auto at = static_cast<size_t>(object);
    // A negative id wraps past every cell.
    if (at >= cellCount) return false;
    const Cell& cell = cellData[at];
    // No free cell is of an object kind.
    if (!IsObjectKind(static_cast<CellKind>(cell.kind)) || !visits.Visit(at)) return false;
    const uint16_t kind = cell.kind == static_cast<uint16_t>(CellKind::KindIconObject)
                              ? SubtypeOfCell(cell)
                              : kNoWindowKind;
    routine(object, kind);
    return (!foldersOnly || kind == kFolderKind) && cell.fcar != -1 &&
           properties.Get(cell, kFolderContentsKey, contents);
  };
  std::deque<ContentsFrame> stack;
  BlockId contents = kNoBlock;
  if (take(icon, &contents)) stack.emplace_back(contents);
  while (!stack.empty()) {
    ContentsFrame& frame = stack.back();
    const uint8_t* const ids = frame.ids();
    const size_t count = frame.count();
    size_t next = frame.next;
    bool enter = false;
    for (; next < count; ++next) {
      CellId object = kNoCell;
      std::memcpy(&object, ids + next * 4, sizeof object);
      if (take(object, &contents)) {
        enter = true;
        ++next;
        break;
      }
    }
    frame.next = next;
    if (enter) {
      stack.emplace_back(contents);
    } else {
      stack.pop_back();
    }
  }
}

// Each selected icon brings its own variables, even those another selected icon holds too.
void GatherValueBearing(CellId icon, VisitMarks* marks, IdList* out) {
  // A relation's folder holds its variables directly: room for them at once. The list is
  // filled through a local cursor, for the same reason as the marks' word.
  size_t used = out->size();
  out->resize(used + static_cast<size_t>(IdCountInProperty(icon, kFolderContentsKey)));
  CellId* put = out->data() + used;
  CellId* end = out->data() + out->size();
  WalkIconAndContents(icon, marks, false, [&](CellId object, uint16_t kind) {
    if (!AcceptsValueDeliveryOfKind(object, kind)) return;
    if (put == end) {
      const size_t filled = out->size();
      out->resize(std::max<size_t>(2 * filled, 16));
      put = out->data() + filled;
      end = out->data() + out->size();
    }
    *put++ = object;
  });
  out->resize(static_cast<size_t>(put - out->data()));
  marks->Clear();
}

// The Y and X variables of the selection as it is now.
void GatherSelection(IdList* y, IdList* x) {
  VisitMarks marks;
  for (const CellId icon : SelectedIcons()) {
    const uint16_t flags = GetIconFlags(icon);
    if ((flags & kIconSelectedBit) == 0) continue;
    if ((flags & kIconXRoleBit) != 0) {
      GatherValueBearing(icon, &marks, x);
    } else if ((flags & kIconYRoleBit) != 0) {
      GatherValueBearing(icon, &marks, y);
    }
  }
}

Arguments CopyOfLists() { return {IdsOf(lists.yList), IdsOf(lists.xList), IdsOf(lists.allList)}; }

bool NewBlockOfIds(const IdList& ids, BlockId* out) {
  if (!NewBlockOfLongs(static_cast<int32_t>(ids.size()), out)) return false;
  for (size_t i = 0; i < ids.size(); ++i) WriteBlockLong(*out, static_cast<int32_t>(i), ids[i]);
  return true;
}

// Every runner that gathers holds one: the lists are emptied and both buttons go off when it
// ends, on every path.
class ArgumentRunScope {
 public:
  ArgumentRunScope() = default;
  ~ArgumentRunScope() { ClearArgumentLists(); }
  ArgumentRunScope(const ArgumentRunScope&) = delete;
  ArgumentRunScope& operator=(const ArgumentRunScope&) = delete;
};

// The labels of the category record's relation, in category order.
bool CategoryLabels(CellId record, int32_t count, std::vector<CountedString>* out) {
  int32_t labels = kNoCell;
  if (GetCellKind(record) != CellKind::KindCaseMapping ||
      !GetProperty(GetCellFcdr(record), kCategoryLabelsKey, &labels) || !IsLiveCell(labels)) {
    return false;
  }
  OwnedValue held;
  TextVector vector;
  if (!TextVectorOfValue(labels, held.out(), &vector)) return false;
  LockedTextVector locked(vector, LockedBlock::Access::Read, LockedTextVector::Check::Full);
  if (!locked.ok() || locked.count() < count) return false;
  out->assign(static_cast<size_t>(count), CountedString{});
  for (int32_t i = 0; i < count; ++i) {
    CountedFromBytes(locked.Item(i), &(*out)[static_cast<size_t>(i)]);
  }
  return true;
}

// textof(group) = label, and-ed with the selector when there is one.
bool CategorySelector(CellId group, const CountedString& label, CellId selector, CellId* out) {
  CellId text = kNoCell;
  CellId constant = kNoCell;
  CellId test = kNoCell;
  if (!NewNodeWithArgument(kTextOfFunction, group, &text) ||
      !NewStringConstantNode(label, &constant) ||
      !NewNodeWithTwoArguments(kEqualFunction, text, constant, &test)) {
    return false;
  }
  CellId tree = test;
  if (selector >= 0 && !NewNodeWithTwoArguments(kAndFunction, test, selector, &tree)) return false;
  return MakeDerivedValueWithView(tree, label, out);
}

// One selector variable per category of the group, in category order; a category whose
// variable cannot be made is left out. None, with the alert, when the group has no
// categories.
bool MakeCategorySelectors(CellId group, CellId selector, IdList* out) {
  OwnedValue record;
  if (!CategoriesOfObject(group, record.out())) return false;
  int32_t count = 0;
  MappingTargetCaseCount(record.id(), &count);
  if (count <= 0) {
    ShowListedMessage(kCountTextList, kNoGroupsItem);
    return false;
  }
  std::vector<CountedString> labels;
  if (!CategoryLabels(record.id(), count, &labels)) return false;
  for (const CountedString& label : labels) {
    CellId variable = kNoCell;
    if (CategorySelector(group, label, selector, &variable)) {
      out->push_back(variable);
    } else if (ErrorPending()) {
      return false;
    }
  }
  return true;
}

// The runner once with the global selector; with the group button on, once per category
// of the group variable, its results in a new folder named after the group, the
// destination put back afterwards.
template <typename Runner>
void RunPerGroup(Runner runner) {
  CellId group = kNoCell;
  if (!GetDesktopState().groupButton || !GetRoleObject(kGroupRole, &group) ||
      !IsObjectCell(group)) {
    group = kNoCell;
  }
  const CellId selector = GetGlobalSelector();
  if (group == kNoCell) {
    runner(selector);
    return;
  }
  IdList selectors;
  if (!MakeCategorySelectors(group, selector, &selectors)) return;
  CountedString name;
  ObjectNameText(group, &name);
  NewObjectFolderScope destination;
  CellId previous = kNoCell;
  if (!MakeResultsFolderCurrent(name, &previous)) return;
  for (const CellId categorySelector : selectors) {
    if (PollErrorPending()) return;
    runner(categorySelector);
  }
}

// The pairs of the two lists; false when there are none to run (721 posted, or the
// question answered No).
bool PairUp(const IdList& y, const IdList& x, std::vector<std::pair<CellId, CellId>>* out) {
  const size_t ny = y.size();
  const size_t nx = x.size();
  if (ny + nx < 2) {
    PostError(kTooFewTwoVariablesError);
    return false;
  }
  if (ny == nx) {
    for (size_t i = 0; i < ny; ++i) out->emplace_back(y[i], x[i]);
    return true;
  }
  if (ny == 0 || nx == 0) {
    const IdList& only = ny == 0 ? x : y;
    for (size_t i = 0; i + 1 < only.size(); ++i) out->emplace_back(only[i], only[i + 1]);
    return true;
  }
  if (ny != 1 && nx != 1 && !AskYesNo(ListedText(kQuestionList, kUnequalPairsItem))) {
    return false;
  }
  for (const CellId xEntry : x) {
    for (const CellId yEntry : y) out->emplace_back(yEntry, xEntry);
  }
  return true;
}

void RunPairsOn(const Arguments& arguments, PairHandler handler) {
  std::vector<std::pair<CellId, CellId>> pairs;
  if (!PairUp(arguments.y, arguments.x, &pairs)) return;
  RunPerGroup([&](CellId selector) {
    for (const auto& [y, x] : pairs) {
      if (PollErrorPending()) return;
      handler(y, x, selector);
    }
  });
}

void RunEachOn(const Arguments& arguments, EachHandler handler) {
  RunPerGroup([&](CellId selector) {
    for (const CellId variable : arguments.all) {
      if (PollErrorPending()) return;
      handler(variable, selector);
    }
  });
}

// One walk over every selected icon and what selected folders hold: each window once.
void RunInObjectWindows(PlainHandler handler) {
  IdList objects;
  VisitMarks marks;
  for (const CellId icon : SelectedIcons()) {
    WalkIconAndContents(icon, &marks, true,
                        [&objects](CellId object, uint16_t) { objects.push_back(object); });
  }
  for (const CellId object : objects) {
    if (PollErrorPending()) return;
    if (IsObjectCell(object) && ObjectHasWindow(object)) RunInObjectWindow(object, handler);
  }
}

}  // namespace

const CommandArgumentLists& GetCommandArgumentLists() { return lists; }
void ResetCommandArguments() { lists = CommandArgumentLists{}; }

bool InitCommandArgumentLists() {
  return AllocEmptyMemHandle(&lists.yList) && AllocEmptyMemHandle(&lists.xList) &&
         AllocEmptyMemHandle(&lists.allList);
}

bool CollectCommandArguments(int32_t n) {
  EmptyLists();
  IdList y;
  IdList x;
  GatherSelection(&y, &x);
  if (!StoreIds(y, lists.yList) || !StoreIds(x, lists.xList) ||
      !CopyMemHandleInto(lists.yList, lists.allList) ||
      !AppendMemHandle(lists.xList, lists.allList)) {
    ClearArgumentLists();
    return false;
  }
  const auto count = static_cast<int64_t>(y.size() + x.size());
  if (n >= 0 && count < n) {
    PostError(n == 1 ? kTooFewVariablesError : kTooFewTwoVariablesError);
    ClearArgumentLists();
    return false;
  }
  if (n < 0 && count != -static_cast<int64_t>(n)) {
    ShowListedMessagePair(kCountTextList, kDidNotContainItem,
                          n == -1 ? kExactlyOneItem : kExactlyTwoItem);
    ClearArgumentLists();
    return false;
  }
  return true;
}

void ClearArgumentLists() {
  EmptyLists();
  if (GetDesktopState().selectorButton) {
    SetSelectorButton(false);
    RedrawSelectorBox();
  }
  if (GetDesktopState().groupButton) {
    SetGroupButton(false);
    RedrawGroupBox();
  }
}

int32_t CountArgumentList(MemHandle list) { return std::max(0, MemHandleLongCount(list)); }

bool ArgumentAt(MemHandle list, int32_t index, CellId* out) {
  if (index < 0 || index >= CountArgumentList(list)) return false;
  *out = GetMemHandleLong(list, index);
  return true;
}

bool GetSingleSelectedVariable(CellId* out) {
  const bool one = CollectCommandArguments(-1) && ArgumentAt(lists.allList, 0, out);
  ClearArgumentLists();
  return one;
}

bool GetSelectedVariableAndSelector(CellId* variable, CellId* selector) {
  *selector = GetGlobalSelector();
  return GetSingleSelectedVariable(variable);
}

CellId GetGlobalSelector() {
  CellId selector = kNoCell;
  if (!GetDesktopState().selectorButton || !GetRoleObject(kSelectorRole, &selector)) {
    return kNoCell;
  }
  return IsObjectCell(selector) ? selector : kNoCell;
}

CellId GetCommandSelector() {
  const CellId global = GetGlobalSelector();
  int32_t own = kNoCell;
  const CellId window = GetCurrentWindow();
  if (window < 0 || !GetProperty(window, kSelectorKey, &own) || !IsObjectCell(own)) own = kNoCell;
  if (own == kNoCell) return global;
  if (global == kNoCell) return own;
  CellId tree = kNoCell;
  CellId combined = kNoCell;
  if (!NewNodeWithTwoArguments(kAndFunction, own, global, &tree) ||
      !MakeDerivedVariable(tree, CountedString{}, &combined)) {
    return kNoCell;
  }
  return combined;
}

bool GetSelectedNonValueIcon(CellId* out) {
  CellId icon = kNoCell;
  if (!GetSingleSelectedIcon(&icon) || AcceptsValueDelivery(icon)) return false;
  *out = icon;
  return true;
}

bool AreYAndXCountsEqual() {
  IdList y;
  IdList x;
  GatherSelection(&y, &x);
  return x.size() > 1 && x.size() == y.size();
}

bool MakeOneElementBlock(CellId id, BlockId* out) { return NewBlockOfIds({id}, out); }

bool MakeTwoElementBlock(CellId a, CellId b, BlockId* out) { return NewBlockOfIds({a, b}, out); }

void RunOnYAndXLists(ListsHandler handler) {
  ArgumentRunScope run;
  if (!CollectCommandArguments(0)) return;
  const Arguments arguments = CopyOfLists();
  RunPerGroup([&](CellId selector) {
    OwnedBlock y;
    OwnedBlock x;
    if (!NewBlockOfIds(arguments.y, y.out()) || !NewBlockOfIds(arguments.x, x.out())) return;
    handler(y.id(), x.id(), selector);
  });
}

void RunOnPairs(PairHandler handler) {
  ArgumentRunScope run;
  if (!CollectCommandArguments(0)) return;
  RunPairsOn(CopyOfLists(), handler);
}

void RunOnEach(EachHandler handler) {
  ArgumentRunScope run;
  if (!CollectCommandArguments(0)) return;
  RunEachOn(CopyOfLists(), handler);
}

void RunOnAll(AllHandler handler) {
  ArgumentRunScope run;
  if (!CollectCommandArguments(1)) return;
  const Arguments arguments = CopyOfLists();
  RunPerGroup([&](CellId selector) {
    OwnedBlock all;
    if (!NewBlockOfIds(arguments.all, all.out())) return;
    handler(all.id(), selector);
  });
}

void RunOnPairsOrEach(PairHandler pairHandler, EachHandler eachHandler) {
  ArgumentRunScope run;
  if (!CollectCommandArguments(1)) return;
  const Arguments arguments = CopyOfLists();
  if (!arguments.y.empty() && !arguments.x.empty()) {
    RunPairsOn(arguments, pairHandler);
  } else {
    RunEachOn(arguments, eachHandler);
  }
}

void RunInSelectedWindows(PlainHandler handler) {
  if (!GetEventModifiers().xModifier) {
    handler();
    return;
  }
  RunInObjectWindows(handler);
}

}  // namespace korvel
