// The transforms: their trees (function numbers, argument order, constants), their names
// byte for byte, and the selection and filing they leave.

#include "desktop/transform_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "desktop/folder_windows.h"
#include "desktop/icon_selection.h"
#include "desktop/locate_requests.h"
#include "desktop/result_variable_filing.h"
#include "foundation/error_state.h"
#include "foundation/preferences_store.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "store/block_store.h"
#include "store/cell_space.h"
#include "store/document.h"
#include "store/icon_flags.h"
#include "store/id_lists.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "testing/document_for_test.h"
#include "testing/evaluation_trees.h"
#include "testing/formula_fixtures.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

// The order of the keys is the order in which NumberedTree writes the arguments.
constexpr PropertyKey kOperands[] = {kFirstArgumentKey, kSecondArgumentKey, kThirdArgumentKey};

// Calls by their function numbers, constants by value, objects by name: the tree as the
// tables of the transforms write it.
std::string NumberedTree(CellId node) {
  // Anything but a call ends the recursion and is left to TreeText, which writes constants as
  // numbers and objects as quoted names. The power call on 10 and ht thus reads 84(10,'ht').
  if (!IsLiveCell(node) || GetCellKind(node) != CellKind::KindFunctionCall) {
    return fixtures::TreeText(node);
  }
  std::string text = std::to_string(GetCellCode(node)) + "(";
  bool first = true;
  for (PropertyKey key : kOperands) {
    CellId operand = kNoCell;
    // Arguments that are not there are passed over, so one loop serves calls with one, two or
    // three. The comma depends on first and not on the key, so a gap leaves no stray comma.
    if (!GetProperty(node, key, &operand)) continue;
    if (!first) text += ",";
    first = false;
    text += NumberedTree(operand);
  }
  return text + ")";
}

std::string TreeOf(CellId variable) {
  return NumberedTree(GetPropertyOr(variable, kComputedObjectKey, kNoCell));
}

// Other icon flags are masked away so that a role can be compared as a whole; 0 means neither
// selected nor in a role.
uint16_t RoleOf(CellId icon) {
  return GetIconFlags(icon) & (kIconSelectedBit | kIconXRoleBit | kIconYRoleBit);
}
constexpr uint16_t kAsY = kIconSelectedBit | kIconYRoleBit;
constexpr uint16_t kAsX = kIconSelectedBit | kIconXRoleBit;

// Builds by hand the id list that TransformConcatenate otherwise gets from its walker, which lets
// a test fix the order and number of the ids.
BlockId IdBlock(const std::vector<CellId>& ids) {
  BlockId block = kNoBlock;
  EXPECT_TRUE(NewBlock(0, &block));
  for (CellId id : ids) EXPECT_TRUE(AppendIdToBlock(block, id));
  return block;
}

class Transforms : public DocumentTestBase {
 protected:
  void SetUp() override {
    DocumentTestBase::SetUp();
    ASSERT_TRUE(NewDocument());
    // The transform state is file-wide and outlives a document, so without the reset one test
    // would start with the last variable of another.
    ResetTransformState();
  }
  // The values are all 2.0 because the tests read trees and names, not results; the number of
  // cases matters only to the lag slider.
  static CellId Variable(const std::string& name, int32_t cases = 5) {
    return fixtures::NumberVariable(name, std::vector<double>(static_cast<size_t>(cases), 2.0));
  }
  // The routines return nothing, so a test finds the new variable through the selection. This also
  // checks that the sources and earlier results are no longer selected.
  static CellId OnlySelected() {
    const std::vector<CellId> selected = SelectedIcons();
    EXPECT_EQ(selected.size(), 1u);
    return selected.empty() ? kNoCell : selected.front();
  }
  static CellId HolderOf(CellId object) { return GetPropertyOr(object, kShownInFolderKey, kNoCell); }
};

using OneVariableRoutine = void (*)(CellId, CellId);

TEST_F(Transforms, FixedFormulasBuildTheirTreesAndNames) {
  struct Case {
    OneVariableRoutine routine;
    std::string tree;
    std::string name;
  };
  const Case cases[] = {
      {TransformNegInverse, "24(25('ht'))", "-1/ht"},
      {TransformInverseSqrt, "25(0('ht'))", "1/\xC3ht"},
      {TransformTenPower, "84(10,'ht')", "10^ht"},
  };
  const CellId ht = Variable("ht");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The routine is called without its walker, so nothing needs to be selected first; the
    // selector is ignored, and kNoCell will do.
    c.routine(ht, kNoCell);
    const CellId made = OnlySelected();
    EXPECT_EQ(TreeOf(made), c.tree);
    EXPECT_EQ(NameOfObjectForTest(made), c.name);
  }
  const CellId wt = Variable("wt");
  // The two names are joined in argument order, Y first, just as in the tree.
  TransformDotProduct(ht, wt, kNoCell);
  const CellId dot = OnlySelected();
  EXPECT_EQ(TreeOf(dot), "28(72('ht','wt'))");
  EXPECT_EQ(NameOfObjectForTest(dot), "ht.wt");
}

