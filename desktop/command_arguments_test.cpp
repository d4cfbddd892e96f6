#include "desktop/command_arguments.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/desktop_roles.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_selection.h"
#include "foundation/error_state.h"
#include "os/headless/headless.h"
#include "platform/error_alerts.h"
#include "platform/shell_state.h"
#include "store/cell_constructors.h"
#include "store/cell_space.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/icon_flags.h"
#include "store/id_lists.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "store/window_kinds.h"
#include "testing/counted_text.h"
#include "testing/dialog_log.h"
#include "testing/document_for_test.h"
#include "testing/evaluation_trees.h"
#include "testing/formula_fixtures.h"
#include "testing/object_store.h"
#include "testing/value_fixtures.h"
#include "testing/window_records_for_test.h"

namespace korvel {
namespace {

constexpr uint16_t kVariableKind = 25;
constexpr uint16_t kPlotKind = 22;
constexpr uint16_t kNoteKind = 13;

// The texts as the program's string lists hold them (lists 27 and 33).
const std::string kExactlyOneText =
    "The selected icons did not include or contain exactly one variable";
const std::string kExactlyTwoText =
    "The selected icons did not include or contain exactly two variables";
const std::string kAnyVariablesText =
    "The selected icons did not include or contain any variables.";
const std::string kAtLeastTwoText =
    "The selected icons did not include or contain at least two variables.";
const std::string kUnequalQuestion =
    "You have selected unequal numbers of Y's and X's.  Should I perform the operation on all "
    "pairs of Y and X?";
const std::string kNoGroupsText = "The group variable doesn't contain any groups. ";

std::vector<CellId> Ids(MemHandle list) {
  std::vector<CellId> ids;
  CellId id = kNoCell;
  for (int32_t i = 0; ArgumentAt(list, i, &id); ++i) ids.push_back(id);
  return ids;
}

CellId Variable(const std::string& name) { return NamedObjectForTest(name, kVariableKind); }

// What the handlers saw, in order.
struct Calls {
  std::vector<std::pair<CellId, CellId>> pairs;
  std::vector<CellId> each;
  std::vector<CellId> selectors;
  std::vector<std::vector<CellId>> lists;
};
Calls calls;

void RecordPair(CellId y, CellId x, CellId selector) {
  calls.pairs.emplace_back(y, x);
  calls.selectors.push_back(selector);
}
void RecordEach(CellId variable, CellId selector) {
  calls.each.push_back(variable);
  calls.selectors.push_back(selector);
}
void RecordLists(BlockId y, BlockId x, CellId selector) {
  calls.lists.push_back(IdsInBlock(y));
  calls.lists.push_back(IdsInBlock(x));
  calls.selectors.push_back(selector);
}
void RecordAll(BlockId all, CellId selector) {
  calls.lists.push_back(IdsInBlock(all));
  calls.selectors.push_back(selector);
}
// A handler that gathers arguments of its own, as Assign does, while the runner walks.
void RecordEachAndCollect(CellId variable, CellId selector) {
  RecordEach(variable, selector);
  CellId single = kNoCell;
  GetSingleSelectedVariable(&single);
  DeselectAllIcons();
}

class CommandArguments : public DocumentTestBase {
 protected:
  void SetUp() override {
    DocumentTestBase::SetUp();
    ASSERT_TRUE(NewDocument());
    calls = Calls{};
    ClearAlertLogs();
    os::Headless().ClearMessageBoxLog();
  }
  void TearDown() override {
    MutableEventModifiers().xModifier = false;
    DocumentTestBase::TearDown();
  }
  static CellId Folder(const std::string& name, const std::vector<CellId>& contents) {
    CellId folder = kNoCell;
    EXPECT_TRUE(MakeFolder(fixtures::Counted(name), &folder));
    for (const CellId object : contents) MoveObjectToFolder(object, folder);
    return folder;
  }
  static void ButtonsOn() {
    SetSelectorButton(true);
    SetGroupButton(true);
  }
  static bool ButtonsOff() {
    return !GetDesktopState().selectorButton && !GetDesktopState().groupButton;
  }
  // The error's alert as level 24 shows it.
  static std::string ReportedAlert() {
    ClearAlertLogs();
    ReportErrorTask();
    return LastAlertText();
  }
  static std::vector<std::string> MessageTexts() {
    std::vector<std::string> texts;
    for (const auto& record : os::Headless().MessageBoxLog()) texts.push_back(record.text);
    return texts;
  }
};

// A folder's variables come in folder order, depth first through inner folders; what takes
// no values (a plot, a note) is left out; the all list is the Y list, then the X list.
TEST_F(CommandArguments, SelectedFoldersGiveTheirVariablesInFolderOrder) {
  const CellId a = Variable("a");
  const CellId b = Variable("b");
  const CellId c = Variable("c");
  const CellId w = Variable("w");
  const CellId inner = Folder("inner", {b, NamedObjectForTest("note", kNoteKind)});
  const CellId relation = Folder("relation", {a, NamedObjectForTest("plot", kPlotKind), inner, c});
  SelectIconAsY(relation);
  SelectIconAsX(w);
  ASSERT_TRUE(CollectCommandArguments(0));
  const CommandArgumentLists& lists = GetCommandArgumentLists();
  EXPECT_EQ(Ids(lists.yList), (std::vector<CellId>{a, b, c}));
  EXPECT_EQ(Ids(lists.xList), (std::vector<CellId>{w}));
  EXPECT_EQ(Ids(lists.allList), (std::vector<CellId>{a, b, c, w}));
  ClearArgumentLists();
  EXPECT_TRUE(Ids(lists.allList).empty());
}

// Two folders that hold each other, as a damaged file can have them: the walk ends, and each
// variable comes once.
TEST_F(CommandArguments, AFolderCycleEndsWithEachVariableOnce) {
  const CellId v = Variable("v");
  const CellId first = Folder("first", {v});
  const CellId second = Folder("second", {});
  ASSERT_TRUE(AddIdToProperty(first, kFolderContentsKey, second));
  ASSERT_TRUE(AddIdToProperty(second, kFolderContentsKey, first));
  ASSERT_TRUE(AddIdToProperty(second, kFolderContentsKey, v));
  SelectIconAsY(first);
  ASSERT_TRUE(CollectCommandArguments(1));
  EXPECT_EQ(Ids(GetCommandArgumentLists().yList), std::vector<CellId>{v});
  ClearArgumentLists();
}

// A contents list of a damaged file: ids of no cell, of a cell that is no object, a variable
// listed twice and a folder whose list is no block give the live variables, each once.
TEST_F(CommandArguments, ADamagedContentsListGivesItsLiveVariablesOnce) {
  const CellId v = Variable("v");
  const CellId w = Variable("w");
  const CellId broken = NamedObjectForTest("broken", kFolderKind);
  ASSERT_TRUE(AddProperty(broken, kFolderContentsKey, 987654));
  const CellId folder = Folder("folder", {v});
  for (const CellId id : {-3, GetCellSpaceState().cellCount + 5, ErrorCell(), v, broken, w, v}) {
    ASSERT_TRUE(AddIdToProperty(folder, kFolderContentsKey, id));
  }
  SelectIconAsY(folder);
  ASSERT_TRUE(CollectCommandArguments(2));
  EXPECT_EQ(Ids(GetCommandArgumentLists().yList), (std::vector<CellId>{v, w}));
  ClearArgumentLists();
}

// Variables far apart in the cell space (their marks in different words), each listed again
// after one far away, come once; and a second gathering finds them all again.
TEST_F(CommandArguments, VariablesListedAgainAfterFarOnesComeOnce) {
  std::vector<CellId> made;
  for (int i = 0; i < 200; ++i) made.push_back(Variable("v" + std::to_string(i)));
  const CellId first = made.front();
  const CellId middle = made[100];
  const CellId last = made.back();
  ASSERT_GT(last - first, 128);
  const CellId folder = Folder("far", {});
  for (const CellId id : {first, last, middle, first, last, middle, first}) {
    ASSERT_TRUE(AddIdToProperty(folder, kFolderContentsKey, id));
  }
  SelectIconAsY(folder);
  for (int gathering = 0; gathering < 2; ++gathering) {
    ASSERT_TRUE(CollectCommandArguments(0));
    EXPECT_EQ(Ids(GetCommandArgumentLists().yList), (std::vector<CellId>{first, last, middle}))
        << gathering;
    ClearArgumentLists();
  }
}

// The gathering written plainly: depth first in list order, each object once per selected
// icon, entering every object that has a contents list.
void PlainGather(CellId object, std::vector<bool>* seen, std::vector<CellId>* out) {
  const auto at = static_cast<size_t>(object);
  if (at >= seen->size() || !IsObjectKind(GetCellKind(object)) || (*seen)[at]) return;
  (*seen)[at] = true;
  if (AcceptsValueDelivery(object)) out->push_back(object);
  int32_t contents = 0;
  if (!GetProperty(object, kFolderContentsKey, &contents)) return;
  for (const CellId inner : IdsInProperty(object, kFolderContentsKey)) {
    PlainGather(inner, seen, out);
  }
}

// Seeded random documents of folders, relations, variables, plots and notes, listed in one
// another at random (cycles, repeats, bad ids, variables with contents lists of their own),
// some selected as Y or X: the lists are those of the plain gathering.
TEST_F(CommandArguments, RandomDocumentsGatherAsThePlainWalkDoes) {
  for (const uint32_t seed : {1u, 7u, 42u, 2024u, 90210u}) {
    std::mt19937 random(seed);
    const auto below = [&random](size_t n) {
      return std::uniform_int_distribution<size_t>(0, n - 1)(random);
    };
    std::vector<CellId> objects;
    std::vector<CellId> containers;
    for (int i = 0; i < 60; ++i) {
      const std::string name = "o" + std::to_string(seed) + "_" + std::to_string(i);
      switch (below(5)) {
        case 0:
          containers.push_back(Folder(name, {}));
          objects.push_back(containers.back());
          break;
        case 1: {
          CellId relation = kNoCell;
          ASSERT_TRUE(NewObjectCell(&relation));
          ASSERT_TRUE(CreateFolderOfType(relation, kRelationTypeCode));
          containers.push_back(relation);
          objects.push_back(relation);
          break;
        }
        case 2:
          objects.push_back(NamedObjectForTest(name, below(2) == 0 ? kPlotKind : kNoteKind));
          break;
        default:
          objects.push_back(Variable(name));
          if (below(8) == 0) containers.push_back(objects.back());
      }
    }
    const std::vector<CellId> bad = {-1, -7, GetCellSpaceState().cellCount + 3, ErrorCell()};
    for (const CellId container : containers) {
      const size_t count = below(12);
      for (size_t i = 0; i < count; ++i) {
        const CellId id = below(20) == 0 ? bad[below(bad.size())] : objects[below(objects.size())];
        ASSERT_TRUE(AddIdToProperty(container, kFolderContentsKey, id));
      }
    }
    DeselectAllIcons();
    for (int i = 0; i < 6; ++i) {
      const CellId icon = objects[below(objects.size())];
      if (below(2) == 0) {
        SelectIconAsY(icon);
      } else {
        SelectIconAsX(icon);
      }
    }
    std::vector<CellId> y;
    std::vector<CellId> x;
    const auto cells = static_cast<size_t>(GetCellSpaceState().cellCount);
    for (const CellId icon : SelectedIcons()) {
      const uint16_t flags = GetIconFlags(icon);
      if ((flags & kIconSelectedBit) == 0) continue;
      std::vector<bool> seen(cells, false);
      if ((flags & kIconXRoleBit) != 0) {
        PlainGather(icon, &seen, &x);
      } else if ((flags & kIconYRoleBit) != 0) {
        PlainGather(icon, &seen, &y);
      }
    }
    std::vector<CellId> all = y;
    all.insert(all.end(), x.begin(), x.end());
    ASSERT_TRUE(CollectCommandArguments(0)) << seed;
    EXPECT_EQ(Ids(GetCommandArgumentLists().yList), y) << seed;
    EXPECT_EQ(Ids(GetCommandArgumentLists().xList), x) << seed;
    EXPECT_EQ(Ids(GetCommandArgumentLists().allList), all) << seed;
    EXPECT_FALSE(ErrorPending()) << seed;
    ClearArgumentLists();
    DeselectAllIcons();
  }
}

// Too few or not exactly as many: 720 and 721 are posted for level 24's alert, the exact
// counts show their alert at once; each failure empties the lists and turns both buttons off.
TEST_F(CommandArguments, CountFailuresShowTheirTextsAndTurnTheButtonsOff) {
  struct Case {
    int32_t n;
    int selected;
    std::string posted;  // the alert of the posted error, or empty
    std::string shown;   // the alert shown at once, or empty
  };
  const Case cases[] = {
      {1, 0, kAnyVariablesText, ""},
      {2, 1, kAtLeastTwoText, ""},
      {3, 2, kAtLeastTwoText, ""},
      {-1, 2, "", kExactlyOneText},
      {-1, 0, "", kExactlyOneText},
      {-2, 3, "", kExactlyTwoText},
  };
  const std::vector<CellId> variables = {Variable("a"), Variable("b"), Variable("c")};
  for (const Case& c : cases) {
    DeselectAllIcons();
    for (int i = 0; i < c.selected; ++i) SelectIconAsY(variables[static_cast<size_t>(i)]);
    ButtonsOn();
    os::Headless().ClearMessageBoxLog();
    EXPECT_FALSE(CollectCommandArguments(c.n)) << c.n;
    EXPECT_TRUE(ButtonsOff()) << c.n;
    EXPECT_TRUE(Ids(GetCommandArgumentLists().allList).empty()) << c.n;
    if (c.shown.empty()) {
      EXPECT_TRUE(MessageTexts().empty()) << c.n;
      EXPECT_EQ(ReportedAlert(), c.posted) << c.n;
      ClearLastErrorCode();  // as the next menu choice does
    } else {
      EXPECT_FALSE(ErrorPending()) << c.n;
      EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.shown}) << c.n;
    }
  }
  // Enough passes, and leaves the buttons for the command.
  DeselectAllIcons();
  SelectIconAsY(variables[0]);
  SelectIconAsY(variables[1]);
  ButtonsOn();
  EXPECT_TRUE(CollectCommandArguments(-2));
  EXPECT_TRUE(GetDesktopState().selectorButton);
  ClearArgumentLists();
  EXPECT_TRUE(ButtonsOff());
}

