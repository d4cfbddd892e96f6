#include "platform/command_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/desktop_roles.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_selection.h"
#include "desktop/text_windows.h"
#include "desktop/variable_relations.h"
#include "foundation/error_state.h"
#include "foundation/scratch_file.h"
#include "foundation/string_lists.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "platform/error_alerts.h"
#include "platform/kind_switchboard.h"
#include "platform/main_window.h"
#include "platform/menu_commands.h"
#include "platform/special_commands.h"
#include "platform/window_port.h"
#include "platform/window_records.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/expression_nodes.h"
#include "store/id_lists.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/counted_text.h"
#include "testing/dialog_log.h"
#include "testing/document_for_test.h"
#include "testing/evaluation_trees.h"
#include "testing/formula_fixtures.h"
#include "testing/member_variables.h"
#include "testing/object_store.h"
#include "testing/test_support.h"
#include "testing/value_fixtures.h"
#include "testing/window_records_for_test.h"

namespace korvel {
namespace {

using fixtures::TextOf;

TEST(CommandTable, HasARowForEveryDecodedIdAndTwoFor136And203) {
  std::map<uint16_t, std::vector<const CommandRow*>> rows;
  for (const CommandRow& row : CommandTable()) rows[row.id].push_back(&row);
  EXPECT_EQ(CommandTable().size(), 285u);
  EXPECT_EQ(rows.size(), 283u);
  for (const auto& [id, list] : rows) {
    if (id == 136 || id == 203) continue;
    EXPECT_EQ(list.size(), 1u) << id;
    EXPECT_EQ(list[0]->condition, RowCondition::Always) << id;
  }
  ASSERT_EQ(rows[136].size(), 2u);
  EXPECT_EQ(rows[136][0]->condition, RowCondition::ScratchPadInFront);
  EXPECT_EQ(rows[136][1]->condition, RowCondition::OtherWindowInFront);
  ASSERT_EQ(rows[203].size(), 2u);
  EXPECT_EQ(rows[203][0]->condition, RowCondition::ListsPairUp);
  EXPECT_EQ(rows[203][1]->condition, RowCondition::ListsDoNotPairUp);
  // The Windows submenu's placeholder, 161, has no row and decodes to nothing.
  EXPECT_FALSE(rows.contains(161));
}

TEST(CommandTable, ModesAndTargetsAgree) {
  for (const CommandRow& row : CommandTable()) {
    const TargetKind kind = row.target.kind;
    if (row.mode == kSpecial) {
      EXPECT_EQ(kind, TargetKind::Special) << row.id;
    } else if (row.mode == 3 || row.mode == 4) {
      EXPECT_EQ(kind, TargetKind::Function) << row.id;
    } else if (row.mode == kAtOnce) {
      EXPECT_TRUE(kind == TargetKind::Plain || kind == TargetKind::Unavailable) << row.id;
    } else {
      ASSERT_GE(row.mode, 1) << row.id;
      ASSERT_LE(row.mode, 9) << row.id;
      EXPECT_NE(kind, TargetKind::Function) << row.id;
      EXPECT_NE(kind, TargetKind::Special) << row.id;
    }
  }
}

// The name a transform row gives its function is the language's own name for that number.
TEST(CommandTable, EachTransformNamesItsFunctionAsTheLanguageDoes) {
  int transforms = 0;
  for (const CommandRow& row : CommandTable()) {
    if (row.target.kind != TargetKind::Function) continue;
    ++transforms;
    CountedString name;
    CopyListString(&name, 37, static_cast<int16_t>(row.target.number + 1));
    EXPECT_EQ(TextOf(name), row.target.functionName) << row.id;
  }
  EXPECT_EQ(transforms, 69);
}

struct TransformRow {
  std::string text;  // empty for a row no menu shows
  int16_t mode;
  int16_t function;
};

// The transform table: each submenu's items in order with their mode (3 one variable, 4 a
// Y-X pair) and built-in number; Summary's four last rows stand in no menu.
const std::vector<TransformRow> kTransformRows = {
    {"Sqrt(y)", 3, 0}, {"Log(y)", 3, 38}, {"1/y", 3, 25},
    {"y + x", 4, 70}, {"y - x", 4, 71}, {"y * x", 4, 72}, {"y / x", 4, 73},
    {"- y (negate)", 3, 24}, {"Lesser(y,x)", 4, 85}, {"Greater(y,x)", 4, 86},
    {"y DIV x", 4, 74},
    {"y ^ 2", 3, 1}, {"ln(y)", 3, 7}, {"exp(y)", 3, 6}, {"y ^ x", 4, 84},
    {"ln(y + 1)", 3, 9}, {"exp(y) - 1", 3, 8},
    {"y < x", 4, 76}, {"y <= x", 4, 77}, {"y = x", 4, 80}, {"y >= x", 4, 78},
    {"y > x", 4, 79}, {"y <> x", 4, 81}, {"NOT y", 3, 23}, {"y AND x", 4, 82},
    {"y OR x", 4, 83}, {"y XOR x", 4, 87},
    {"ABS(y)", 3, 2}, {"INT(y)", 3, 39}, {"FLOOR(y)", 3, 4}, {"CEILING(y)", 3, 5},
    {"SIGN(y)", 3, 36}, {"RoundEven(y)", 3, 41}, {"RoundUp(y)", 3, 40},
    {"RoundDown(y)", 3, 3},
    {"Min(y)", 3, 27}, {"Max(y)", 3, 26}, {"Sum(y)", 3, 28}, {"SSQ(y)", 3, 31},
    {"CumSum(y)", 3, 52}, {"Mean(y)", 3, 29}, {"Median(y)", 3, 34}, {"StdDev(y)", 3, 30},
    {"Var(y)", 3, 35}, {"", 3, 54}, {"", 3, 51}, {"", 3, 32}, {"", 3, 33},
    {"sin(y)", 3, 10}, {"cos(y)", 3, 11}, {"tan(y)", 3, 13}, {"arcsin(y)", 3, 15},
    {"arccos(y)", 3, 16}, {"arctan(y)", 3, 14},
    {"sinh(y)", 3, 17}, {"cosh(y)", 3, 18}, {"tanh(y)", 3, 19}, {"arcsinh(y)", 3, 20},
    {"arccosh(y)", 3, 21}, {"arctanh(y)", 3, 22},
    {"Rank(y)", 3, 119}, {"Nscores(y)", 3, 37}, {"ZScores(y)", 3, 53}, {"Nest(y,x)", 3, 127},
    {"Year", 3, 192}, {"Quarter", 3, 193}, {"Months", 3, 194}, {"Days", 3, 195},
    {"Seconds", 3, 197},
};

TEST(CommandTable, TheTransformRowsAreTheTransformTable) {
  std::vector<TransformRow> rows;
  for (const CommandRow& row : CommandTable()) {
    if (row.mode != 3 && row.mode != 4) continue;
    rows.push_back({row.item == nullptr ? "" : row.item, row.mode, row.target.number});
  }
  ASSERT_EQ(rows.size(), kTransformRows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].text, kTransformRows[i].text) << i;
    EXPECT_EQ(rows[i].mode, kTransformRows[i].mode) << kTransformRows[i].text;
    EXPECT_EQ(rows[i].function, kTransformRows[i].function) << kTransformRows[i].text;
  }
}

