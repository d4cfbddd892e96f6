/*
 * Follows formula text from a text window to values, error dialogs and inserted results. The tests
 * write a text cell straight into a window's state block, ask for the object's value, and then
 * check what that demand left behind: the tree under kComputedObjectKey, the pending error and the
 * syntax error record. Dialog answers are scripted before ReportErrorTask, because the dialog
 * opens and closes inside that call and can only be examined afterwards from its run record. Error
 * state and the window port outlast a single test, so the fixture clears them.
 */
#include "lang/derived_variables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "desktop/derived_variable_commands.h"
#include "desktop/text_windows.h"
#include "desktop/trash.h"
#include "foundation/task_levels.h"
#include "lang/cached_values.h"
#include "lang/default_names.h"
#include "lang/formula_names.h"
#include "lang/object_answers.h"
#include "lang/syntax_errors.h"
#include "lang/value_coercions.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "platform/error_alerts.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/name_index.h"
#include "store/name_table.h"
#include "store/object_names.h"
#include "store/object_references.h"
#include "store/owned_value.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/block_fixtures.h"
#include "testing/counted_text.h"
#include "testing/dialog_log.h"
#include "testing/evaluation_trees.h"
#include "testing/formula_fixtures.h"
#include "testing/object_store.h"
#include "testing/value_fixtures.h"

namespace korvel {
namespace {

using fixtures::Counted;
using fixtures::TextOf;
using os::DialogAction;

os::HeadlessDialogs& Dialogs() { return os::Headless().Dialogs(); }

// Gives each test a number variable x holding 1, 2, 3, which the formulas name, so the expected
// vectors below all follow from those three numbers.
class DerivedVariables : public ObjectStoreTest {
 protected:
  void SetUp() override {
    ObjectStoreTest::SetUp();
    Dialogs().Reset();
    x = fixtures::NumberVariable("x", {1, 2, 3});
  }
  // A test can stop with a window port entered or an error pending, so both are cleared before the
  // base class takes down the store.
  void TearDown() override {
    LeaveWindowPort();
    ResetSyntaxErrorState();
    ResetErrorState();
    ObjectStoreTest::TearDown();
  }