// The pairing rule, written out again from its statement, for every ny, nx from 0 to 4 and
// both answers to the question.
struct ExpectedPairs {
  bool asks = false;
  bool tooFew = false;
  std::vector<std::pair<CellId, CellId>> pairs;
};

ExpectedPairs PairingRule(const std::vector<CellId>& y, const std::vector<CellId>& x,
                          bool yes) {
  ExpectedPairs expected;
  if (y.size() + x.size() < 2) {
    expected.tooFew = true;
    return expected;
  }
  if (y.size() == x.size()) {
    for (size_t i = 0; i < y.size(); ++i) expected.pairs.emplace_back(y[i], x[i]);
    return expected;
  }
  if (y.empty() || x.empty()) {
    const std::vector<CellId>& l = y.empty() ? x : y;
    for (size_t i = 0; i + 1 < l.size(); ++i) expected.pairs.emplace_back(l[i], l[i + 1]);
    return expected;
  }
  if (y.size() != 1 && x.size() != 1) {
    expected.asks = true;
    if (!yes) return expected;
  }
  for (const CellId xi : x) {
    for (const CellId yi : y) expected.pairs.emplace_back(yi, xi);
  }
  return expected;
}

TEST_F(CommandArguments, PairsFollowThePairingRuleForEveryCount) {
  std::vector<CellId> ys;
  std::vector<CellId> xs;
  for (int i = 0; i < 4; ++i) {
    ys.push_back(Variable("y" + std::to_string(i)));
    xs.push_back(Variable("x" + std::to_string(i)));
  }
  for (size_t ny = 0; ny <= 4; ++ny) {
    for (size_t nx = 0; nx <= 4; ++nx) {
      for (const bool yes : {true, false}) {
        const std::vector<CellId> y(ys.begin(), ys.begin() + static_cast<ptrdiff_t>(ny));
        const std::vector<CellId> x(xs.begin(), xs.begin() + static_cast<ptrdiff_t>(nx));
        DeselectAllIcons();
        // Selected in a mixed order: the lists keep the order of each role.
        for (size_t i = 0; i < 4; ++i) {
          if (i < nx) SelectIconAsX(x[i]);
          if (i < ny) SelectIconAsY(y[i]);
        }
        const ExpectedPairs expected = PairingRule(y, x, yes);
        os::Headless().ClearMessageBoxLog();
        if (expected.asks) {
          os::Headless().ScriptMessageBoxAnswer(yes ? os::MessageBoxAnswer::Yes
                                                    : os::MessageBoxAnswer::No);
        }
        calls = Calls{};
        ButtonsOn();
        RunOnPairs(RecordPair);
        const std::string where = std::to_string(ny) + "," + std::to_string(nx) +
                                  (yes ? " yes" : " no");
        EXPECT_EQ(calls.pairs, expected.pairs) << where;
        EXPECT_EQ(MessageTexts(), expected.asks ? std::vector<std::string>{kUnequalQuestion}
                                                : std::vector<std::string>{})
            << where;
        EXPECT_EQ(GetErrorState().errorCode, expected.tooFew ? 721 : 0) << where;
        EXPECT_TRUE(ButtonsOff()) << where;
        ClearError();
      }
    }
  }
}

