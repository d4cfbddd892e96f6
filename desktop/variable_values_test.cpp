// Member variables through the case operations of their relation: a variable without a window
// reads its saved items through the relation's index vector, and its numbers survive the
// trip through text.

#include "desktop/variable_values.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "desktop/companion_icons.h"
#include "desktop/document_commands.h"
#include "desktop/folder_windows.h"
#include "desktop/relation_finding_variables.h"
#include "desktop/variable_objects.h"
#include "desktop/variable_relations.h"
#include "desktop/variable_requests.h"
#include "foundation/error_state.h"
#include "foundation/file_specs.h"
#include "foundation/hooks.h"
#include "foundation/shared_helpers.h"
#include "lang/value_coercions.h"
#include "numeric/special_values.h"
#include "os/headless/headless.h"
#include "store/callback_context.h"
#include "store/current_window.h"
#include "store/block_content.h"
#include "store/block_views.h"
#include "store/cell_constructors.h"
#include "store/cell_readers.h"
#include "store/document.h"
#include "store/object_kinds.h"
#include "store/object_values.h"
#include "store/owned_value.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/relation_case_records.h"
#include "store/relation_finding.h"
#include "store/role_slots.h"
#include "store/typed_vector_views.h"
#include "store/window_update.h"
#include "store/value_delivery.h"
#include "testing/counted_text.h"
#include "testing/document_for_test.h"
#include "testing/object_store.h"
#include "testing/store_image.h"
#include "testing/value_fixtures.h"