  // A text window object of the type code named so, whose committed text is the text.
  static CellId TextWindowObject(int32_t typeCode, const std::string& name,
                                 const std::string& text) {
    CellId object = kNoCell;
    EXPECT_TRUE(NewObjectCell(&object));
    EXPECT_TRUE(CreateTextWindow(object, typeCode));
    // An empty name leaves the object without a name record text, which the test of unnamed
    // variables depends on.
    if (!name.empty()) {
      int32_t record = -1;
      EXPECT_TRUE(GetNameRecordIndex(object, &record));
      EXPECT_TRUE(SetPoolString(record, Counted(name)));
    }
    // The text cell's id occupies the four bytes at offset 16 of the state block. Writing it there
    // bypasses the window's own editing code, and the reference made here passes to the state, so
    // it is not released.
    CellId cell = fixtures::StringOf(text);
    int32_t block = kNoBlock;
    EXPECT_TRUE(GetProperty(object, kWindowStateKey, &block));
    LockedBlock locked(block, LockedBlock::Access::Write);
    std::memcpy(locked.bytes().data() + 16, &cell, 4);
    return object;
  }
  static TextWindowState StateOf(CellId object) {
    TextWindowState state;
    // The block is read directly, so the cache has to be flushed first or a selection or text
    // changed through the window might not show up in it.
    FlushWindowStateCache();
    int32_t block = kNoBlock;
    EXPECT_TRUE(GetProperty(object, kWindowStateKey, &block));
    LockedBlock locked(block, LockedBlock::Access::Read);
    std::memcpy(&state, locked.bytes().data(), sizeof state);
    return state;
  }
  static std::string TextOfWindow(CellId object) {
    // The lock is taken on the string cell's character block, and the text is copied out before
    // the lock ends.
    const TextWindowState state = StateOf(object);
    LockedBlock locked(GetCellFcar(state.textCell), LockedBlock::Access::Read);
    return {locked.bytes().begin(), locked.bytes().end()};
  }
  CellId x = kNoCell;
};

TEST_F(DerivedVariables, AFormulaIsCompiledOnFirstDemandWithItsVariableAsOwner) {
  const CellId derived = TextWindowObject(10, "twice", "x*2+1");
  // Creating the window compiles nothing. The tree appears only once the numbers are asked for:
  // x*2+1 over 1, 2, 3 gives 3, 5, 7.
  EXPECT_FALSE(HasProperty(derived, kComputedObjectKey));
  EXPECT_EQ(fixtures::NumbersOfObject(derived), (std::vector<double>{3, 5, 7}));
  CellId tree = kNoCell;
  ASSERT_TRUE(GetProperty(derived, kComputedObjectKey, &tree));
  EXPECT_EQ(fixtures::TreeText(tree), "+(*('x',2),1)");
  // An unnamed derived variable is named by its formula's short name.
  const CellId unnamed = TextWindowObject(10, "", "sqrt(x)");
  CountedString name;
  ObjectNameText(unnamed, &name);
  EXPECT_EQ(TextOf(name), "\xc3x");
  // A scratch pad's data is its text.
  const CellId pad = TextWindowObject(1, "pad", "some text");
  OwnedValue text;
  ASSERT_TRUE(ValueOfCell(pad, text.out()));
  EXPECT_EQ(GetCellKind(text.id()), CellKind::KindString);
}

TEST_F(DerivedVariables, ASyntaxErrorShowsItsDialogAndEditSelectsTheSpan) {
  struct Case {
    std::string formula;
    DialogAction action;
    std::string message;
    bool selects;
    int32_t start, end;
  };
  // Offsets are 0-based with the end excluded. In "x+ foo + bar" the name foo fills characters 3
  // to 5, so the span is 3 to 6; bar is unknown too, but the first failure is the one reported.
  // Only the first case presses the button that selects; the other two close the dialog and leave
  // the selection at 0, 0.
  const std::vector<Case> cases = {
      {"x+ foo + bar", DialogAction::Click(1), "I don\xe2\x80\x99t recognize this in this context.",
       true, 3, 6},
      {"(x+1", DialogAction::Click(2), "expected \xe2\x80\x9c)\xe2\x80\x9d", false, 0, 0},
      {"x\n", DialogAction::Escape(), "illegal character", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    const CellId derived = TextWindowObject(10, "d", c.formula);
    EXPECT_TRUE(fixtures::NumbersOfObject(derived).empty());
    // A failed compile must leave no tree, or the next demand would find a computed object and not
    // compile the text again.
    EXPECT_FALSE(HasProperty(derived, kComputedObjectKey));
    EXPECT_EQ(GetErrorState().errorCode, kSyntaxError);
    EXPECT_TRUE(IsRoleObject(kSyntaxErrorRole, derived));
    // The answer has to be queued before the report task runs, since the dialog waits for nothing
    // else.
    Dialogs().Script(kSyntaxErrorDialog, {c.action});
    ClearLastErrorCode();  // as a click or a key does between two reports
    ReportErrorTask();
    const os::DialogRunRecord* run = Dialogs().LastRun(kSyntaxErrorDialog);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->snapshots.front().Item(3).text, c.message);
    const TextWindowState state = StateOf(derived);
    EXPECT_EQ(state.selectionStart, c.selects ? c.start : 0);
    EXPECT_EQ(state.selectionEnd, c.selects ? c.end : 0);
    // Reporting uses up the error: the role, the record and the pending code are all cleared,
    // which also lets the next case start clean.
    EXPECT_FALSE(IsRoleSet(kSyntaxErrorRole));
    EXPECT_FALSE(GetSyntaxErrorRecord().present);
    EXPECT_FALSE(ErrorPending());
  }
}

TEST_F(DerivedVariables, AnAmbiguousNameShowsTheDuplicateNameDialog) {
  // Names are matched without regard to case, so v and V together make the v in the formula
  // ambiguous.
  fixtures::NumberVariable("v", {1});
  fixtures::NumberVariable("V", {2});
  for (const DialogAction& action :
       {DialogAction::Click(1), DialogAction::Click(2), DialogAction::Click(3)}) {
    // A new variable is made for each button, so a selection set by an earlier round cannot
    // satisfy the checks. In "1+v*2" the name is the single character at 2, hence the span 2 to 3.
    const CellId derived = TextWindowObject(10, "d", "1+v*2");
    EXPECT_TRUE(fixtures::NumbersOfObject(derived).empty());
    Dialogs().Script(kDuplicateNameDialog, {action});
    ClearLastErrorCode();
    ReportErrorTask();
    const os::DialogRunRecord* run = Dialogs().LastRun(kDuplicateNameDialog);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->snapshots.front().Item(4).text,
              "There is more than one variable named \xe2\x80\x9cv\xe2\x80\x9d. Please select the "
              "desired icon before closing the expression window");
    EXPECT_EQ(run->snapshots.front().Item(6).text, "Locate all icons named v.");
    // Edit and Locate select the name in the formula; O&K only closes.
    const bool edits = action.item != 3;
    EXPECT_EQ(StateOf(derived).selectionStart, edits ? 2 : 0);
    EXPECT_EQ(StateOf(derived).selectionEnd, edits ? 3 : 0);
    EXPECT_FALSE(IsRoleSet(kSyntaxErrorRole));
  }
}

TEST_F(DerivedVariables, AFormulaNamingAVariableThatUsesItIsCircular) {
  const CellId first = TextWindowObject(10, "first", "x+1");
  const CellId second = TextWindowObject(10, "second", "first*2");
  // This demand compiles both formulas: first gives 2, 3, 4 and second doubles it to 4, 6, 8. The
  // trees now exist, so the later edit closes a loop through a formula already compiled.
  EXPECT_EQ(fixtures::NumbersOfObject(second), (std::vector<double>{4, 6, 8}));
  // first's formula is edited to name second, whose formula uses first.
  int32_t block = kNoBlock;
  ASSERT_TRUE(GetProperty(first, kWindowStateKey, &block));
  CellId cell = fixtures::StringOf("second-1");
  FlushWindowStateCache();
  {
    LockedBlock locked(block, LockedBlock::Access::Write);
    CellId old = kNoCell;
    std::memcpy(&old, locked.bytes().data() + 16, 4);
    // The state block owned a reference to the old text, so that reference is given up before the
    // new cell's id takes its place.
    ReleaseCell(old);
    std::memcpy(locked.bytes().data() + 16, &cell, 4);
  }
  // Changing the text alone has no effect while the old tree is linked and its numbers are cached.
  // Both go, so that the next demand compiles "second-1".
  ASSERT_TRUE(UnlinkReference(first, kComputedObjectKey));
  FlushCachedValues(first);
  EXPECT_TRUE(fixtures::NumbersOfObject(first).empty());
  EXPECT_EQ(GetErrorState().errorCode, kSyntaxError);
  EXPECT_EQ(GetSyntaxErrorRecord().code, kCircularReferenceError);
  Dialogs().Script(kSyntaxErrorDialog, {DialogAction::Click(2)});
  ReportErrorTask();
  EXPECT_EQ(Dialogs().LastRun(kSyntaxErrorDialog)->snapshots.front().Item(3).text,
            "found circular reference");
  // The marks must be gone from both variables even though the compile failed, so that a later
  // check starts without them.
  EXPECT_FALSE(HasRuntimeAttribute(first, kCircularCheckAttribute));
  EXPECT_FALSE(HasRuntimeAttribute(second, kCircularCheckAttribute));
}

TEST_F(DerivedVariables, AReplacedFormulasTreeIsDiscardedAtLevelOne) {
  const CellId derived = TextWindowObject(10, "d", "(x+1)*2");
  ASSERT_EQ(fixtures::NumbersOfObject(derived).size(), 3u);
  CellId tree = kNoCell;
  // The ids of the root call and of the x+1 call under it are noted before the swap, as nothing
  // leads to them once the new tree is linked.
  ASSERT_TRUE(GetProperty(derived, kComputedObjectKey, &tree));
  CellId inner = kNoCell;
  ASSERT_TRUE(GetProperty(tree, kFirstArgumentKey, &inner));
  const fixtures::CompiledFormula other = fixtures::CompileFormula("x-1", derived);
  ASSERT_TRUE(RelinkReference(derived, other.tree, kComputedObjectKey));
  EXPECT_TRUE(RunTaskNow(1));  // the orphan check
  // A freed cell's id may already belong to a new cell, so a live id alone proves nothing. The
  // check is that the id no longer holds a function call with the old code.
  EXPECT_FALSE(IsLiveCell(tree) && GetCellKind(tree) == CellKind::KindFunctionCall &&
               GetCellCode(tree) == 72);
  EXPECT_FALSE(IsLiveCell(inner) && GetCellKind(inner) == CellKind::KindFunctionCall &&
               GetCellCode(inner) == 70);
  // The new tree, the variable and x stay.
  EXPECT_EQ(fixtures::TreeText(other.tree), "-('x',1)");
  // The cached numbers come from the old formula, 4, 6, 8. Once flushed, x-1 gives 0, 1, 2.
  FlushCachedValues(derived);
  EXPECT_EQ(fixtures::NumbersOfObject(derived), (std::vector<double>{0, 1, 2}));
  EXPECT_TRUE(IsLiveCell(x));
}

TEST_F(DerivedVariables, TheExpressionWindowEvaluatesTheCaretsLineOrTheSelection) {
  const CellId pad = TextWindowObject(1, "pad", "1+2\rx*2\rlast");
  struct Case {
    int32_t start, end;
    std::string text;
  };
  // The cases build on each other in one pad, so each range refers to the text the previous case
  // left. After the first, "1+2" and its result 3 take characters 0 to 5 with their returns, which
  // puts caret 7 inside x*2. The last case selects only the "1" of "1+2", and its result 1 goes in
  // after that whole line, ahead of the earlier 3.
  const Case cases[] = {
      {1, 1, "1+2\r3\rx*2\rlast"},       // the caret's line
      {7, 7, "1+2\r3\rx*2\r2\r4\r6\rlast"},  // a vector: one item a line
      {0, 1, "1+2\r1\r3\rx*2\r2\r4\r6\rlast"},  // the selection alone, after its line
  };
  for (const Case& c : cases) {
    SetObjectWindowSelection(pad, c.start, c.end);
    // CompileExpressionWindow takes no object and works on the current window, so the pad's port
    // must be entered around the call.
    EnterWindowPort(pad);
    CompileExpressionWindow();
    LeaveWindowPort();
    EXPECT_FALSE(ErrorPending());
    EXPECT_EQ(TextOfWindow(pad), c.text);
  }
  // A syntax error inserts nothing.
  SetObjectWindowSelection(pad, 1, 2);
  // Characters 1 to 2 are the lone plus sign, which is no formula by itself.
  EnterWindowPort(pad);
  const std::string before = TextOfWindow(pad);
  CompileExpressionWindow();
  EXPECT_EQ(TextOfWindow(pad), before);
  LeaveWindowPort();
}

TEST_F(DerivedVariables, EvaluatingWhatIsNotDerivedNamesIt) {
  const CellId plain = NamedObjectForTest("height");
  ASSERT_TRUE(AddProperty(plain, -62, plain));
  EvaluateDerivedVariableIcon(plain);
  EXPECT_EQ(GetErrorState().errorCode, kKeptTextError);
  // Emptied before the report, so that the text read next can only come from this alert.
  ClearAlertLogs();
  ReportErrorTask();
  EXPECT_EQ(LastProblemAlertText(), "height is not a derived variable.");
}

TEST_F(DerivedVariables, DefaultNamesAreMadeUniqueByANumber) {
  SetDocumentOpen(true);
  // Starting from -1, the bare name is offered first and a number is added only when that name is
  // taken.
  int32_t counter = -1;
  CountedString name;
  UniqueNumberedName(kNoCell, Counted("Scratch"), &counter, &name);
  EXPECT_EQ(TextOf(name), "Scratch");
  NamedObjectForTest("Scratch");
  NamedObjectForTest("SCRATCH1");
  // The two objects were just named, so the index is dropped to make the search see them. Scratch
  // is taken and SCRATCH1 blocks Scratch1 whatever its case, which leaves Scratch2.
  DiscardNameIndex();
  CellId object = kNoCell;
  ASSERT_TRUE(NewObjectWithDefaultName(kNoCell, 13, &object, &name));
  EXPECT_EQ(TextOf(name), "Scratch2");
  EXPECT_TRUE(IsObjectCell(object));
  // With no document open the counter is raised once.
  SetDocumentOpen(false);
  // Raising 4 once gives 5, and so Var5.
  counter = 4;
  UniqueNumberedName(kNoCell, Counted("Var"), &counter, &name);
  EXPECT_EQ(TextOf(name), "Var5");
}

}  // namespace
}  // namespace korvel