// Each runner hands its handler what was gathered, with the global selector while its button
// is on, and turns both buttons off whether the command ran or failed; a handler that gathers
// arguments itself changes nothing of the walk.
TEST_F(CommandArguments, RunnersWalkACopyAndTurnBothButtonsOff) {
  const CellId a = Variable("a");
  const CellId b = Variable("b");
  const CellId c = Variable("c");
  const CellId selector = Variable("selector");
  SetRoleObject(kSelectorRole, selector);

  SelectIconAsY(a);
  SelectIconAsY(b);
  SelectIconAsX(c);
  ButtonsOn();
  RunOnYAndXLists(RecordLists);
  EXPECT_EQ(calls.lists, (std::vector<std::vector<CellId>>{{a, b}, {c}}));
  EXPECT_EQ(calls.selectors, std::vector<CellId>{selector});
  EXPECT_TRUE(ButtonsOff());

  calls = Calls{};
  ButtonsOn();
  RunOnAll(RecordAll);
  EXPECT_EQ(calls.lists, (std::vector<std::vector<CellId>>{{a, b, c}}));
  EXPECT_TRUE(ButtonsOff());

  calls = Calls{};
  ButtonsOn();
  RunOnEach(RecordEachAndCollect);
  EXPECT_EQ(calls.each, (std::vector<CellId>{a, b, c}));
  EXPECT_EQ(calls.selectors, (std::vector<CellId>{selector, selector, selector}));
  EXPECT_TRUE(ButtonsOff());
  EXPECT_TRUE(Ids(GetCommandArgumentLists().allList).empty());

  // Without its button the selector is not applied.
  calls = Calls{};
  SelectIconAsY(a);
  RunOnEach(RecordEach);
  EXPECT_EQ(calls.selectors, std::vector<CellId>{kNoCell});

  // Pairs when both lists have entries, else each; nothing selected posts 720.
  calls = Calls{};
  SelectIconAsX(b);
  RunOnPairsOrEach(RecordPair, RecordEach);
  EXPECT_EQ(calls.pairs, (std::vector<std::pair<CellId, CellId>>{{a, b}}));
  EXPECT_TRUE(calls.each.empty());
  calls = Calls{};
  DeselectAllIcons();
  SelectIconAsY(a);
  SelectIconAsY(c);
  RunOnPairsOrEach(RecordPair, RecordEach);
  EXPECT_EQ(calls.each, (std::vector<CellId>{a, c}));
  DeselectAllIcons();
  ButtonsOn();
  RunOnPairsOrEach(RecordPair, RecordEach);
  EXPECT_EQ(GetErrorState().errorCode, 720);
  EXPECT_TRUE(ButtonsOff());
  ClearError();
  ButtonsOn();
  RunOnAll(RecordAll);
  EXPECT_EQ(GetErrorState().errorCode, 720);
  EXPECT_TRUE(ButtonsOff());
}

