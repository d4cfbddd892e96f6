/*
 * Builds derived variables by assembling expression trees of built-in calls and giving each tree
 * to a new variable as its computed object. A command hands a routine to a walker of the
 * selection; the routine makes its tree from the innermost node outwards, stops at the first node
 * that cannot be made, and only then names and makes the variable. The plain one- and two-argument
 * transforms share their function number and last result through one file-wide state, which
 * RunTransform sets before it walks. The dynamic transforms go through RunDynamicTransform, which
 * first makes the folder and the slider their tree reads.
 */
#include "desktop/transform_commands.h"

#include <cstdint>
#include <limits>

#include "desktop/command_arguments.h"
#include "desktop/desktop_roles.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_selection.h"
#include "desktop/locate_requests.h"
#include "desktop/relation_finding_folders.h"
#include "desktop/result_variable_filing.h"
#include "desktop/sliders.h"
#include "desktop/text_window_commands.h"
#include "desktop/text_windows.h"
#include "foundation/error_state.h"
#include "foundation/number_text.h"
#include "foundation/preferences_store.h"
#include "foundation/string_lists.h"
#include "lang/formula_names.h"
#include "lang/object_answers.h"
#include "platform/event_queue.h"
#include "platform/shell_dialogs.h"
#include "store/expression_nodes.h"
#include "store/id_lists.h"
#include "store/name_index.h"
#include "store/object_names.h"
#include "store/role_slots.h"