TEST(CommandTable, TenRowsPostSpecialCommandsAndSixRunAtOnce) {
  std::map<uint16_t, int16_t> specials;
  std::set<uint16_t> atOnce;
  for (const CommandRow& row : CommandTable()) {
    if (row.mode == kSpecial) specials[row.id] = row.target.number;
    if (row.mode == kAtOnce) atOnce.insert(row.id);
  }
  EXPECT_EQ(specials, (std::map<uint16_t, int16_t>{{34, 19}, {65, 14}, {66, 16}, {68, 15},
                                                   {80, 20}, {198, 27}, {199, 28}, {206, 29},
                                                   {1347, 18}, {3041, 25}}));
  EXPECT_EQ(atOnce, (std::set<uint16_t>{1317, 2435, 2437, 2657, 2658, 2659}));
}

// The commands whose owners are not built yet: each runs ReportUnavailableCommand until its
// owner's work binds it, and then leaves this list.
TEST(CommandTable, TheseCommandsWaitForTheirOwners) {
  const std::set<uint16_t> waiting = {
      78,
      227, 228, 231,
      233, 234, 235, 236, 238, 239, 258, 259, 260, 261, 262, 264, 265, 266, 267, 268, 269, 271,
      272, 274, 1317,
      2274, 2275, 2276,
      2277, 2278, 2305, 2306, 2307, 2308, 2309, 2337, 2338, 2339, 2340, 2369, 2370, 2433,
      2435, 2436, 2437, 2627, 2628, 2629, 2657, 2658, 2659, 2914, 2915, 2916, 2917, 2918,
      2919, 2920, 2946, 2947, 2949, 2950, 2951, 2952, 2977, 3011, 3012,
      3013, 3014, 3073, 3074, 3075, 3076, 3077, 3137, 3139, 3169, 3170, 3171,
      3172, 3173, 3175, 3176, 3178, 3265, 3266, 5505, 5506, 5507, 5508, 5537, 5538, 5539,
      5569, 5570  };
  std::set<uint16_t> unavailable;
  for (const CommandRow& row : CommandTable()) {
    if (row.target.kind == TargetKind::Unavailable) unavailable.insert(row.id);
  }
  EXPECT_EQ(unavailable, waiting);
  EXPECT_EQ(EditMenuRuleTarget().kind, TargetKind::Command);
  EXPECT_EQ(EditMenuRuleTarget().command, EditCommandByKind);
}