// With the group button on, the command runs once per category with a selector variable
// named by the category, whose formula tests the group's text; its results land in a new
// folder named after the group, and afterwards the destination is back and both buttons
// are off.
TEST_F(CommandArguments, TheGroupButtonRunsTheCommandOncePerCategory) {
  const CellId relation = fixtures::RelationOf(4);
  const CellId group = fixtures::VariableOf("g", fixtures::TextsOf({"a", "b", "a", "c"}), relation);
  const CellId v = fixtures::VariableOf("v", fixtures::NumbersOf({1, 2, 3, 4}), relation);
  SetRoleObject(kGroupRole, group);
  const CellId before = GetNewObjectFolder();
  static std::vector<CellId> placed;
  placed.clear();
  SelectIconAsY(v);
  ButtonsOn();
  calls = Calls{};
  RunOnEach([](CellId variable, CellId selector) {
    RecordEach(variable, selector);
    const CellId result = NamedObjectForTest("result", kNoteKind);
    PlaceNewObject(result);
    placed.push_back(result);
  });
  ASSERT_FALSE(ErrorPending()) << GetErrorState().errorCode;
  EXPECT_EQ(calls.each, (std::vector<CellId>{v, v, v}));
  ASSERT_EQ(calls.selectors.size(), 3u);
  const char* const labels[] = {"a", "b", "c"};
  for (size_t i = 0; i < 3; ++i) {
    const CellId selector = calls.selectors[i];
    EXPECT_EQ(NameOfObjectForTest(selector), labels[i]);
    int32_t tree = kNoCell;
    ASSERT_TRUE(GetProperty(selector, kComputedObjectKey, &tree));
    EXPECT_EQ(fixtures::TreeText(tree), std::string("=(textof('g'),\"") + labels[i] + "\")");
  }
  ASSERT_EQ(placed.size(), 3u);
  int32_t holder = kNoCell;
  ASSERT_TRUE(GetProperty(placed[0], -2, &holder));
  EXPECT_EQ(NameOfObjectForTest(holder), "g");
  for (const CellId result : placed) {
    int32_t same = kNoCell;
    EXPECT_TRUE(GetProperty(result, -2, &same) && same == holder);
  }
  EXPECT_EQ(GetNewObjectFolder(), before);
  EXPECT_TRUE(ButtonsOff());
}

