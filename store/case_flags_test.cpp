// Changes of a relation's case flags: what the state words take, the marked range of the
// front relation, and which formulas level 7 invalidates.

#include "store/case_flags.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/task_levels.h"
#include "lang/builtin_catalogue.h"
#include "lang/case_selection_values.h"
#include "os/headless/headless.h"
#include "store/block_content.h"
#include "store/callback_context.h"
#include "store/current_window.h"
#include "store/id_lists.h"
#include "store/property_table.h"
#include "store/relation_case_records.h"
#include "store/role_slots.h"
#include "testing/block_fixtures.h"
#include "testing/evaluation_trees.h"
#include "testing/object_store.h"
#include "testing/value_fixtures.h"
#include "testing/window_records_for_test.h"

namespace korvel {
namespace {

using fixtures::Call;
using fixtures::DerivedOf;
using fixtures::Evaluated;

// Must equal the level that Broadcast posts, or the pending checks below would look at another
// task.
constexpr TaskLevel kObjectLinksLevel = 7;

// Builds the surroundings the level 7 task and the front window routines look for: a root folder
// in its role, relation objects listed in it, and a window that carries a relation.
class CaseFlags : public ObjectStoreTest {
 protected:
  // A relation object of the cases listed in the root folder's relations.
  CellId RelationObject(int32_t cases) {
    // The root is made on the first call and shared by later ones, so several relation objects
    // land in the same list.
    if (root_ == kNoCell) {
      root_ = NamedObjectForTest("root", 10);
      SetRoleObject(kRootFolderRole, root_);
    }
    const CellId object = NamedObjectForTest("data", 11);
    // The task reaches the relation through this property. EXPECT is used because gtest's ASSERT
    // macros cannot stand in a function that returns a value.
    EXPECT_TRUE(AddProperty(object, kCachedRelationKey, fixtures::RelationOf(cases)));
    EXPECT_TRUE(AddIdToProperty(root_, -75, object));
    return object;
  }
  // A plot in front showing the relation as its stored relation.
  void FrontWindowShowing(CellId relation) {
    const CellId window = WindowObjectForTest(22, 376);
    RetainCell(relation);
    ASSERT_TRUE(AddProperty(window, -46, relation));
    ASSERT_NE(OpenFrontWindowForTest(window), kNoWindowRecord);
  }
  std::vector<uint16_t> States(CellId relation) {
    int32_t count = 0;
    BlockId states = kNoBlock;
    EXPECT_TRUE(GetRelationCaseStates(relation, &count, &states));
    std::vector<uint16_t> words(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      EXPECT_TRUE(ReadBlockWord(states, i, &words[static_cast<size_t>(i)]));
    }
    return words;
  }
  CellId root_ = kNoCell;
};

// Each document window's object is told of the change, front to back, with the change
// record published; the current window is the one it was afterwards.
std::vector<CellId> toldWindows;
// Holds the bits seen by the window told last, or -1 when no change record was published.
int32_t toldBits = 0;
void NoteToldWindow(CellId window) {
  toldWindows.push_back(window);
  const auto* record = CallbackRecord<CaseFlagChangeRecord>(CallbackRecordKind::CaseFlagChange);
  toldBits = record != nullptr ? record->changeBits : -1;
}

TEST_F(CaseFlags, EveryOpenWindowIsToldOfTheChangeFrontToBack) {
  // The list lives outside the fixture, so it is emptied before anything is recorded.
  toldWindows.clear();
  ASSERT_TRUE(WindowCaseFlagsChangedHook().Register(NoteToldWindow));
  const CellId back = WindowObjectForTest(23, 320);
  const CellId front = WindowObjectForTest(22, 376);
  // The window opened last is in front, which is why the expected order is the reverse of the
  // opening order.
  OpenWindowRecordForTest(back);
  OpenWindowRecordForTest(front);
  const CellId closed = WindowObjectForTest(19, 144);
  // This window has no open record, so it must not be told; being current, it shows whether the
  // broadcast puts the current window back.
  EnterWindowPort(closed);
  const CellId relation = fixtures::RelationOf(3);
  int32_t count = 0;
  BlockId states = kNoBlock;
  ASSERT_TRUE(GetRelationCaseStates(relation, &count, &states));
  NotifyCaseFlagChange(relation, kSymbolFlags, states, count);
  EXPECT_EQ(toldWindows, (std::vector<CellId>{front, back}));
  EXPECT_EQ(toldBits, kSymbolFlags);
  EXPECT_EQ(GetCurrentWindow(), closed);
  ReleaseCell(relation);
}

TEST_F(CaseFlags, SignedBytesBecomeColoursSymbolsAndSelection) {
  const CellId relation = fixtures::RelationOf(4);
  // 70 is cut to 62 (0x3E) and -5 to -1 (0xFF), while 3 and -1 are stored as they are.
  OwnedValue colours(fixtures::TypedVectorOf<int8_t>(ElementType::Byte, {70, -5, 3, -1}));
  ASSERT_TRUE(SetCaseColors(relation, colours.id()));
  // A new record's words: no colour (0xFF), symbol 2.
  EXPECT_EQ(States(relation), (std::vector<uint16_t>{0x043E, 0x04FF, 0x0403, 0x04FF}));
  OwnedValue symbols(fixtures::TypedVectorOf<int8_t>(ElementType::Byte, {9, 0, 7, -1}));
  ASSERT_TRUE(SetCaseSymbols(relation, symbols.id()));
  // Symbols sit at bit 9: 9 & 7 = 1 gives 0x0200, 0 clears the field, and 7 and -1 both give
  // 0x0E00. The colour bytes stay.
  EXPECT_EQ(States(relation), (std::vector<uint16_t>{0x023E, 0x00FF, 0x0E03, 0x0EFF}));
  OwnedValue selection(fixtures::TypedVectorOf<int8_t>(ElementType::Byte, {0, 5, 0, -1}));
  ASSERT_TRUE(SetCaseSelection(relation, selection.id()));
  // The bytes 5 and -1 add 0x0100, so 0x00FF becomes 0x01FF and 0x0EFF becomes 0x0FFF.
  EXPECT_EQ(States(relation), (std::vector<uint16_t>{0x023E, 0x01FF, 0x0E03, 0x0FFF}));
  // No task has run since the first setter, so the three changes have added up: 0x00FF | 0x0E00 |
  // 0x0100.
  EXPECT_EQ(PendingCaseFlagChanges(relation), 0x0FFF);
  EXPECT_TRUE(TaskIsPending(kObjectLinksLevel));
  // Other element types change nothing; a vector of another length is told but not stored.
  OwnedValue numbers(fixtures::NumbersOf({1, 1, 1, 1}));
  EXPECT_FALSE(SetCaseColors(relation, numbers.id()));
  OwnedValue three(fixtures::TypedVectorOf<int8_t>(ElementType::Byte, {1, 1, 1}));
  EXPECT_TRUE(SetCaseSelection(relation, three.id()));
  // Had the short vector been stored, this word would be 0x033E.
  EXPECT_EQ(States(relation)[0], 0x023E);
}

TEST_F(CaseFlags, ASelectionFromAValueOfAnotherLengthBeeps) {
  const CellId relation = fixtures::RelationOf(3);
  const int beeps = os::Headless().BeepCount();
  OwnedValue two(fixtures::NumbersOf({1, 1}));
  SetCaseSelectionFromValue(relation, two.id());
  EXPECT_EQ(os::Headless().BeepCount(), beeps + 1);
  // The selection change is expected to be pending even though the two values did not fit three
  // cases.
  EXPECT_EQ(PendingCaseFlagChanges(relation), 0x0100);
  OwnedValue three(fixtures::NumbersOf({0, 2, 0}));
  SetCaseSelectionFromValue(relation, three.id());
  // Any non-zero number selects: the 2 adds 0x0100 to the middle word, and the zeros leave the
  // others unselected.
  EXPECT_EQ(States(relation), (std::vector<uint16_t>{0x04FF, 0x05FF, 0x04FF}));
  RelationCaseRecord record;
  int32_t count = 0;
  ASSERT_TRUE(ReadRelationCaseRecord(relation, &count, &record));
  // Setting a selection from a value forgets the marked range, and -1 is the sign of that.
  EXPECT_EQ(record.selectionEnd, -1);
}

TEST_F(CaseFlags, MarkedRangesOfTheFrontRelationStayWithinItsCases) {
  const CellId relation = fixtures::RelationOf(20);
  FrontWindowShowing(relation);
  RelationCaseRecord record;
  int32_t count = 0;
  // Case 25 of 20 marks {20, 20} and selects nothing.
  MarkFrontRelationCase(25);
  ASSERT_TRUE(ReadRelationCaseRecord(relation, &count, &record));
  // Both ends equal the case count, so the range is empty and the next check finds each word
  // without its selected bit.
  EXPECT_EQ(record.selectionStart, 20);
  EXPECT_EQ(record.selectionEnd, 20);
  EXPECT_EQ(States(relation), std::vector<uint16_t>(20, 0x04FF));
  MarkFrontRelationCase(3);
  ASSERT_TRUE(ReadRelationCaseRecord(relation, &count, &record));
  // A single case is the range from its index to the one after it, here 3 to 4.
  EXPECT_EQ(record.selectionStart, 3);
  EXPECT_EQ(record.selectionEnd, 4);
  EXPECT_EQ(States(relation)[3], 0x05FF);
  // Ends outside the cases, or an end before the first, are cut to a range of the cases.
  SetFrontRelationCaseMarks(-5, 30);
  ASSERT_TRUE(ReadRelationCaseRecord(relation, &count, &record));
  // The start is raised from -5 to 0 and the end lowered from 30 to 20.
  EXPECT_EQ(record.selectionStart, 0);
  EXPECT_EQ(record.selectionEnd, 20);
  std::vector<uint16_t> flipped(20, 0x05FF);
  flipped[3] = 0x04FF;
  EXPECT_EQ(States(relation), flipped);
  SetFrontRelationCaseMarks(10, 2);
  ASSERT_TRUE(ReadRelationCaseRecord(relation, &count, &record));
  // The end of 2 lies before the start, so it is raised to 10 and the range is empty.
  EXPECT_EQ(record.selectionStart, 10);
  EXPECT_EQ(record.selectionEnd, 10);
  EXPECT_EQ(States(relation), flipped);
  EXPECT_TRUE(FrontRelationHasSelection());
  EXPECT_FALSE(ErrorPending());
}

TEST_F(CaseFlags, AWindowsOwnWordsTakeTheRelationsFlagsAndKeepTheirHighBits) {
  const CellId relation = fixtures::RelationOf(3);
  OwnedValue selection(fixtures::TypedVectorOf<int8_t>(ElementType::Byte, {0, 1, 0}));
  ASSERT_TRUE(SetCaseSelection(relation, selection.id()));
  // The relation's words are 0x04FF, 0x05FF, 0x04FF. The copy takes bits 0-11 and keeps
  // 12-15 (0xF000): the window's hidden bit (0x2000) stays.
  const BlockId words = fixtures::MakeBlock<uint16_t>({0x24FF, 0x0000, 0x04FF});
  int32_t changes = 0;
  ASSERT_TRUE(ApplySelectorToCaseWords(relation, words, &changes));
  // The first and third words already agree in bits 0-11. The middle one goes from 0x0000 to
  // 0x05FF, which changes selection, symbol and colour at once, hence 1 | 2 | 4 below.
  EXPECT_EQ(fixtures::ReadBlock<uint16_t>(words),
            (std::vector<uint16_t>{0x24FF, 0x05FF, 0x04FF}));
  EXPECT_EQ(changes, 1 | 2 | 4);
  // A second copy finds the words equal and must report no change.
  ASSERT_TRUE(ApplySelectorToCaseWords(relation, words, &changes));
  EXPECT_EQ(changes, 0);
  // A window block shorter than the relation is refused through the error path.
  const BlockId shorter = fixtures::MakeBlock<uint16_t>({0, 0});
  EXPECT_FALSE(ApplySelectorToCaseWords(relation, shorter, &changes));
  EXPECT_TRUE(ErrorPending());
  // The refusal leaves an error pending, which is cleared so that it does not outlast this check.
  ClearError();
}

TEST_F(CaseFlags, LevelSevenInvalidatesOnlyTheFormulasThatReadWhatChanged) {
  const CellId data = RelationObject(3);
  const int32_t relation = GetPropertyOr(data, kCachedRelationKey, kNoCell);
  // One formula for each of the three built-ins, all reading the same data object, so a change of
  // one kind can be seen to spare the other two.
  const CellId selected = DerivedOf(Call(161, {data}), "selected");
  const CellId colours = DerivedOf(Call(162, {data}), "colours");
  const CellId symbols = DerivedOf(Call(163, {data}), "symbols");
  // These evaluations also fill the cached data; without them there would be nothing for level 7
  // to remove.
  EXPECT_EQ(Evaluated(selected), "b{0,0,0}");
  EXPECT_EQ(Evaluated(colours), "d{0,0,0}");
  EXPECT_EQ(Evaluated(symbols), "d{2,2,2}");

  SelectAllRelationCases(relation);
  ASSERT_TRUE(RunTaskNow(kObjectLinksLevel));
  EXPECT_FALSE(TaskIsPending(kObjectLinksLevel));
  EXPECT_EQ(PendingCaseFlagChanges(relation), 0);
  // Select all leaves 0x0100 pending, which only the call of 161 reacts to, so the other two keep
  // their data.
  EXPECT_FALSE(HasProperty(selected, kCachedDataKey));
  EXPECT_TRUE(HasProperty(colours, kCachedDataKey));
  EXPECT_TRUE(HasProperty(symbols, kCachedDataKey));
  // Evaluating again refills the cache, so the colour change below can be shown to leave it alone.
  EXPECT_EQ(Evaluated(selected), "b{1,1,1}");

  OwnedValue bytes(fixtures::TypedVectorOf<int8_t>(ElementType::Byte, {4, 0, -1}));
  ASSERT_TRUE(SetCaseColors(relation, bytes.id()));
  ASSERT_TRUE(RunTaskNow(kObjectLinksLevel));
  EXPECT_TRUE(HasProperty(selected, kCachedDataKey));
  EXPECT_FALSE(HasProperty(colours, kCachedDataKey));
  EXPECT_TRUE(HasProperty(symbols, kCachedDataKey));
  // The formula gives the stored colour plus one: 4 becomes 5, 0 becomes 1, and -1, no colour,
  // becomes 0.
  EXPECT_EQ(Evaluated(colours), "d{5,1,0}");

  // While a window applies its own change nothing is collected for level 7.
  SuppressCaseFlagBroadcast(true);
  // The task has just zeroed the word, so a 0 afterwards shows that nothing was added.
  SelectAllRelationCases(relation);
  EXPECT_EQ(PendingCaseFlagChanges(relation), 0);
  // The switch is shared state and would stay on after this test.
  SuppressCaseFlagBroadcast(false);
}

}  // namespace
}  // namespace korvel