// The commands run through the decoder in a new document, as a menu choice runs them.
class CommandTableRuns : public DocumentTestBase {
 protected:
  void SetUp() override {
    DocumentTestBase::SetUp();
    ASSERT_TRUE(NewDocument());
    ASSERT_FALSE(ErrorPending());
  }
  static os::HeadlessBackend& headless() { return os::Headless(); }
  // The command id (menu * 32 + item) chosen from its menu; a special command it posts runs
  // as task level 23 would run it.
  static void Choose(uint16_t id) {
    HandleMenuCommand((CommandWord{static_cast<uint16_t>(id / 32)} << 16) | (id % 32));
    RunSpecialCommand();
  }
  static CellId Folder(std::string_view name) {
    CellId folder = kNoCell;
    EXPECT_TRUE(MakeFolder(fixtures::Counted(name), &folder));
    CellId root = kNoCell;
    EXPECT_TRUE(GetRoleObject(kRootFolderRole, &root));
    MoveObjectToFolder(folder, root);
    return folder;
  }
};

// File > Clean Datafile... runs the command through the decoder: its dialog opens (Cancel
// here), and nothing says the command is not implemented.
TEST_F(CommandTableRuns, FileCleanDatafileOpensItsDialog) {
  headless().Dialogs().Script(kCleanDatafileShortTemplate, {os::DialogAction::Click(2)});
  HandleMenuCommand((CommandWord{2} << 16) | 8);
  EXPECT_EQ(headless().Dialogs().RunCount(kCleanDatafileShortTemplate), 1);
  EXPECT_EQ(headless().Dialogs().RunCount(kProblemAlertTemplate), 0);
  EXPECT_FALSE(ErrorPending());
}

// Plot Options > Show White-On-Black with no plot in front says that it is not there,
// through the Problem alert, instead of doing nothing.
TEST_F(CommandTableRuns, UnbuiltCommandsReportThemselvesUnavailable) {
  for (const uint16_t id : {uint16_t{2625}}) {
    ClearAlertLogs();
    Choose(id);
    EXPECT_EQ(GetErrorState().errorCode, kUnavailableCommandError) << id;
    ReportErrorTask();
    EXPECT_EQ(LastAlertText(), "That command has not been implemented yet.") << id;
    EXPECT_FALSE(ErrorPending()) << id;
    ClearLastErrorCode();  // as the next menu choice does
  }
}

// Manip > Generate Random Numbers... and Generate Patterned Data... ask for what to make.
TEST_F(CommandTableRuns, GenerateRandomAndPatternedDataOpenTheirDialogs) {
  for (const auto& [id, dialog] : {std::pair<uint16_t, int16_t>{198, kRandomDataTemplate},
                                   std::pair<uint16_t, int16_t>{199, kPatternedDataTemplate}}) {
    ClearAlertLogs();
    headless().Dialogs().Script(dialog, {os::DialogAction::Click(2)});
    Choose(id);
    EXPECT_EQ(headless().Dialogs().RunCount(dialog), 1) << id;
    EXPECT_EQ(headless().Dialogs().RunCount(kProblemAlertTemplate), 0) << id;
    EXPECT_FALSE(ErrorPending()) << id;
  }
}