// With the selector's button on too, each category's test is and-ed with the selector.
TEST_F(CommandArguments, CategorySelectorsAreAndedWithTheGlobalSelector) {
  const CellId relation = fixtures::RelationOf(3);
  const CellId group = fixtures::VariableOf("g", fixtures::TextsOf({"x", "y", "x"}), relation);
  const CellId selector = fixtures::VariableOf("s", fixtures::NumbersOf({1, 1, 0}), relation);
  SetRoleObject(kGroupRole, group);
  SetRoleObject(kSelectorRole, selector);
  SelectIconAsY(fixtures::VariableOf("v", fixtures::NumbersOf({1, 2, 3}), relation));
  ButtonsOn();
  calls = Calls{};
  RunOnEach(RecordEach);
  ASSERT_EQ(calls.selectors.size(), 2u);
  const char* const labels[] = {"x", "y"};
  for (size_t i = 0; i < 2; ++i) {
    int32_t tree = kNoCell;
    ASSERT_TRUE(GetProperty(calls.selectors[i], kComputedObjectKey, &tree));
    EXPECT_EQ(fixtures::TreeText(tree),
              std::string("and(=(textof('g'),\"") + labels[i] + "\"),'s')");
  }
  EXPECT_TRUE(ButtonsOff());
}

// A command's selector: the front window's and the global one and-ed in a new derived
// variable, or whichever of them there is.
TEST_F(CommandArguments, TheCommandSelectorCombinesTheWindowsAndTheGlobalOne) {
  const CellId own = Variable("own");
  const CellId global = Variable("global");
  const CellId window = WindowObjectForTest(23, 56);
  EnterWindowPort(window);
  EXPECT_EQ(GetCommandSelector(), kNoCell);
  SetRoleObject(kSelectorRole, global);
  EXPECT_EQ(GetCommandSelector(), kNoCell);  // its button is off
  SetSelectorButton(true);
  EXPECT_EQ(GetCommandSelector(), global);
  ASSERT_TRUE(AddProperty(window, kSelectorKey, own));
  const CellId combined = GetCommandSelector();
  int32_t tree = kNoCell;
  ASSERT_TRUE(GetProperty(combined, kComputedObjectKey, &tree));
  EXPECT_EQ(fixtures::TreeText(tree), "and('own','global')");
  SetSelectorButton(false);
  EXPECT_EQ(GetCommandSelector(), own);
  LeaveWindowPort();
}