TEST_F(Transforms, ConcatenateNestsLeftAndNamesTheFirstTwo) {
  const CellId a = Variable("a");
  const CellId b = Variable("b");
  const CellId c = Variable("c");
  const CellId d = Variable("d");
  const BlockId two = IdBlock({a, b});
  TransformConcatenate(two, kNoCell);
  EXPECT_EQ(TreeOf(OnlySelected()), "94('a','b')");
  EXPECT_EQ(NameOfObjectForTest(OnlySelected()), "Concat<a,b>");
  const BlockId four = IdBlock({a, b, c, d});
  TransformConcatenate(four, kNoCell);
  EXPECT_EQ(TreeOf(OnlySelected()), "94(94(94('a','b'),'c'),'d')");
  // The string is split after \xC9 because the b that follows is a hex digit and would be read as
  // part of the escape.
  EXPECT_EQ(NameOfObjectForTest(OnlySelected()), "Concat<a\xC9" "b>");
  const BlockId one = IdBlock({a});
  // Clearing first makes sure that the 721 below comes from this call.
  ClearError();
  TransformConcatenate(one, kNoCell);
  EXPECT_EQ(GetErrorState().errorCode, 721);
  ClearError();
}

TEST_F(Transforms, DynamicTransformsFileSliderAndVariableInTheirFolder) {
  struct Case {
    std::string folder;
    std::string slider;
    std::string variable;
    std::string tree;
  };
  const CellId y = Variable("height", 50);
  const CellId x = Variable("weight", 50);
  // Box-Cox's slider is named by y's short name (its consonants, at most three) and "p".
  const Case cases[] = {
      {"height^p", "hgtp", "height^p",
       "103(81('hgtp',0),73(71(6(72(7('height'),'hgtp')),1),'hgtp'),7('height'))"},
      {"height+p* weight", "p", "pheight+weight",
       "70(72(71(1,'p'),70(29('height'),73(72(30('height'),71('weight',29('weight'))),"
       "30('weight')))),72('p','height'))"},
      {"TukeysLambda<height>", "lambda", "Tukey<height>",
       "72(73(71(84('height','lambda'),84(71(1,'height'),'lambda')),'lambda'),84(0.5,'lambda'))"},
      {"Lag<height>", "Lag/height", "Lag<height>", "96('height','Lag/height')"},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    // The destination is noted before each transform and compared after it, since the transform
    // changes it twice on the way.
    const CellId before = GetNewObjectFolder();
    // The routines differ in their arguments, so the cases are told apart by position; the rows of
    // the table must keep this order.
    switch (index++) {
      case 0: TransformBoxCox(y, kNoCell); break;
      case 1: TransformMixXY(y, x, kNoCell); break;
      case 2: TransformTukeyLambda(y, kNoCell); break;
      default: TransformLag(y, kNoCell); break;
    }
    EXPECT_EQ(GetNewObjectFolder(), before);
    const CellId made = OnlySelected();
    EXPECT_EQ(NameOfObjectForTest(made), c.variable);
    EXPECT_EQ(TreeOf(made), c.tree);
    const CellId folder = HolderOf(made);
    EXPECT_EQ(NameOfObjectForTest(folder), c.folder);
    const std::vector<int32_t> contents = IdsInProperty(folder, kFolderContentsKey);
    // The folder holds the slider and the variable and nothing else, the slider first because it
    // is made first.
    ASSERT_EQ(contents.size(), 2u);
    EXPECT_EQ(NameOfObjectForTest(contents[0]), c.slider);
    // The folder itself must lie inside Derived, which shows that the destination was switched
    // there before the folder was made.
    EXPECT_EQ(NameOfObjectForTest(HolderOf(folder)), "Derived");
  }
}

TEST_F(Transforms, LagWithoutACaseCountMakesNothing) {
  const CellId lonely = NamedObjectForTest("lonely", 25);
  // Comparing all live cells catches any leftover, such as an empty folder or a slider without a
  // variable.
  const std::vector<CellId> before = LiveCells();
  TransformLag(lonely, kNoCell);
  EXPECT_EQ(LiveCells(), before);
}