// Every transform row chosen from its menu with y selected as Y and x as X: a one-variable
// row calls its built-in on each of them, a pair row on (y, x) in that order.
TEST_F(CommandTableRuns, EachTransformRowCallsItsBuiltinOnTheSelection) {
  const CellId y = fixtures::NumberVariable("y", {1, 2, 3});
  const CellId x = fixtures::NumberVariable("x", {4, 5, 6});
  for (const CommandRow& row : CommandTable()) {
    if (row.mode != 3 && row.mode != 4) continue;
    SCOPED_TRACE(row.id);
    DeselectAllIcons();
    SelectIconAsY(y);
    SelectIconAsX(x);
    Choose(row.id);
    ClearError();
    std::vector<std::string> trees;
    for (const CellId made : SelectedIcons()) {
      const CellId tree = GetPropertyOr(made, kComputedObjectKey, kNoCell);
      EXPECT_EQ(GetCellCode(tree), row.target.number);
      trees.push_back(fixtures::TreeText(tree));
    }
    std::sort(trees.begin(), trees.end());
    const std::string name = row.target.functionName;
    if (row.mode == 3) {
      EXPECT_EQ(trees, (std::vector<std::string>{name + "('x')", name + "('y')"}));
    } else {
      EXPECT_EQ(trees, (std::vector<std::string>{name + "('y','x')"}));
    }
  }
}

// Manip > Sample ... takes the selected variables: with none it says so, with one it asks
// how to sample.
TEST_F(CommandTableRuns, SampleTakesTheSelectedVariables) {
  ClearAlertLogs();
  Choose(206);
  EXPECT_EQ(GetErrorState().errorCode, 720);
  EXPECT_EQ(headless().Dialogs().RunCount(kSamplingTemplate), 0);
  ClearError();
  const CellId relation = fixtures::NewRelationForTest("r", 4);
  SelectOnlyIcon(fixtures::NumberMemberForTest(relation, "x", {1, 2, 3, 4}));
  headless().Dialogs().Script(kSamplingTemplate, {os::DialogAction::Click(2)});
  Choose(206);
  EXPECT_EQ(headless().Dialogs().RunCount(kSamplingTemplate), 1);
  EXPECT_FALSE(ErrorPending());
}

// Special > Selector, Group and Results Log > Clear empty their role (the selector's and
// the group's button going off); Locate selects the role's object alone.
TEST_F(CommandTableRuns, RoleCommandsClearAndLocateTheirRoles) {
  struct Case {
    int32_t role;
    uint16_t clear;
    uint16_t locate;
  };
  const Case cases[] = {
      {kSelectorRole, 1762, 1763},
      {kGroupRole, 1794, 1795},
      {kResultsFolderRole, 1826, 1827},
  };
  const CellId other = Folder("other");
  for (const Case& c : cases) {
    const CellId object = Folder("role");
    SetRoleObject(c.role, object);
    SelectOnlyIcon(other);
    Choose(c.locate);
    EXPECT_EQ(SelectedIcons(), std::vector<CellId>{object}) << c.locate;
    SetSelectorButton(true);
    SetGroupButton(true);
    Choose(c.clear);
    CellId held = kNoCell;
    EXPECT_FALSE(GetRoleObject(c.role, &held) && held >= 0) << c.clear;
    EXPECT_EQ(GetDesktopState().selectorButton, c.role != kSelectorRole) << c.clear;
    EXPECT_EQ(GetDesktopState().groupButton, c.role != kGroupRole) << c.clear;
    EXPECT_FALSE(ErrorPending()) << c.clear;
  }
}

// Special > Selector > Assign and Group > Assign take the single selected variable and turn
// their buttons on; Cross(y,x) then runs on the selected variables through the list runner:
// the crossed object is made over both, selected alone, and both buttons are off.
TEST_F(CommandTableRuns, RoleAssignAndCrossRunThroughTheDecoder) {
  const CellId relation = fixtures::RelationOf(3);
  const CellId a = fixtures::VariableOf("a", fixtures::TextsOf({"p", "q", "p"}), relation);
  const CellId b = fixtures::VariableOf("b", fixtures::TextsOf({"r", "r", "s"}), relation);
  const CellId s = fixtures::VariableOf("s", fixtures::NumbersOf({1, 0, 1}), relation);
  SelectOnlyIcon(s);
  Choose(1761);
  EXPECT_TRUE(IsRoleObject(kSelectorRole, s));
  EXPECT_TRUE(GetDesktopState().selectorButton);
  SelectOnlyIcon(a);
  Choose(1793);  // gathers arguments, so the selector button goes off
  EXPECT_TRUE(IsRoleObject(kGroupRole, a));
  EXPECT_TRUE(GetDesktopState().groupButton);
  EXPECT_FALSE(GetDesktopState().selectorButton);
  Choose(1796);
  EXPECT_FALSE(GetDesktopState().groupButton);
  Choose(1764);
  EXPECT_TRUE(GetDesktopState().selectorButton);
  SelectOnlyIcon(a);
  SelectIconAsY(b);
  Choose(2214);
  ASSERT_FALSE(ErrorPending()) << GetErrorState().errorCode;
  ASSERT_EQ(SelectedIcons().size(), 1u);
  const CellId crossed = SelectedIcons()[0];
  EXPECT_EQ(IdsInProperty(crossed, kFirstListKey), (std::vector<int32_t>{a, b}));
  int32_t selector = kNoCell;
  EXPECT_TRUE(GetProperty(crossed, kSelectorKey, &selector) && selector == s);
  EXPECT_FALSE(GetDesktopState().selectorButton);
  EXPECT_FALSE(GetDesktopState().groupButton);
}