TEST_F(CommandArguments, AGroupWithoutCategoriesRunsNothing) {
  const CellId relation = fixtures::RelationOf(0);
  const CellId group = fixtures::VariableOf("g", fixtures::TextsOf({}), relation);
  SetRoleObject(kGroupRole, group);
  SelectIconAsY(Variable("v"));
  ButtonsOn();
  calls = Calls{};
  RunOnEach(RecordEach);
  EXPECT_TRUE(calls.each.empty());
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{kNoGroupsText});
  EXPECT_TRUE(ButtonsOff());
}

// The selector variable and the group variable: Assign takes the single selected variable
// (the old one leaves the role), turns the button on and deselects the icon; with two
// selected it says so and changes nothing. Button On toggles while the role is set.
TEST_F(CommandArguments, AssignTakesTheSingleSelectedVariable) {
  struct Case {
    int32_t role;
    void (*assign)();
    void (*buttonOn)();
    bool DesktopState::*button;
  };
  const Case cases[] = {
      {kSelectorRole, SelectorAssignCommand, SelectorButtonOnCommand, &DesktopState::selectorButton},
      {kGroupRole, GroupAssignCommand, GroupButtonOnCommand, &DesktopState::groupButton},
  };
  for (const Case& c : cases) {
    const CellId old = Variable("old");
    const CellId v = Variable("v");
    SetRoleObject(c.role, old);
    SelectIconAsY(v);
    c.assign();
    EXPECT_TRUE(IsRoleObject(c.role, v));
    EXPECT_FALSE(HasRoleBits(old));
    EXPECT_TRUE(GetDesktopState().*c.button);
    EXPECT_TRUE(SelectedIcons().empty());
    c.buttonOn();
    EXPECT_FALSE(GetDesktopState().*c.button);
    c.buttonOn();
    EXPECT_TRUE(GetDesktopState().*c.button);

    os::Headless().ClearMessageBoxLog();
    SelectIconAsY(Variable("p"));
    SelectIconAsY(Variable("q"));
    c.assign();
    EXPECT_TRUE(IsRoleObject(c.role, v));
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{kExactlyOneText});
    DeselectAllIcons();
    SetRoleObject(c.role, kNoCell);
    c.buttonOn();  // nothing while the role is empty
    ClearArgumentLists();
    EXPECT_TRUE(ButtonsOff());
  }
}