namespace korvel {
namespace {

// Relations with a handful of cases are put through cut, copy, paste, clear and typing, and the
// tests check what text each member variable then shows. An edit leaves the relation with a saved
// relation and a case index vector, and a member without a current text rebuilds it from its saved
// text through that vector. A commit ends this pending state: the holders go and the edit record
// no longer names a saved relation. Edits therefore come first, then a read or a commit, and a
// text already made has to be dropped before a read can show a rebuild. Other tests cover
// delivered values, numbers views, failing allocations, and saving and reopening with edits still
// pending.
constexpr PropertyKey kHolderKey = -2;

// The variable's text as a closed window would show it: made again from its saved text.
std::vector<std::string> ItemsOf(CellId variable) {
  // The load has to come before the cells are read, because an edit may have left the variable
  // without a current text. EXPECT is used here since the ASSERT macros return without a value and
  // cannot stand in a function that returns one.
  EXPECT_TRUE(LoadVariableText(variable));
  VariableCells cells;
  EXPECT_TRUE(ReadVariableCells(variable, &cells));
  TextVector vector;
  std::vector<std::string> items;
  // A cell that gives no text vector ends in an empty list, the same result as a vector with a
  // count of zero.
  if (!GetTextVectorOfCell(cells.currentText, &vector)) return items;
  for (int32_t i = 0; i < vector.count; ++i) {
    CountedString item;
    EXPECT_TRUE(GetTextVectorItem(vector, i, &item));
    const std::span<const uint8_t> text = CountedText(item);
    // The bytes are copied into a string, so the result stays usable after later edits replace the
    // text cell.
    items.emplace_back(text.begin(), text.end());
  }
  return items;
}

// Holds the steps the member tests share. Run and Forget return void because they use ASSERT
// macros; a failure in them ends only the helper, and the test goes on with its next line.
class MemberVariables : public ObjectStoreTest {
 protected:
  static CellId NewRelationObject(int32_t count) { return RelationObjectForTest(count); }
  static CellId Member(CellId relationObject, const std::vector<double>& values) {
    // The test's own reference to the numbers lasts only for this call, so whatever the variable
    // shows later comes from what it keeps itself.
    OwnedValue numbers(fixtures::NumbersOf(values));
    const CountedString name = fixtures::Counted("x");
    CellId variable = kNoCell;
    EXPECT_TRUE(MakeVariableFromCell(relationObject, numbers.id(), name, &variable));
    return variable;
  }
  // Applies an edit code to the cases from start up to but not including end: 2, 4 covers cases 2
  // and 3, while equal numbers mark an insertion point between cases.
  static void Run(CellId object, int32_t code, int32_t start, int32_t end) {
    CellId relation = kNoCell;
    ASSERT_TRUE(RelationCellOf(object, &relation));
    RelationCaseRecord record;
    int32_t count = 0;
    // The record is read first and written back whole, so that only the selection changes and its
    // other fields keep their values.
    ASSERT_TRUE(ReadRelationCaseRecord(relation, &count, &record));
    record.selectionStart = start;
    record.selectionEnd = end;
    ASSERT_TRUE(WriteRelationCaseRecord(relation, record));
    // The edit is given no range of its own, so the selection must be in the relation's record
    // before this call.
    ASSERT_TRUE(ApplyCaseEdit(object, code));
  }
  static std::vector<std::string> Items(CellId variable) { return ItemsOf(variable); }
  // Drops the current text so that the next read rebuilds it.
  static void Forget(CellId variable) { ASSERT_TRUE(BeginVariableChange(variable)); }
};

using Texts = std::vector<std::string>;

// With saved items 10 to 50, the cut leaves the indices 0, 1, 4. The paste at position 3 gives 0,
// 1, 4, 2, 3, and the typed case adds a -1, which reads as an empty item. The saved text itself is
// not reordered.
TEST_F(MemberVariables, AClosedVariableReadsItsItemsInTheOrderTheCasesWereMoved) {
  const CellId object = NewRelationObject(5);
  const CellId x = Member(object, {10, 20, 30, 40, 50});
  Run(object, 3, 2, 4);  // cut cases 2-3
  EXPECT_EQ(Items(x), (Texts{"10", "20", "50"}));
  // Without this the text made by the read above would still be there, and the next read would
  // have no need to go through the index vector.
  Forget(x);
  Run(object, 5, 3, 3);  // paste them at the end
  EXPECT_EQ(Items(x), (Texts{"10", "20", "50", "30", "40"}));
  Forget(x);
  Run(object, -2, 5, 5);  // a case typed at the end
  EXPECT_EQ(Items(x), (Texts{"10", "20", "50", "30", "40", ""}));
  EXPECT_FALSE(ErrorPending());
}

// The cut takes cases 0 and 1. After the commit the saved text is just 3 and 4, so the old indices
// 0 and 1 would now pick those two values. The pasted cases must come back empty instead of
// repeating them.
TEST_F(MemberVariables, CutCommitPasteGivesEmptyItemsNotOtherCasesValues) {
  const CellId object = NewRelationObject(4);
  const CellId x = Member(object, {1, 2, 3, 4});
  Run(object, 3, 0, 2);
  // The commit has to fall between cut and paste; pasted before it, the cases would still find
  // their values in the saved text.
  ASSERT_TRUE(CommitRelationEditsIfAny(object));
  EXPECT_EQ(Items(x), (Texts{"3", "4"}));
  Run(object, 5, 2, 2);
  EXPECT_EQ(Items(x), (Texts{"3", "4", "", ""}));
}

TEST_F(MemberVariables, AnIndexOutsideTheSavedTextReadsEmpty) {
  const CellId object = NewRelationObject(3);
  const CellId x = Member(object, {7, 8, 9});
  Run(object, 6, 0, 0);  // an empty clear: edits pending, the vector the identity
  CaseEditRecord edit;
  BlockId block = kNoBlock;
  ASSERT_TRUE(ReadCaseEditRecord(object, &block, &edit));
  // The identity vector 0, 1, 2 becomes 0, 1000000000, 2. The middle index lies far past the three
  // saved items, so it must give an empty item and not a read outside the text, while its
  // neighbours keep their values.
  ASSERT_TRUE(WriteBlockLong(edit.caseIndexVector, 1, 1'000'000'000));
  Forget(x);
  EXPECT_EQ(Items(x), (Texts{"7", "", "9"}));
}

// The typed case makes the commit carry every value through text. Each number must be written with
// enough digits to read back as the very same double, whatever its size.
TEST_F(MemberVariables, RandomDoublesReadBackBitForBitAfterACaseTypedAndACommit) {
  // The seed is fixed and the standard defines this generator's sequence, so each run tests the
  // same bit patterns.
  std::mt19937_64 random(49);
  std::vector<double> values;
  for (int i = 0; i < 1000; ++i) {
    values.push_back(std::bit_cast<double>(random()));
    // Random bits can form an infinity or a NaN, which are not the subject here. Such a value is
    // replaced by a power of two divided by three, for instance 32 / 3 when i is 5, which is
    // finite and has no exact short decimal form.
    if (!std::isfinite(values.back())) values.back() = std::ldexp(1.0, i % 600) / 3.0;
  }
  // Three fixed cases join the random ones: the smallest positive subnormal, and two fractions
  // that binary cannot hold exactly.
  values[0] = std::numeric_limits<double>::denorm_min();
  values[1] = 0.1;
  values[2] = -1.0 / 3.0;
  const CellId object = NewRelationObject(1000);
  const CellId x = Member(object, values);
  const CellId other = Member(object, std::vector<double>(1000, 1.0));
  (void)other;
  Run(object, -2, 1000, 1000);
  ASSERT_TRUE(CommitRelationEditsIfAny(object));
  VariableCells cells;
  // The cells are read without LoadVariableText, so this also checks that the commit itself leaves
  // a current text behind.
  ASSERT_TRUE(ReadVariableCells(x, &cells));
  TextVector text;
  ASSERT_TRUE(GetTextVectorOfCell(cells.currentText, &text));
  // One item more than the 1000 values, for the case typed at the end; the loop below compares
  // only the values that were there before.
  ASSERT_EQ(text.count, 1001);
  OwnedValue numbers;
  ASSERT_TRUE(TextVectorToNumbers(text, numbers.out()));
  TypedVectorView view;
  ASSERT_TRUE(ViewTypedVector(numbers.id(), &view));
  LockedBlock locked(view.block, LockedBlock::Access::Read);
  ASSERT_TRUE(locked.ok());
  // The span points into the locked block, so the lock must live until the loop has finished.
  const std::span<const double> read = ElementsOf<const double>(locked.bytes());
  for (size_t i = 0; i < values.size(); ++i) {
    // Comparing the bits also tells 0 from -0, which == on doubles would let pass.
    ASSERT_EQ(std::bit_cast<uint64_t>(read[i]), std::bit_cast<uint64_t>(values[i])) << i;
  }
}

// A new member needs a settled number of cases, so making y first commits the cut of case 0. x
// then keeps 2 and 3, and y gets two empty items, not the three the relation had before the cut.
TEST_F(MemberVariables, ANewMemberCommitsThePendingEditsAndUndoIsNoLongerOffered) {
  const CellId object = NewRelationObject(3);
  const CellId x = Member(object, {1, 2, 3});
  Run(object, 3, 0, 1);
  // Set to a nonzero state by hand, so that the 0 checked below shows that it was reset along the
  // way.
  SetEditState(3);
  const CountedString name = fixtures::Counted("y");
  CellId y = kNoCell;
  ASSERT_TRUE(NewMemberVariable(object, kNoCell, name, &y));
  CaseEditRecord edit;
  BlockId block = kNoBlock;
  ASSERT_TRUE(ReadCaseEditRecord(object, &block, &edit));
  EXPECT_EQ(edit.savedRelation, kNoCell);
  EXPECT_EQ(GetEditState(), 0);
  VariableCells cells;
  ASSERT_TRUE(ReadVariableCells(x, &cells));
  EXPECT_EQ(cells.holder, kNoCell);
  EXPECT_EQ(Items(x), (Texts{"2", "3"}));
  EXPECT_EQ(Items(y), (Texts{"", ""}));
}

// The cut leaves two cases, but x is given a current text of four items. The commit refuses this
// mismatch, and the refusal must stop the new member before anything of it is made or filed.
TEST_F(MemberVariables, AFailedCommitMakesNoNewMemberAndKeepsTheEditsPending) {
  const CellId object = NewRelationObject(3);
  const CellId x = Member(object, {1, 2, 3});
  Run(object, 3, 0, 1);
  // A current text of another length than the cases.
  OwnedValue wrong(fixtures::NumbersOf({5, 6, 7, 8}));
  OwnedValue text;
  ASSERT_TRUE(VariableTextFromValue(wrong.id(), text.out()));
  ASSERT_TRUE(SetVariableText(x, text.id()));
  const CountedString name = fixtures::Counted("y");
  CellId y = kNoCell;
  EXPECT_FALSE(NewMemberVariable(object, kNoCell, name, &y));
  EXPECT_EQ(y, kNoCell);
  EXPECT_EQ(GetErrorState().errorCode, kCaseCountsError);
  ClearError();
  CaseEditRecord edit;
  BlockId block = kNoBlock;
  ASSERT_TRUE(ReadCaseEditRecord(object, &block, &edit));
  // The saved relation is still named, so the cut remains pending and x is still the only member.
  EXPECT_NE(edit.savedRelation, kNoCell);
  EXPECT_EQ(RelationMembers(object).size(), 1u);
}

// A member's length is tied to the cases it shares with others, so a delivered value must not
// replace its text. A variable outside a relation has no such tie and takes all three numbers.
TEST_F(MemberVariables, ADeliveryToAMemberOnlyBeepsAndAStandAloneVariableTakesIt) {
  const CellId object = NewRelationObject(2);
  const CellId x = Member(object, {1, 2});
  OwnedValue value(fixtures::NumbersOf({4, 5, 6}));
  const DeliveredValueRecord delivered{value.id(), -1};
  // Both deliveries below read the value from this callback record, so the scope has to stay open
  // across them.
  CallbackScope<DeliveredValueRecord> scope(CallbackRecordKind::DeliveredValue, &delivered);
  const int beeps = os::Headless().BeepCount();
  RunInObjectWindow(x, DeliverVariableValue);
  EXPECT_EQ(os::Headless().BeepCount(), beeps + 1);
  EXPECT_EQ(Items(x), (Texts{"1", "2"}));
  CellId action = kNoCell;
  ASSERT_TRUE(NewObjectCell(&action));
  ASSERT_TRUE(CreateVariableWindow(action, 36));
  RunInObjectWindow(action, DeliverVariableValue);
  // Still compared with the count taken at the start: the one beep is the member's, and the
  // accepted delivery adds none.
  EXPECT_EQ(os::Headless().BeepCount(), beeps + 1);
  EXPECT_EQ(Items(action), (Texts{"4", "5", "6"}));
}

// The commit belongs to the relation, not to one variable. Asking x to close must also settle y,
// or y would keep a holder from an edit that x has already committed.
TEST_F(MemberVariables, ClosingAMembersWindowCommitsEveryMemberOfTheRelation) {
  const CellId object = NewRelationObject(3);
  const CellId x = Member(object, {1, 2, 3});
  const CellId y = Member(object, {4, 5, 6});
  Run(object, 6, 1, 2);  // clear case 1
  bool committed = false;
  // The lambda captures nothing, so the unary plus turns it into a plain function pointer, and its
  // answer comes back through the bool it is handed.
  CallInObjectWindow(x, &committed, +[](bool* out) { *out = CommitVariableBeforeClose(); });
  EXPECT_TRUE(committed);
  for (const CellId member : {x, y}) {
    VariableCells cells;
    ASSERT_TRUE(ReadVariableCells(member, &cells));
    EXPECT_EQ(cells.holder, kNoCell);
    EXPECT_EQ(cells.textBeforeChange, kNoCell);
  }
  // Clearing case 1 removes the case instead of blanking it: 4, 5, 6 becomes 4, 6.
  EXPECT_EQ(Items(y), (Texts{"4", "6"}));
  bool editable = false;
  CallInObjectWindow(y, &editable, +[](bool* out) { *out = VariableFrontEditable(); });
  EXPECT_TRUE(editable);
}

TEST_F(MemberVariables, ClearingADeliveredValueLeavesTheActionVariableEmpty) {
  CellId action = kNoCell;
  ASSERT_TRUE(NewObjectCell(&action));
  ASSERT_TRUE(CreateVariableWindow(action, 36));
  OwnedValue value(fixtures::NumbersOf({4, 5}));
  const DeliveredValueRecord delivered{value.id(), -1};
  {
    // The scope closes before the clearing below, so ClearDeliveredValue runs without this record
    // in place.
    CallbackScope<DeliveredValueRecord> scope(CallbackRecordKind::DeliveredValue, &delivered);
    RunInObjectWindow(action, DeliverVariableValue);
  }
  EXPECT_EQ(Items(action), (Texts{"4", "5"}));
  RunInObjectWindow(action, ClearDeliveredValue);
  // Cleared means no items at all, which differs from one empty item.
  EXPECT_EQ(Items(action), Texts{});
}

TEST_F(MemberVariables, ANumbersViewWhoseComputationsGoShowsTheFailureText) {
  CellId view = kNoCell;
  ASSERT_TRUE(NewObjectCell(&view));
  ASSERT_TRUE(CreateVariableWindow(view, 3));
  ASSERT_TRUE(AddProperty(view, -31, fixtures::NumbersOf({1})));
  DiscardVariableComputations(view);
  EXPECT_EQ(Items(view), (Texts{"{Failed to calculate}"}));
  // Typing into it is refused with its own alert.
  EXPECT_FALSE(BeginVariableChange(view));
}

// The identity vector is 0, 1, 2 but the saved text has only the items 0 and 1, so index 2 gives
// an empty item. The mismatch is signalled by a beep, yet the rebuilt text has three items for
// three cases and can be committed.
TEST_F(MemberVariables, ASavedTextOfAnotherLengthBeepsYetIsRebuiltAndCommitted) {
  const CellId object = NewRelationObject(3);
  const CellId x = Member(object, {1, 2, 3});
  Run(object, 6, 0, 0);  // edits pending, the vector the identity of 3 cases
  // The saved text holds two items where the saved relation had three cases.
  OwnedValue two(fixtures::NumbersOf({8, 9}));
  OwnedValue text;
  ASSERT_TRUE(VariableTextFromValue(two.id(), text.out()));
  VariableCells cells;
  ASSERT_TRUE(ReadVariableCells(x, &cells));
  ASSERT_TRUE(SetVariableText(x, text.id()));
  ASSERT_TRUE(BeginVariableChange(x));  // drops the current text again
  BlockId state = kNoBlock;
  ASSERT_TRUE(GetProperty(x, kWindowStateKey, &state));
  // The state block's reference to its old text is released before the slot is overwritten. The
  // new text is retained for the slot, since the test's own reference ends with the OwnedValue.
  ReleaseCellIfAny(cells.textBeforeChange);
  ASSERT_TRUE(WriteBlockLong(state, 5, RetainCellId(text.id())));
  const int beeps = os::Headless().BeepCount();
  EXPECT_EQ(Items(x), (Texts{"8", "9", ""}));
  EXPECT_EQ(os::Headless().BeepCount(), beeps + 1);
  ASSERT_TRUE(CommitRelationEditsIfAny(object));
  EXPECT_EQ(Items(x), (Texts{"8", "9", ""}));
}

// The end offsets 3 and 6 split the characters into 1.5 and abc. The first reads as a number; the
// second becomes the missing value, so the data keeps one element for each line.
TEST_F(MemberVariables, ALineOfLettersReadsAsTheMissingValue) {
  // The data request further down must reach AnswerVariableRequest for kind 25, so this row has to
  // stay in scope for the whole test.
  const SwappedRow row(ObjectRequestByKind(), 25, KindRoutine{AnswerVariableRequest});
  const CellId object = NewRelationObject(2);
  OwnedValue text;
  ASSERT_TRUE(NewTextVectorCellFromParts(std::vector<uint8_t>{'1', '.', '5', 'a', 'b', 'c'},
                                         std::vector<int32_t>{3, 6}, text.out()));
  CellId x = kNoCell;
  ASSERT_TRUE(NewMemberVariable(object, text.id(), fixtures::Counted("x"), &x));
  OwnedValue data;
  ASSERT_TRUE(GetObjectData(x, data.out()));
  TypedVectorView view;
  ASSERT_TRUE(ViewTypedVector(data.id(), &view));
  ASSERT_EQ(view.count, 2);
  double values[2] = {};
  ASSERT_TRUE(ReadBlockDouble(view.block, 0, &values[0]));
  ASSERT_TRUE(ReadBlockDouble(view.block, 1, &values[1]));
  EXPECT_EQ(values[0], 1.5);
  // The missing value is given as a bit pattern, so the comparison is on bits and not on doubles.
  EXPECT_EQ(std::bit_cast<uint64_t>(values[1]), kMissingValueBits);
}

// A blank member has no values to look up, but it must still follow the number of cases: three
// empty items become four with the typed case, and the commit must accept that without an error.
TEST_F(MemberVariables, ABlankMemberReadsEmptyItemsThroughTheEditsAndCommits) {
  const CellId object = NewRelationObject(3);
  CellId blank = kNoCell;
  ASSERT_TRUE(NewMemberVariable(object, kNoCell, fixtures::Counted("b"), &blank));
  Run(object, -2, 3, 3);  // a case typed at the end
  EXPECT_EQ(Items(blank), (Texts{"", "", "", ""}));
  ASSERT_TRUE(CommitRelationEditsIfAny(object));
  VariableCells cells;
  ASSERT_TRUE(ReadVariableCells(blank, &cells));
  EXPECT_EQ(cells.holder, kNoCell);
  EXPECT_FALSE(ErrorPending());
}

// Everything the commit may change: the edit record and its blocks, each member's cells and
// cached properties with their contents and reference counts, the saved relation's count.
std::vector<std::vector<int64_t>> CommitSnapshot(CellId object, const std::vector<CellId>& members) {
  std::vector<std::vector<int64_t>> parts;
  auto block = [&](BlockId id) {
    // The id goes in ahead of the bytes, so a block swapped for another with equal contents still
    // counts as a change. An id that no longer holds a block is recorded alone.
    std::vector<int64_t> bytes{id};
    if (id != kNoBlock && HoldsBlock(id)) {
      LockedBlock locked(id, LockedBlock::Access::Read);
      for (const uint8_t b : locked.bytes()) bytes.push_back(b);
    }
    parts.push_back(bytes);
  };
  auto cell = [&](CellId id) {
    // The reference count shows a reference taken or dropped by a failed commit even when the ids
    // and contents are unchanged.
    parts.push_back({id, id == kNoCell ? 0 : GetCellRefCount(id)});
    TextVector text;
    if (id != kNoCell && GetTextVectorOfCell(id, &text)) {
      block(text.characters);
      block(text.endOffsets);
    }
  };
  BlockId editBlock = kNoBlock;
  CaseEditRecord edit;
  EXPECT_TRUE(ReadCaseEditRecord(object, &editBlock, &edit));
  block(editBlock);
  for (BlockId id : {edit.clipboardIndices, edit.undoIndices, edit.clipboardWords,
                     edit.undoWords, edit.caseIndexVector}) {
    block(id);
  }
  cell(edit.savedRelation);
  for (const CellId member : members) {
    VariableCells cells;
    EXPECT_TRUE(ReadVariableCells(member, &cells));
    for (const CellId id : {cells.currentText, cells.textBeforeChange, cells.holder}) cell(id);
    for (const PropertyKey key : {kCachedTextKey, kCachedDataKey}) {
      int32_t value = kNoCell;
      // A missing property is recorded like one that holds no cell.
      cell(GetProperty(member, key, &value) ? value : kNoCell);
    }
  }
  parts.push_back({GetEditState()});
  return parts;
}

// Round n lets n allocations succeed and fails after that, so the point of failure moves one step
// further through the commit each time. Every failed round must leave the snapshot as it was; the
// first round with enough allocations commits and ends the loop.
TEST_F(MemberVariables, AFailureAtAnyAllocationOfTheCommitChangesNothingAndPosts710) {
  const CellId object = NewRelationObject(5);
  const CellId x = Member(object, {10, 20, 30, 40, 50});
  const CellId y = Member(object, {1, 2, 3, 4, 5});
  CellId blank = kNoCell;
  ASSERT_TRUE(NewMemberVariable(object, kNoCell, fixtures::Counted("b"), &blank));
  Run(object, 4, 0, 1);  // copy case 0
  Run(object, 3, 2, 4);  // cut cases 2-3: the clipboard {2, 3}, the undo lines {0}
  SetEditState(3);
  // The read is also setup: it gives x a current text, so the commit meets one member whose text
  // is ready and two whose texts it still has to make.
  EXPECT_EQ(Items(x), (Texts{"10", "20", "50"}));  // x has its text; y and the blank do not
  const std::vector<CellId> members{x, y, blank};
  bool committed = false;
  // The limit of 60 keeps the loop from running on if the commit never succeeds; the ASSERT after
  // it then fails.
  for (int32_t allowed = 0; !committed && allowed < 60; ++allowed) {
    SCOPED_TRACE(testing::Message() << "allocations " << allowed);
    const auto before = CommitSnapshot(object, members);
    FailAllocationsAfter(allowed);
    committed = CommitRelationEditsIfAny(object);
    // Failures are switched off before the state is read again, so that the checks themselves do
    // not run under them.
    ClearAllocationFailures();
    if (committed) break;
    EXPECT_EQ(GetErrorState().errorCode, kOutOfMemory);
    ClearError();
    EXPECT_EQ(CommitSnapshot(object, members), before);
  }
  ASSERT_TRUE(committed);
  EXPECT_EQ(Items(x), (Texts{"10", "20", "50"}));
  EXPECT_EQ(Items(y), (Texts{"1", "2", "5"}));
  EXPECT_EQ(Items(blank), (Texts{"", "", ""}));
  CaseEditRecord edit;
  BlockId block = kNoBlock;
  ASSERT_TRUE(ReadCaseEditRecord(object, &block, &edit));
  EXPECT_EQ(edit.savedRelation, kNoCell);
  EXPECT_EQ(edit.caseIndexVector, kNoBlock);
  EXPECT_EQ(GetEditState(), 0);
  for (const CellId member : members) {
    VariableCells cells;
    ASSERT_TRUE(ReadVariableCells(member, &cells));
    EXPECT_EQ(cells.holder, kNoCell);
  }
}

// A numbers view has no values of its own: it copies the text and the relation of its source at
// each computation. The test follows it from a source that answers to one that does not.
TEST_F(MemberVariables, ANumbersViewShowsItsSourcesTextAndRelationOrTheFailureText) {
  const SwappedRow row(ObjectRequestByKind(), 25, KindRoutine{AnswerVariableRequest});
  const CellId object = NewRelationObject(3);
  const CellId x = Member(object, {1.5, 2, 3});
  CellId view = kNoCell;
  ASSERT_TRUE(MakeCompanionIcon(x, &view));
  // Filed in its source's contents, linked both ways, asking for its first computation.
  int32_t holder = kNoCell;
  int32_t source = kNoCell;
  int32_t companion = kNoCell;
  ASSERT_TRUE(GetProperty(view, kHolderKey, &holder));
  ASSERT_TRUE(GetProperty(view, -31, &source));
  ASSERT_TRUE(GetProperty(x, -32, &companion));
  EXPECT_EQ(holder, x);
  EXPECT_EQ(source, x);
  EXPECT_EQ(companion, view);
  BlockId state = kNoBlock;
  uint8_t update = 0;
  ASSERT_TRUE(GetProperty(view, kWindowStateKey, &state));
  ASSERT_TRUE(ReadBlockByte(state, kUpdateStateOffset, &update));
  // Making the view only asks for a computation; the test runs it by hand below.
  EXPECT_EQ(update, kWindowUpdateRequested);
  RunInObjectWindow(view, RecomputeNumbersView);
  EXPECT_EQ(Items(view), (Texts{"1.5", "2", "3"}));
  CellId relation = kNoCell;
  int32_t shown = kNoCell;
  ASSERT_TRUE(RelationCellOf(object, &relation));
  ASSERT_TRUE(GetProperty(view, -46, &shown));
  EXPECT_EQ(shown, relation);
  EXPECT_FALSE(BeginVariableChange(view));
  // A source that answers nothing shows the failure text and no relation.
  ASSERT_TRUE(SetProperty(view, -31, ObjectCellForTest()));
  RunInObjectWindow(view, RecomputeNumbersView);
  // A source without an answer is a normal result for the view: it shows the failure text and
  // leaves no error pending.
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(Items(view), (Texts{"{Failed to calculate}"}));
  // The relation of the earlier source must be removed, or the view would still appear to belong
  // to it.
  EXPECT_FALSE(HasProperty(view, -46));
}

// Both ways of making a variable must file it under the relation object. In the text, the end
// offsets 1 and 3 cut abc into a and bc.
TEST_F(MemberVariables, VariablesMadeFromAVectorAndFromATextAreFiledInTheirRelation) {
  const CellId object = NewRelationObject(2);
  BlockId doubles = kNoBlock;
  ASSERT_TRUE(NewBlockOfDoubles(2, &doubles));
  const double values[2] = {0.25, -4};
  ASSERT_TRUE(WriteBlockDouble(doubles, 0, &values[0]));
  ASSERT_TRUE(WriteBlockDouble(doubles, 1, &values[1]));
  CellId fromVector = kNoCell;
  ASSERT_TRUE(MakeVariableFromVector(object, doubles, fixtures::Counted("v"), &fromVector));
  EXPECT_EQ(Items(fromVector), (Texts{"0.25", "-4"}));
  TextVector text;
  ASSERT_TRUE(NewTextVectorFromParts(std::vector<uint8_t>{'a', 'b', 'c'},
                                     std::vector<int32_t>{1, 3}, &text));
  CellId fromText = kNoCell;
  ASSERT_TRUE(MakeVariableFromText(object, text, fixtures::Counted("t"), &fromText));
  EXPECT_EQ(Items(fromText), (Texts{"a", "bc"}));
  for (const CellId made : {fromVector, fromText}) {
    int32_t holder = kNoCell;
    ASSERT_TRUE(GetProperty(made, kHolderKey, &holder));
    EXPECT_EQ(holder, object);
  }
  EXPECT_EQ(RelationMembers(object).size(), 2u);
  // A text of another count than the cases makes nothing.
  TextVector three;
  // Three end offsets of 0 are three empty items. The relation has two cases, so the count alone
  // is the reason for the refusal.
  ASSERT_TRUE(NewTextVectorFromParts(std::vector<uint8_t>{}, std::vector<int32_t>{0, 0, 0},
                                     &three));
  CellId refused = kNoCell;
  EXPECT_FALSE(MakeVariableFromText(object, three, fixtures::Counted("r"), &refused));
  EXPECT_EQ(refused, kNoCell);
  EXPECT_EQ(RelationMembers(object).size(), 2u);
  ClearError();
}

// Built on the document fixture, since these edits have to go through a saved file and not just
// through the store in memory.
class SavedCaseEdits : public DocumentTestBase {};

// Pending edits are part of the saved document. The cut leaves 10, 20, 50 and the typed case adds
// an empty item; after reopening, the commit must reach the same texts from the stored blocks.
TEST_F(SavedCaseEdits, PendingEditsReopenBlockByBlockAndCommitToTheTextsTheyWouldHave) {
  ASSERT_TRUE(NewDocument());
  CellId desktop = kNoCell;
  ASSERT_TRUE(GetRoleObject(kRootFolderRole, &desktop));
  const CellId object = RelationObjectForTest(5);
  ASSERT_NE(object, kNoCell);
  MoveObjectToFolder(object, desktop);
  const auto member = [object](const char* name, const std::vector<double>& values) {
    OwnedValue numbers(fixtures::NumbersOf(values));
    CellId variable = kNoCell;
    EXPECT_TRUE(MakeVariableFromCell(object, numbers.id(), fixtures::Counted(name), &variable));
    return variable;
  };
  const CellId x = member("x", {10, 20, 30, 40, 50});
  const CellId y = member("y", {1, 2, 3, 4, 5});
  const auto run = [object](int32_t code, int32_t start, int32_t end) {
    CellId relation = kNoCell;
    RelationCaseRecord record;
    int32_t cases = 0;
    ASSERT_TRUE(RelationCellOf(object, &relation));
    ASSERT_TRUE(ReadRelationCaseRecord(relation, &cases, &record));
    record.selectionStart = start;
    record.selectionEnd = end;
    ASSERT_TRUE(WriteRelationCaseRecord(relation, record));
    ASSERT_TRUE(ApplyCaseEdit(object, code));
  };
  run(4, 0, 1);  // copy case 0
  run(3, 2, 4);  // cut cases 2-3: both clipboards hold cases
  run(-2, 3, 3);  // a case typed at the end
  ASSERT_TRUE(LoadVariableText(x));  // x has its current text, y is changed without one
  // A stand-alone variable with a delivered value.
  CellId action = kNoCell;
  ASSERT_TRUE(NewObjectCell(&action));
  ASSERT_TRUE(CreateVariableWindow(action, 36));
  MoveObjectToFolder(action, desktop);
  {
    // The inner scope ends the test's own hold on the value and the callback record before the
    // image is taken, so neither is still in place for the comparison.
    OwnedValue value(fixtures::NumbersOf({4, 5, 6}));
    const DeliveredValueRecord delivered{value.id(), -1};
    CallbackScope<DeliveredValueRecord> scope(CallbackRecordKind::DeliveredValue, &delivered);
    RunInObjectWindow(action, DeliverVariableValue);
  }
  ASSERT_FALSE(ErrorPending());
  const StoreImageForTest before = ImageOfStoreForTest();
  ASSERT_TRUE(SaveAsAndReopenForTest(folder_.PathOf("pending.kvl")))
      << GetErrorState().errorCode;
  // Compared before the commit, while the edits are still pending, since the commit changes the
  // store.
  EXPECT_EQ(HeldPartOf(ImageOfStoreForTest()), HeldPartOf(before));
  ASSERT_TRUE(CommitRelationEditsIfAny(object));
  EXPECT_EQ(ItemsOf(x), (Texts{"10", "20", "50", ""}));
  // y was saved without a current text, so this result depends on the saved text and the index
  // vector having come back intact.
  EXPECT_EQ(ItemsOf(y), (Texts{"1", "2", "5", ""}));
  EXPECT_EQ(ItemsOf(action), (Texts{"4", "5", "6"}));
  // The clipboards follow the commit: the cut cases are no case of the committed relation.
  CaseEditRecord edit;
  BlockId block = kNoBlock;
  ASSERT_TRUE(ReadCaseEditRecord(object, &block, &edit));
  EXPECT_EQ(edit.savedRelation, kNoCell);
  EXPECT_NE(edit.clipboardIndices, kNoBlock);
  EXPECT_NE(edit.undoIndices, kNoBlock);
  EXPECT_FALSE(ErrorPending());
}

}  // namespace
}  // namespace korvel