// Data > Close All > Windows closes every document window; the desktop stays.
TEST_F(CommandTableRuns, CloseAllWindowsClosesEveryDocumentWindow) {
  const CellId a = Folder("a");
  const CellId b = Folder("b");
  ASSERT_NE(OpenFrontWindowForTest(a), kNoWindowRecord);
  ASSERT_NE(OpenFrontWindowForTest(b), kNoWindowRecord);
  Choose(1316);
  EXPECT_FALSE(ObjectHasWindow(a));
  EXPECT_FALSE(ObjectHasWindow(b));
  EXPECT_EQ(ActiveWindowRecord(), GetWindowManagerState().desktopRecord);
  EXPECT_FALSE(ErrorPending());
}

// Data > Duplicate copies the selected icon's object, and the selection passes to the copy,
// filed in "Results" for a source on the desktop.
TEST_F(CommandTableRuns, DataDuplicateCopiesTheSelectedIcon) {
  const CellId box = Folder("box");
  SelectOnlyIcon(box);
  Choose(132);
  ASSERT_FALSE(ErrorPending()) << GetErrorState().errorCode;
  ASSERT_EQ(SelectedIcons().size(), 1u);
  const CellId copy = SelectedIcons()[0];
  EXPECT_NE(copy, box);
  EXPECT_TRUE(IsObjectCell(copy));
  CellId results = kNoCell;
  ASSERT_TRUE(GetRoleObject(kResultsFolderRole, &results));
  EXPECT_EQ(GetPropertyOr(copy, kShownInFolderKey, kNoCell), results);
}

// Special > Locate > Users of selects, for a variable used in a derived variable's formula,
// the derived variable.
TEST_F(CommandTableRuns, LocateUsersOfSelectsTheFormulaThatUsesTheVariable) {
  const CellId variable = NamedObjectForTest("x", 25);
  CellId node = kNoCell;
  ASSERT_TRUE(NewNodeWithArgument(120, variable, &node));
  CellId derived = kNoCell;
  ASSERT_TRUE(MakeDerivedVariable(node, fixtures::Counted("d"), &derived));
  const CellId folder = Folder("f");
  MoveObjectToFolder(variable, folder);
  MoveObjectToFolder(derived, folder);
  SelectOnlyIcon(variable);
  Choose(1698);
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(SelectedIcons(), std::vector<CellId>{derived});
}

// Data > New > Blank Variable asks for the name and makes the variable in "Data".
TEST_F(CommandTableRuns, DataNewBlankVariableAsksTheNameAndMakesTheVariable) {
  headless().Dialogs().Script(kTextPromptTemplate, {os::DialogAction::Type(5, "height"),
                                                    os::DialogAction::Enter()});
  Choose(1347);
  EXPECT_FALSE(ErrorPending()) << GetErrorState().errorCode;
  EXPECT_EQ(headless().Dialogs().RunCount(kTextPromptTemplate), 1);
  CellId root = kNoCell;
  ASSERT_TRUE(GetRoleObject(kRootFolderRole, &root));
  const std::vector<int32_t> relations = IdsInProperty(root, -75);
  ASSERT_EQ(relations.size(), 1u);
  EXPECT_EQ(NameOfObjectForTest(relations[0]), "Data");
  const std::vector<CellId> members = RelationMembers(relations[0]);
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(NameOfObjectForTest(members[0]), "height");
}

}  // namespace
}  // namespace korvel