// Results Log > Assign wants one folder: a variable shows list 32 item 18; a folder takes
// role 7 and both icons are queued for redraw.
TEST_F(CommandArguments, ResultsLogAssignTakesASingleFolder) {
  const CellId folder = Folder("log", {});
  SelectIconAsY(Variable("v"));
  ResultsLogAssignCommand();
  EXPECT_EQ(MessageTexts(),
            std::vector<std::string>{
                "Please select exactly one bundle before issuing the Set Results Log command."});
  CellId old = kNoCell;
  GetRoleObject(kResultsFolderRole, &old);
  SelectOnlyIcon(folder);
  ResultsLogAssignCommand();
  EXPECT_TRUE(IsRoleObject(kResultsFolderRole, folder));
  EXPECT_TRUE(HasProperty(folder, -73));
  if (old >= 0 && old != folder) {
    EXPECT_TRUE(HasProperty(old, -73));
  }
  ClearResultsRole();
  EXPECT_FALSE(IsRoleSet(kResultsFolderRole));
}

// The selection pairs up for the menus only with more than one X and as many X as Y, and
// asking leaves the buttons alone.
TEST_F(CommandArguments, YAndXCountsAreEqualOnlyForMoreThanOneX) {
  const CellId a = Variable("a");
  const CellId b = Variable("b");
  const CellId c = Variable("c");
  const CellId d = Variable("d");
  SelectIconAsY(a);
  SelectIconAsX(b);
  ButtonsOn();
  EXPECT_FALSE(AreYAndXCountsEqual());
  SelectIconAsY(c);
  SelectIconAsX(d);
  EXPECT_TRUE(AreYAndXCountsEqual());
  EXPECT_TRUE(GetDesktopState().selectorButton && GetDesktopState().groupButton);
  DeselectIcon(a);
  EXPECT_FALSE(AreYAndXCountsEqual());
}