TEST_F(Transforms, LogOfThreeKeepsEachSourcesRoleAndRevealsTheLast) {
  const CellId a = Variable("a");
  const CellId b = Variable("b");
  const CellId c = Variable("c");
  // The roles are mixed on purpose: b alone is X, so a transform that gave all its results one
  // role would fail below.
  SelectIconAsY(a);
  SelectIconAsX(b);
  SelectIconAsY(c);
  RecordedLocateRequests located;
  // The capital letter is no operator key and must leave the selection untouched.
  TransformByOperatorKey('L');
  EXPECT_EQ(SelectedIcons(), (std::vector<CellId>{a, b, c}));
  TransformByOperatorKey('l');
  const std::vector<CellId> made = SelectedIcons();
  ASSERT_EQ(made.size(), 3u);
  // Each new variable takes its source's role; the sources end deselected.
  for (const CellId source : {a, b, c}) EXPECT_EQ(RoleOf(source), 0);
  std::vector<std::string> trees;
  for (const CellId variable : made) {
    // The source is found through the tree, as the first argument of the variable's computed call,
    // so the check does not rely on the order in which the variables were made.
    const CellId source = GetPropertyOr(GetPropertyOr(variable, kComputedObjectKey, kNoCell),
                                        kFirstArgumentKey, kNoCell);
    EXPECT_EQ(RoleOf(variable), source == b ? kAsX : kAsY);
    trees.push_back(TreeOf(variable));
  }
  // Sorting takes the order of making out of the comparison.
  std::sort(trees.begin(), trees.end());
  EXPECT_EQ(trees, (std::vector<std::string>{"38('a')", "38('b')", "38('c')"}));
  // Three variables were made but only one request may be posted, for the last of them.
  EXPECT_EQ(located.Objects(), (std::vector<CellId>{GetTransformState().lastMade}));
  EXPECT_NE(std::find(made.begin(), made.end(), GetTransformState().lastMade), made.end());
}

TEST_F(Transforms, APairTransformSelectsOnlyTheNewVariableAsY) {
  const CellId y = Variable("y");
  const CellId x = Variable("x");
  SelectIconAsY(y);
  SelectIconAsX(x);
  // 71 is subtraction, whose arguments cannot be swapped unnoticed, so the tree proves that Y goes
  // first.
  MakeCombinedVariables(71);
  const CellId made = OnlySelected();
  EXPECT_EQ(TreeOf(made), "71('y','x')");
  EXPECT_EQ(RoleOf(made), kAsY);
  EXPECT_EQ(RoleOf(y), 0);
  EXPECT_EQ(RoleOf(x), 0);
}

TEST_F(Transforms, AOneArgumentTransformOfNothingPosts720) {
  ClearError();
  // Nothing is selected in the new document, so the walk makes no variable and RunTransform
  // reports it.
  MakeTransformVariables(38);
  EXPECT_EQ(GetErrorState().errorCode, 720);
  ClearError();
}

TEST_F(Transforms, NewDerivedVariableTakesTheFirstFreeNumberAndFilesInDerived) {
  // The preference is set explicitly because it decides the folder checked below.
  SetFlagPreference(kPutDerivedWithRelationFlag, false);
  os::HeadlessDialogs& dialogs = os::Headless().Dialogs();
  // Enter accepts the proposed name, so the names below are those of DefaultDerivedVariableName.
  dialogs.Script(kTextPromptTemplate, {os::DialogAction::Enter()});
  CellId first = kNoCell;
  ASSERT_TRUE(NewDerivedVariable(&first));
  EXPECT_EQ(NameOfObjectForTest(first), "Derived1");
  EXPECT_EQ(NameOfObjectForTest(HolderOf(first)), "Derived");
  NamedObjectForTest("DERIVED2");  // taken whatever its case
  dialogs.Script(kTextPromptTemplate, {os::DialogAction::Enter()});
  CellId second = kNoCell;
  ASSERT_TRUE(NewDerivedVariable(&second));
  EXPECT_EQ(NameOfObjectForTest(second), "Derived3");
  // With the preference on, into the relation of the cases.
  SetFlagPreference(kPutDerivedWithRelationFlag, true);
  dialogs.Script(kTextPromptTemplate, {os::DialogAction::Enter()});
  CellId third = kNoCell;
  ASSERT_TRUE(NewDerivedVariable(&third));
  EXPECT_EQ(NameOfObjectForTest(HolderOf(third)), "Data");
  // The snapshot is taken after the third variable, so only the cancelled attempt can change it.
  const std::vector<CellId> before = LiveCells();
  dialogs.Script(kTextPromptTemplate, {os::DialogAction::Click(2)});
  CellId cancelled = kNoCell;
  EXPECT_FALSE(NewDerivedVariable(&cancelled));
  // Equal cells show that the prompt is answered before a window or folder is made for the
  // variable.
  EXPECT_EQ(LiveCells(), before);
}

}  // namespace
}  // namespace korvel