namespace korvel {

namespace {

// The walkers' callbacks have no parameter for the built-in, so RunTransform leaves it here and
// TransformOneVariable and CombineVariablePair pick it up. Called on their own they use the number
// of the last run, or 0, the square root, after a reset.
TransformState state;

// The built-ins the trees call.
enum : uint16_t {
  // These numbers go into the call nodes unchanged, so they must agree with the built-ins' own
  // numbering: -1/ht becomes 24(25('ht')).
  kSqrt = 0,
  kExp = 6,
  kLn = 7,
  kNeg = 24,
  kInv = 25,
  kSum = 28,
  kMean = 29,
  kStdDev = 30,
  kLog = 38,
  kAdd = 70,
  kSubtract = 71,
  kMultiply = 72,
  kDivide = 73,
  kNotEqual = 81,
  kPower = 84,
  kConcatenate = 94,
  kLag = 96,
  kIf = 103,
};

constexpr int16_t kTransformNotEnoughVariables = 720;
constexpr int16_t kConcatenateNotEnoughVariables = 721;

// Item numbers count within their own list, so an item must be used with the right one: 17 is "."
// in list 89 but "-1/" in list 90.
constexpr int16_t kNameList = 89;
constexpr int16_t kPowerSuffixItem = 1;    // "^p"
constexpr int16_t kMixFolderItem = 3;      // "+p* "
constexpr int16_t kSliderPItem = 4;        // "p"
constexpr int16_t kPlusItem = 5;           // "+"
constexpr int16_t kTukeyFolderItem = 6;    // "TukeysLambda<"
constexpr int16_t kCloseAngleItem = 7;     // ">"
constexpr int16_t kLambdaItem = 8;         // "lambda"
constexpr int16_t kTukeyVariableItem = 9;  // "Tukey<"
constexpr int16_t kLagFolderItem = 10;     // "Lag<"
constexpr int16_t kCommaItem = 13;         // ","
constexpr int16_t kEllipsisItem = 14;      // the ellipsis
constexpr int16_t kConcatItem = 15;        // "Concat<"
constexpr int16_t kTenPowerItem = 16;      // "10^"
constexpr int16_t kDotItem = 17;           // "."
constexpr int16_t kPrefixList = 90;
constexpr int16_t kNegInverseItem = 17;    // "-1/"
constexpr int16_t kInverseRootItem = 18;   // "1/" and the root sign
constexpr int16_t kLagSliderItem = 19;     // "Lag/"

constexpr int16_t kDefaultNamesList = 4;
constexpr int16_t kDerivedNameItem = 15;   // "Derived"
constexpr int16_t kDerivedVariableWord = 5;  // "derived variable" of list 36

void AppendName(CountedString* out, CellId object) {
  CountedString name;
  ObjectNameText(object, &name);
  AppendCountedString(out, name);
}

// A list item, then the object's name.
void PrefixedName(int16_t list, int16_t item, CellId object, CountedString* out) {
  CopyListString(out, list, item);
  AppendName(out, object);
}

// The node maker takes its value by address; the parameter gives a literal such as 0.5 an address
// for the length of the call.
bool Constant(double value, CellId* out) { return NewNumberConstantNode(&value, out); }

void RunTransform(int16_t function, bool pairs) {
  // This has to be cleared before the walk: afterwards kNoCell means that nothing was made, and
  // during a pair run it tells CombineVariablePair that it is making its first variable.
  state.lastMade = kNoCell;
  state.function = function;
  if (pairs) {
    RunOnPairs(CombineVariablePair);
  } else {
    RunOnEach(TransformOneVariable);
  }
  if (state.lastMade == kNoCell) {
    // A one-argument run reports 720 whenever it made nothing, whether no variable reached the
    // routine or each attempt failed. A pair run posts no error here.
    if (!pairs) PostError(kTransformNotEnoughVariables);
    return;
  }
  // One request is posted for the whole run: three new variables reveal only the third.
  PostLocateRequest(state.lastMade);
}

// The steps of a dynamic transform: its folder inside the Derived folder, then the slider
// and the variable the tree of it makes, both filed in that folder; the destination comes
// back on every path.
using SliderMaker = bool (*)(const CountedString& name, CellId y, CellId* slider);
using SliderTree = bool (*)(CellId y, CellId x, CellId slider, CellId* tree);

// The order matters. The Derived folder becomes the destination so that the transform's own folder
// lands in it; that folder becomes the destination so that slider and variable land there; and the
// slider comes before the tree because the tree refers to it by id.
void RunDynamicTransform(const CountedString& folderName, const CountedString& sliderName,
                         const CountedString& variableName, CellId y, CellId x,
                         SliderMaker makeSlider, SliderTree buildTree) {
  CellId derived = kNoCell;
  if (!GetRoleFolder(kDerivedFolderRole, &derived)) return;
  // The scope must exist before the destination is changed: its end puts the old one back,
  // whichever return is taken.
  NewObjectFolderScope restore;
  SetNewObjectFolder(derived);
  CellId previous = kNoCell;
  // The folder handed back in previous is not used, since restore already takes care of the
  // return.
  if (!MakeResultsFolderCurrent(folderName, &previous)) return;
  CellId slider = kNoCell;
  if (!makeSlider(sliderName, y, &slider)) return;
  CellId tree = kNoCell;
  if (!buildTree(y, x, slider, &tree)) return;
  NewDerivedVariableAndSelect(tree, variableName);
}

// The slider makers share one signature so that RunDynamicTransform can take any of them; only
// LagSlider looks at y.
bool PlainSlider(const CountedString& name, CellId, CellId* slider) {
  return MakeSlider(name, slider);
}
// MixTree weighs with p and 1 - p, and within 0 to 1 both weights stay in that range as well.
bool UnitSlider(const CountedString& name, CellId, CellId* slider) {
  return MakeSliderWithLimits(name, 0.0, 1.0, slider);
}
// The range starts at 0.001 and not at 0 because TukeyTree divides by lambda.
bool LambdaSlider(const CountedString& name, CellId, CellId* slider) {
  return MakeSliderWithLimits(name, 0.001, 1.0, slider);
}
// The limits follow y's length, in steps of 1: for 50 cases the slider runs from -50 to 50, so
// lags in both directions can be chosen.
bool LagSlider(const CountedString& name, CellId y, CellId* slider) {
  int32_t cases = 0;
  if (!CaseCountOfObject(y, &cases)) return false;
  const double n = cases;
  return MakeSliderWithLimitsAndInterval(name, -n, n, 1.0, slider);
}

// IF(p <> 0, (exp(ln(y) * p) - 1) / p, ln(y))
bool BoxCoxTree(CellId y, CellId, CellId p, CellId* tree) {
  // The test on p keeps the division away from zero, and ln(y) is the limit of the other branch as
  // p nears 0. For y = 3 and p = 2 the result is (9 - 1) / 2 = 4; for p = 0 it is ln 3, about 1.1.
  // The cells start uninitialised, so each must be made earlier in the && chain than the call that
  // takes it; a failed call ends the chain before an unset id is read.
  CellId zero, one, test, lnY, scaled, power, less, ratio, lnAgain;
  return Constant(0.0, &zero) && NewNodeWithTwoArguments(kNotEqual, p, zero, &test) &&
         NewNodeWithArgument(kLn, y, &lnY) &&
         NewNodeWithTwoArguments(kMultiply, lnY, p, &scaled) &&
         NewNodeWithArgument(kExp, scaled, &power) && Constant(1.0, &one) &&
         NewNodeWithTwoArguments(kSubtract, power, one, &less) &&
         NewNodeWithTwoArguments(kDivide, less, p, &ratio) &&
         NewNodeWithArgument(kLn, y, &lnAgain) &&
         NewNodeWithThreeArguments(kIf, test, ratio, lnAgain, tree);
}

// (1 - p) * (mean(y) + sdev(y) * (x - mean(x)) / sdev(x)) + p * y
bool MixTree(CellId y, CellId x, CellId p, CellId* tree) {
  // x is first rescaled to y's mean and deviation and then blended with y, so p = 1 gives y itself
  // and p = 0 the rescaled x. With mean 10 and deviation 2 for y, 50 and 10 for x, a case with x =
  // 60 and y = 8 rescales to 10 + 2 * 10 / 10 = 12, and p = 0.25 gives 0.75 * 12 + 0.25 * 8 = 11.
  CellId one, weight, meanY, sdY, meanX, sdX, centred, spread, ratio, matched, mixed, share;
  return Constant(1.0, &one) && NewNodeWithTwoArguments(kSubtract, one, p, &weight) &&
         NewNodeWithArgument(kMean, y, &meanY) && NewNodeWithArgument(kStdDev, y, &sdY) &&
         NewNodeWithArgument(kMean, x, &meanX) &&
         NewNodeWithTwoArguments(kSubtract, x, meanX, &centred) &&
         NewNodeWithTwoArguments(kMultiply, sdY, centred, &spread) &&
         NewNodeWithArgument(kStdDev, x, &sdX) &&
         NewNodeWithTwoArguments(kDivide, spread, sdX, &ratio) &&
         NewNodeWithTwoArguments(kAdd, meanY, ratio, &matched) &&
         NewNodeWithTwoArguments(kMultiply, weight, matched, &mixed) &&
         NewNodeWithTwoArguments(kMultiply, p, y, &share) &&
         NewNodeWithTwoArguments(kAdd, mixed, share, tree);
}

// ((y ** lambda) - ((1 - y) ** lambda)) / lambda * (0.5 ** lambda)
bool TukeyTree(CellId y, CellId, CellId lambda, CellId* tree) {
  // The formula suits fractions: for y outside 0 to 1 one of the two bases is negative and has no
  // real fractional power. For y = 0.8 and lambda = 1 it gives (0.8 - 0.2) / 1 * 0.5 = 0.3, and y
  // = 0.5 gives 0 whatever lambda is.
  CellId one, half, upper, rest, lower, difference, ratio, scale;
  return NewNodeWithTwoArguments(kPower, y, lambda, &upper) && Constant(1.0, &one) &&
         NewNodeWithTwoArguments(kSubtract, one, y, &rest) &&
         NewNodeWithTwoArguments(kPower, rest, lambda, &lower) &&
         NewNodeWithTwoArguments(kSubtract, upper, lower, &difference) &&
         NewNodeWithTwoArguments(kDivide, difference, lambda, &ratio) &&
         Constant(0.5, &half) && NewNodeWithTwoArguments(kPower, half, lambda, &scale) &&
         NewNodeWithTwoArguments(kMultiply, ratio, scale, tree);
}

bool LagTree(CellId y, CellId, CellId p, CellId* tree) {
  return NewNodeWithTwoArguments(kLag, y, p, tree);
}

// outer(inner(y)), named by the prefix of list 90 and y's name.
void NestedCallVariable(uint16_t outer, uint16_t inner, int16_t prefixItem, CellId y) {
  // The inner call is made first because the outer one takes its id. With kNeg, kInv and a
  // variable ht this gives 24(25('ht')), named "-1/ht".
  CellId node = kNoCell;
  CellId tree = kNoCell;
  if (!NewNodeWithArgument(inner, y, &node) || !NewNodeWithArgument(outer, node, &tree)) return;
  CountedString name;
  PrefixedName(kPrefixList, prefixItem, y, &name);
  NewDerivedVariableAndSelect(tree, name);
}

}  // namespace

// The reference is to the live state, so a caller that keeps it sees the values of later runs too.
const TransformState& GetTransformState() { return state; }
void ResetTransformState() { state = TransformState{}; }

void MakeTransformVariables(int16_t functionNumber) { RunTransform(functionNumber, false); }
void MakeCombinedVariables(int16_t functionNumber) { RunTransform(functionNumber, true); }

bool MakeUnnamedDerivedVariable(CellId tree) {
  CellId variable = kNoCell;
  // lastMade changes only after success, so a failed variable neither hides an earlier one nor
  // makes an empty run look successful.
  if (!MakeDerivedVariable(tree, CountedString{}, &variable)) return false;
  state.lastMade = variable;
  return true;
}

void TransformOneVariable(CellId variable, CellId /*selector*/) {
  CellId node = kNoCell;
  if (!NewNodeWithArgument(static_cast<uint16_t>(state.function), variable, &node)) return;
  if (!MakeUnnamedDerivedVariable(node)) return;
  // The new variable takes over the role of its source, Y or X, and the source ends deselected. A
  // pair run has two sources and selects its results as Y instead.
  TransferIconSelection(variable, state.lastMade);
  PlaceNewVariableIcon(state.lastMade);
}

void CombineVariablePair(CellId y, CellId x, CellId /*selector*/) {
  CellId node = kNoCell;
  if (!NewNodeWithTwoArguments(static_cast<uint16_t>(state.function), y, x, &node)) return;
  // This must be read before lastMade is set below, or no variable would count as the first.
  const bool first = state.lastMade == kNoCell;
  CellId variable = kNoCell;
  if (!MakeDerivedVariable(node, CountedString{}, &variable)) return;
  // The old selection is dropped once, and only when a variable has been made, so a run that makes
  // nothing leaves it alone. Clearing it for later pairs would deselect the variables this run has
  // already selected.
  if (first) DeselectAllIcons();
  state.lastMade = variable;
  SelectIconAsY(variable);
  PlaceNewVariableIcon(variable);
}

void TransformByOperatorKey(uint8_t key) {
  // The match is exact, so "L" does nothing while "l" takes logs. Y is the first argument: "-"
  // gives y - x and "/" gives y / x.
  switch (key) {
    case '*': MakeCombinedVariables(kMultiply); return;
    case '+': MakeCombinedVariables(kAdd); return;
    case '-': MakeCombinedVariables(kSubtract); return;
    case '/': MakeCombinedVariables(kDivide); return;
    case '^': MakeCombinedVariables(kPower); return;
    case 'l': MakeTransformVariables(kLog); return;
    default: return;
  }
}

void TransformNegInverse(CellId y, CellId /*selector*/) {
  // The minus sign keeps the order of positive values, which the inverse alone would turn round: 2
  // and 4 become -0.5 and -0.25.
  NestedCallVariable(kNeg, kInv, kNegInverseItem, y);
}

void TransformInverseSqrt(CellId y, CellId /*selector*/) {
  // The root is the inner call and the inverse the outer one: 4 becomes 1 / 2 = 0.5.
  NestedCallVariable(kInv, kSqrt, kInverseRootItem, y);
}

void TransformTenPower(CellId y, CellId /*selector*/) {
  CellId ten = kNoCell;
  CellId tree = kNoCell;
  // Ten is the base and so the first argument: y = 2 gives 100. Swapped, the call would raise y to
  // the tenth power.
  if (!Constant(10.0, &ten) || !NewNodeWithTwoArguments(kPower, ten, y, &tree)) return;
  CountedString name;
  PrefixedName(kNameList, kTenPowerItem, y, &name);
  NewDerivedVariableAndSelect(tree, name);
}

void TransformDotProduct(CellId y, CellId x, CellId /*selector*/) {
  CellId product = kNoCell;
  CellId tree = kNoCell;
  // The sum is taken over the case-by-case products: y of 1, 2 and x of 3, 4 give 3 + 8 = 11.
  if (!NewNodeWithTwoArguments(kMultiply, y, x, &product) ||
      !NewNodeWithArgument(kSum, product, &tree)) {
    return;
  }
  CountedString name;
  ObjectNameText(y, &name);
  AppendListString(&name, kNameList, kDotItem);
  AppendName(&name, x);
  NewDerivedVariableAndSelect(tree, name);
}

void TransformConcatenate(BlockId list, CellId /*selector*/) {
  const int32_t count = static_cast<int32_t>(IdsInBlock(list).size());
  if (count < 2) {
    PostError(kConcatenateNotEnoughVariables);
    return;
  }
  CellId chain = kNoCell;
  CellId first = kNoCell;
  CellId second = kNoCell;
  // The first id starts the chain as it is, and each later one is joined on the right of what is
  // there: a, b, c become 94(94(a,b),c). A position that yields no id is skipped.
  for (int32_t k = 0; k < count; ++k) {
    int32_t id = kNoCell;
    if (!IdAt(list, k, &id)) continue;
    if (first == kNoCell) {
      first = id;
      chain = id;
      continue;
    }
    if (second == kNoCell) second = id;
    CellId node = kNoCell;
    // A join that fails ends the loop but keeps the chain so far, which still becomes a variable.
    if (!NewNodeWithTwoArguments(kConcatenate, chain, id, &node)) break;
    chain = node;
  }
  // Both tests are needed: second stays unset when fewer than two ids could be read, but it is set
  // before its join is tried, so only chain == first shows that the very first join failed.
  if (second == kNoCell || chain == first) return;
  CountedString name;
  PrefixedName(kNameList, kConcatItem, first, &name);
  // The name gives the first two variables however many there are: two make "Concat<a,b>", while
  // four put the ellipsis between a and b.
  AppendListString(&name, kNameList, count == 2 ? kCommaItem : kEllipsisItem);
  AppendName(&name, second);
  AppendListString(&name, kNameList, kCloseAngleItem);
  NewDerivedVariableAndSelect(chain, name);
}

void TransformBoxCox(CellId y, CellId /*selector*/) {
  CountedString name;
  ObjectNameText(y, &name);
  AppendListString(&name, kNameList, kPowerSuffixItem);
  CountedString sliderName;
  GetObjectShortName(y, &sliderName);
  // The slider is named by the first three characters of the short name and "p": height gives
  // "hgt" and then "hgtp". Folder and variable share the longer "height^p".
  CopyCountedSubstring(&sliderName, sliderName, 1, 3);
  AppendListString(&sliderName, kNameList, kSliderPItem);
  RunDynamicTransform(name, sliderName, name, y, kNoCell, PlainSlider, BoxCoxTree);
}

void TransformMixXY(CellId y, CellId x, CellId /*selector*/) {
  CountedString folderName;
  ObjectNameText(y, &folderName);
  AppendListString(&folderName, kNameList, kMixFolderItem);
  AppendName(&folderName, x);
  CountedString sliderName;
  CopyListString(&sliderName, kNameList, kSliderPItem);
  CountedString variableName;
  // The item that names the slider also opens the variable's name: height and weight give the
  // folder "height+p* weight" and the variable "pheight+weight".
  PrefixedName(kNameList, kSliderPItem, y, &variableName);
  AppendListString(&variableName, kNameList, kPlusItem);
  AppendName(&variableName, x);
  RunDynamicTransform(folderName, sliderName, variableName, y, x, UnitSlider, MixTree);
}

void TransformTukeyLambda(CellId y, CellId /*selector*/) {
  CountedString folderName;
  PrefixedName(kNameList, kTukeyFolderItem, y, &folderName);
  AppendListString(&folderName, kNameList, kCloseAngleItem);
  CountedString sliderName;
  CopyListString(&sliderName, kNameList, kLambdaItem);
  CountedString variableName;
  PrefixedName(kNameList, kTukeyVariableItem, y, &variableName);
  AppendListString(&variableName, kNameList, kCloseAngleItem);
  // The tree has no second variable, so kNoCell stands in for x.
  RunDynamicTransform(folderName, sliderName, variableName, y, kNoCell, LambdaSlider,
                      TukeyTree);
}

void TransformLag(CellId y, CellId /*selector*/) {
  // Without a case count there are no limits for the slider: nothing is made, not even the
  // folder.
  int32_t cases = 0;
  // LagSlider asks for the count again, but it runs only after the folder has been made, which is
  // too late to leave nothing behind.
  if (!CaseCountOfObject(y, &cases)) return;
  CountedString name;
  PrefixedName(kNameList, kLagFolderItem, y, &name);
  AppendListString(&name, kNameList, kCloseAngleItem);
  CountedString sliderName;
  PrefixedName(kPrefixList, kLagSliderItem, y, &sliderName);
  RunDynamicTransform(name, sliderName, name, y, kNoCell, LagSlider, LagTree);
}

// These commands go straight to the walkers and not through RunTransform, so their routines do not
// depend on the function number in the state.
void NegInverseCommand() { RunOnEach(TransformNegInverse); }
void InverseSqrtCommand() { RunOnEach(TransformInverseSqrt); }
void TenPowerCommand() { RunOnEach(TransformTenPower); }
void DotProductCommand() { RunOnPairs(TransformDotProduct); }
void ConcatenateCommand() { RunOnAll(TransformConcatenate); }
void BoxCoxCommand() { RunOnEach(TransformBoxCox); }
void MixXYCommand() { RunOnPairs(TransformMixXY); }
void TukeyLambdaCommand() { RunOnEach(TransformTukeyLambda); }
void LagCommand() { RunOnEach(TransformLag); }

void DefaultDerivedVariableName(CountedString* out) {
  CountedString base;
  CopyListString(&base, kDefaultNamesList, kDerivedNameItem);
  // Every object's name, as the formula compiler sees them.
  FillNameIndexForCompile();
  // The first free number wins, gaps included: with Derived1 and DERIVED2 taken the name is
  // Derived3.
  for (int32_t counter = 1;; ++counter) {
    CopyCountedString(out, base);
    AppendInteger(out, counter);
    CountedString upper;
    CopyCountedString(&upper, *out);
    // Names are looked up in upper case, which makes the test blind to case. A copy is converted
    // so that the returned name keeps its own spelling.
    UpperCaseCountedString(&upper);
    // Stopping at the largest counter keeps the increment from overflowing; that last name is
    // returned without regard to whether it is taken.
    if (FindNameIndexEntries(upper).empty() || counter == std::numeric_limits<int32_t>::max()) return;
  }
}

bool NewDerivedVariable(CellId* out) {
  CountedString name;
  DefaultDerivedVariableName(&name);
  // The prompt comes before anything is made, so a cancelled one leaves the document as it was.
  // The name goes in as the proposal and comes back as the user's choice.
  if (!AskNameForNewObject(kDerivedVariableWord, &name)) return false;
  CellId object = kNoCell;
  if (!NewDerivedVariableWindow(name, &object)) return false;
  if (GetFlagPreference(kPutDerivedWithRelationFlag)) {
    // Finding the relation can redirect where new objects go, and the scope limits that to this
    // one placement.
    NewObjectFolderScope restore;
    CellId previous = kNoCell;
    // Without a relation the ordinary placement still files it.
    FindOrMakeRelationForCases(RelationCriteria{}, &previous);
    PlaceNewObject(object);
  } else {
    PlaceInRoleFolder(kDerivedFolderRole, object);
  }
  // The update is queued after filing, when the object already has its place.
  QueueObjectUpdate(object);
  *out = object;
  return true;
}

void NewDerivedVariableCommand() {
  CellId object = kNoCell;
  NewDerivedVariable(&object);
}

}  // namespace korvel