std::vector<CellId> windowsRun;
void RecordCurrentWindow() { windowsRun.push_back(GetCurrentWindow()); }

// With Shift held a window command runs in the window of each selected icon that has one,
// the contents of selected folders included; without, once in the current window.
TEST_F(CommandArguments, WindowCommandsRunInTheSelectedIconsWindows) {
  const CellId inner = NamedObjectForTest("inner", kNoteKind);
  const CellId shut = NamedObjectForTest("shut", kNoteKind);
  const CellId open = NamedObjectForTest("open", kNoteKind);
  const CellId folder = Folder("f", {inner, shut});
  ASSERT_NE(OpenWindowRecordForTest(inner), kNoWindowRecord);
  ASSERT_NE(OpenWindowRecordForTest(open), kNoWindowRecord);
  SelectIconAsY(folder);
  SelectIconAsX(open);
  const CellId current = GetCurrentWindow();
  windowsRun.clear();
  RunInSelectedWindows(RecordCurrentWindow);
  EXPECT_EQ(windowsRun, std::vector<CellId>{current});
  MutableEventModifiers().xModifier = true;
  windowsRun.clear();
  RunInSelectedWindows(RecordCurrentWindow);
  EXPECT_EQ(windowsRun, (std::vector<CellId>{inner, open}));
  EXPECT_EQ(GetCurrentWindow(), current);
}

TEST_F(CommandArguments, GetSelectedNonValueIconWantsOneIconWithoutValues) {
  const CellId folder = Folder("f", {});
  const CellId v = Variable("v");
  CellId out = kNoCell;
  SelectIconAsY(folder);
  EXPECT_TRUE(GetSelectedNonValueIcon(&out));
  EXPECT_EQ(out, folder);
  SelectOnlyIcon(v);
  EXPECT_FALSE(GetSelectedNonValueIcon(&out));
  SelectIconAsY(folder);
  EXPECT_FALSE(GetSelectedNonValueIcon(&out));
}

TEST_F(CommandArguments, OneAndTwoElementBlocksHoldTheirIds) {
  BlockId one = kNoBlock;
  BlockId two = kNoBlock;
  ASSERT_TRUE(MakeOneElementBlock(7, &one));
  ASSERT_TRUE(MakeTwoElementBlock(3, 9, &two));
  EXPECT_EQ(IdsInBlock(one), std::vector<int32_t>{7});
  EXPECT_EQ(IdsInBlock(two), (std::vector<int32_t>{3, 9}));
  FreeBlock(one);
  FreeBlock(two);
}

}  // namespace
}  // namespace korvel
