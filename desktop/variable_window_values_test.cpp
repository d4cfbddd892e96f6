// An open variable window's lines as its variable's values: the lines start as the very text
// the variable had and part from it at their first change; typed values reach the variable's
// data while the window is open; a derived variable's numbers view shows numbers without
// making their text, and draws and stores what the whole text gives.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "desktop/companion_icons.h"
#include "desktop/deferred_refresh.h"
#include "desktop/sliders.h"
#include "desktop/text_windows.h"
#include "desktop/variable_objects.h"
#include "desktop/variable_relations.h"
#include "desktop/variable_requests.h"
#include "desktop/variable_values.h"
#include "desktop/variable_window_columns.h"
#include "desktop/variable_window_records.h"
#include "desktop/variable_window_scrolling.h"
#include "desktop/variable_window_typing.h"
#include "foundation/error_state.h"
#include "foundation/hooks.h"
#include "lang/formula_windows.h"
#include "lang/object_answers.h"
#include "numeric/special_values.h"
#include "platform/window_closing.h"
#include "platform/window_opening.h"
#include "platform/window_port.h"
#include "store/block_content.h"
#include "store/callback_context.h"
#include "store/case_flags.h"
#include "store/cell_constructors.h"
#include "store/cell_readers.h"
#include "store/cell_space.h"
#include "store/current_window.h"
#include "store/object_events.h"
#include "store/object_kinds.h"
#include "store/object_references.h"
#include "store/object_values.h"
#include "store/owned_value.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/text_vectors.h"
#include "store/typed_vector_views.h"
#include "store/value_delivery.h"
#include "store/window_update.h"
#include "testing/counted_text.h"
#include "testing/document_for_test.h"
#include "testing/object_store.h"
#include "testing/scratch_folder.h"
#include "testing/update_passes_for_test.h"
#include "testing/value_fixtures.h"
#include "testing/variable_windows_for_test.h"

namespace korvel {
namespace {

constexpr uint16_t kTimesFunction = 72;

std::vector<std::string> ItemsOfCell(CellId cell) {
  TextVector text;
  std::vector<std::string> items;
  if (!GetTextVectorOfCell(cell, &text)) return items;
  for (int32_t i = 0; i < text.count; ++i) {
    CountedString item;
    EXPECT_TRUE(GetTextVectorItem(text, i, &item));
    items.push_back(fixtures::TextOf(item));
  }
  return items;
}

std::vector<std::string> ShownLines() {
  std::vector<std::string> lines;
  for (int32_t i = 0; i < LineCountOf(kShownLines); ++i) {
    CountedString text;
    EXPECT_TRUE(LineText(i, &text));
    lines.push_back(fixtures::TextOf(text));
  }
  return lines;
}

std::vector<double> DataOf(CellId variable) {
  OwnedValue data;
  std::vector<double> numbers;
  TypedVectorView view;
  if (!GetObjectData(variable, data.out()) || !ViewTypedVector(data.id(), &view)) return numbers;
  numbers.resize(static_cast<size_t>(view.count));
  LockedBlock locked(view.block, LockedBlock::Access::Read);
  if (!locked.ok()) return {};
  std::memcpy(numbers.data(), locked.bytes().data(), numbers.size() * sizeof(double));
  return numbers;
}

class VariableWindowValues : public VariableWindowTest {
 protected:
  static void Key(uint8_t key) {
    EnterActiveWindow();
    VariableWindowKeyCode(key, false);
  }
};

// The window's first change of a line copies the text; the cell the window was opened from,
// which the variable still holds, keeps every item.
TEST_F(VariableWindowValues, AChangedLineLeavesTheTextItWasOpenedFrom) {
  const CellId relation = NewRelation(5);
  const CellId variable = NewMember(relation, 5);
  OpenAt(variable, PixelRect{40, 10, 40 + 140, 10 + 150});
  VariableCells cells;
  ASSERT_TRUE(ReadVariableCells(variable, &cells));
  const CellId opened = RetainCellId(cells.currentText);
  ASSERT_TRUE(SetLineText(1, fixtures::Counted("x")));
  ASSERT_TRUE(InsertEmptyLines(kShownLines, 0, 1));
  EXPECT_EQ(ShownLines(), (std::vector<std::string>{"", "0", "x", "2", "3", "4"}));
  EXPECT_EQ(ItemsOfCell(opened), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
  // Moving the lines between columns and back keeps them, and the cell, as they were.
  SwapLineColumns(kShownLines, kUndoLines);
  SwapLineColumns(kShownLines, kUndoLines);
  EXPECT_EQ(ShownLines(), (std::vector<std::string>{"", "0", "x", "2", "3", "4"}));
  EXPECT_EQ(ItemsOfCell(opened), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
  ReleaseCell(opened);
  EXPECT_FALSE(ErrorPending());
}

// The value typed into case 2 is the variable's number there as soon as it is typed, with
// the line still open, and after the line is closed; the line itself keeps its stored text
// until its edit ends.
TEST_F(VariableWindowValues, TypedValuesReachTheVariablesDataWhileItsWindowIsOpen) {
  const CellId relation = NewRelation(4);
  const CellId variable = NewMember(relation, 4);
  OpenAt(variable, PixelRect{40, 10, 40 + 140, 10 + 150});
  EXPECT_EQ(DataOf(variable), (std::vector<double>{0, 1, 2, 3}));
  MarkFrontRelationCase(2);
  Key('4');
  Key('2');
  EnterWindowPort(variable);
  ASSERT_EQ(CurrentVariableRecord().editing, 1);
  EXPECT_EQ(DataOf(variable), (std::vector<double>{0, 1, 42, 3}));
  EnterWindowPort(variable);
  EXPECT_EQ(ShownLines(), (std::vector<std::string>{"0", "1", "2", "3"}));
  MarkFrontRelationCase(0);
  EnterWindowPort(variable);
  ASSERT_EQ(ShownLines(), (std::vector<std::string>{"0", "1", "42", "3"}));
  Key('7');
  EXPECT_EQ(DataOf(variable), (std::vector<double>{7, 1, 42, 3}));
  // Closing commits the lines as the variable's text.
  MarkFrontRelationCase(1);
  CloseObjectWindow(variable);
  VariableCells cells;
  ASSERT_TRUE(ReadVariableCells(variable, &cells));
  EXPECT_EQ(ItemsOfCell(cells.currentText), (std::vector<std::string>{"7", "1", "42", "3"}));
  EXPECT_EQ(DataOf(variable), (std::vector<double>{7, 1, 42, 3}));
}

void Deliver(CellId variable, const std::vector<double>& numbers) {
  OwnedValue value(fixtures::NumbersOf(numbers));
  const DeliveredValueRecord delivered{value.id(), -1};
  CallbackScope<DeliveredValueRecord> scope(CallbackRecordKind::DeliveredValue, &delivered);
  RunInObjectWindow(variable, DeliverVariableValue);
}

// A value delivered to an action variable whose window is open replaces the lines it shows:
// they were the old values, not the new ones.
TEST_F(VariableWindowValues, AValueDeliveredToAnOpenActionVariableReplacesItsLines) {
  CellId action = kNoCell;
  ASSERT_TRUE(NewObjectCell(&action));
  ASSERT_TRUE(CreateVariableWindow(action, 36));
  Deliver(action, {4, 5});
  OpenAt(action, PixelRect{40, 10, 40 + 140, 10 + 150});
  EXPECT_EQ(ShownLines(), (std::vector<std::string>{"4", "5"}));
  Deliver(action, {7, 8, 9});
  EnterWindowPort(action);
  EXPECT_EQ(ShownLines(), (std::vector<std::string>{"7", "8", "9"}));
  VariableCells cells;
  ASSERT_TRUE(ReadVariableCells(action, &cells));
  EXPECT_EQ(ItemsOfCell(cells.currentText), (std::vector<std::string>{"7", "8", "9"}));
  EXPECT_FALSE(ErrorPending());
}

// x over 40 cases (numbers whose text is long, short, negative, huge and missing), a slider
// s and d = x * s with its numbers view open and scrolled: a step of the slider shows d's
// numbers without making their text. The rows drawn so equal those drawn from the whole
// text, which a save then stores as the view's text, equal to d's own text; closing keeps
// it, and the view reopens with the same lines.
class NumbersView : public VariableWindowValues {
 protected:
  void MakeView() {
    const CellId relation = NewRelation(kCases);
    std::vector<double> numbers(kCases);
    for (int32_t i = 0; i < kCases; ++i) numbers[static_cast<size_t>(i)] = i / 3.0 - 4.5;
    numbers[20] = 1e20;
    numbers[21] = MissingValue;
    numbers[22] = -0.0;
    numbers[23] = 123456789.125;
    BlockId block = kNoBlock;
    const auto bytes = static_cast<int32_t>(numbers.size() * sizeof(double));
    ASSERT_TRUE(NewBlockOfBytes(bytes, &block));
    ASSERT_TRUE(WriteBlockBytes(std::span(reinterpret_cast<const uint8_t*>(numbers.data()),
                                          static_cast<size_t>(bytes)),
                                block, 0, bytes));
    ASSERT_TRUE(MakeVariableFromVector(relation, block, fixtures::Counted("x"), &x_));
    ASSERT_TRUE(MakeSlider(fixtures::Counted("s"), &slider_));
    CellId times = kNoCell;
    ASSERT_TRUE(NewFunctionCallCell(kTimesFunction, &times));
    ASSERT_TRUE(LinkReference(times, x_, kFirstArgumentKey));
    ASSERT_TRUE(LinkReference(times, slider_, kSecondArgumentKey));
    ASSERT_TRUE(MakeDerivedVariable(times, fixtures::Counted("d"), &derived_));
    ASSERT_TRUE(GetCompanionVariable(derived_, &view_));
    SetAutomaticUpdate(view_, 1);
    OpenAt(view_, PixelRect{40, 10, 40 + 140, 10 + 150});
    ScrollVariableWindowsTo(15);
    ASSERT_TRUE(RunUpdatePassesForTest());
  }

  void Step(double value) {
    EnterWindowPort(slider_);
    bool clamped = false;
    bool changed = false;
    SetSliderValue(value, &clamped, &changed);
    ASSERT_TRUE(changed);
    RunDeferredRefresh();
    ASSERT_TRUE(RunUpdatePassesForTest());
    EnterWindowPort(view_);
  }

  std::vector<std::string> TextOfDerived() const {
    OwnedValue text;
    EXPECT_TRUE(TextOfObject(derived_, text.out()));
    return ItemsOfCell(text.id());
  }

  static constexpr int32_t kCases = 40;
  CellId x_ = kNoCell;
  CellId slider_ = kNoCell;
  CellId derived_ = kNoCell;
  CellId view_ = kNoCell;
};

TEST_F(NumbersView, DrawsAndStoresWhatTheWholeTextGives) {
  MakeView();
  for (const double value : {1.5, -0.25}) {
    Step(value);
    VariableCells cells;
    ASSERT_TRUE(ReadVariableCells(view_, &cells));
    // The step made no text: what the rows show was made line by line.
    ASSERT_EQ(cells.currentText, kNoCell);
    ASSERT_EQ(LineCountOf(kShownLines), kCases);
    ASSERT_EQ(CurrentVariableRecord().firstVisible, 15);
    const std::vector<uint32_t> shown = PixelsOf(RowsInMainWindow());
    StoredStateNeededHook().Tell();
    EnterWindowPort(view_);
    ASSERT_TRUE(ReadVariableCells(view_, &cells));
    ASSERT_NE(cells.currentText, kNoCell);
    const std::vector<std::string> stored = ItemsOfCell(cells.currentText);
    EXPECT_EQ(stored, TextOfDerived()) << value;
    EXPECT_EQ(stored[27], value == 1.5 ? "6.75" : "-1.125");  // (27 / 3 - 4.5) x s
    int32_t cached = kNoCell;
    EXPECT_TRUE(GetProperty(view_, kCachedTextKey, &cached));
    EXPECT_EQ(cached, cells.currentText);
    EXPECT_EQ(ShownLines(), stored);
    EXPECT_EQ(FreshRows(), shown) << value;
  }
  Step(2);
  CloseObjectWindow(view_);
  VariableCells cells;
  ASSERT_TRUE(ReadVariableCells(view_, &cells));
  const std::vector<std::string> closed = ItemsOfCell(cells.currentText);
  EXPECT_EQ(closed, TextOfDerived());
  OpenAt(view_, PixelRect{40, 10, 40 + 140, 10 + 150});
  EXPECT_EQ(ShownLines(), closed);
  EXPECT_FALSE(ErrorPending());
}

// A save with the view showing numbers stores the text of those numbers as the view's text.
TEST_F(NumbersView, ASaveStoresTheTextOfTheNumbersShown) {
  ScratchFolderForTest folder;
  MakeView();
  Step(1.5);
  VariableCells cells;
  ASSERT_TRUE(ReadVariableCells(view_, &cells));
  ASSERT_EQ(cells.currentText, kNoCell);
  const std::vector<std::string> expected = TextOfDerived();
  ASSERT_EQ(expected.size(), static_cast<size_t>(kCases));
  ASSERT_TRUE(SaveAsAndReopenForTest(folder.PathOf("view.kvl")));
  ASSERT_TRUE(ReadVariableCells(view_, &cells));
  EXPECT_EQ(ItemsOfCell(cells.currentText), expected);
  EXPECT_FALSE(ErrorPending());
}

// d's numbers shown before a step, and whether they were still held when d was asked for
// its data.
CellId numbersBefore = kNoCell;
bool askedForData = false;
bool heldWhenAsked = false;

void AnswerNotingTheNumbersBefore() {
  if (CurrentRequestMode() == RequestMode::Data) {
    askedForData = true;
    heldWhenAsked = heldWhenAsked || IsLiveCell(numbersBefore);
  }
  AnswerFormulaWindowRequest();
}

// The view lets go of the numbers it shows before d computes the next, so that a step over
// many cases never holds (nor goes through the memory of) both; the view then shows the next.
TEST_F(NumbersView, AStepLetsGoOfTheNumbersShownBeforeTheNextAreComputed) {
  MakeView();
  Step(1.5);
  {
    OwnedValue data;
    ASSERT_TRUE(GetObjectData(derived_, data.out()));
    numbersBefore = data.id();
  }
  askedForData = false;
  heldWhenAsked = false;
  {
    const SwappedRow row(ObjectRequestByKind(), kDerivedFormulaKind,
                         KindRoutine{AnswerNotingTheNumbersBefore});
    Step(-0.25);
  }
  EXPECT_TRUE(askedForData);
  EXPECT_FALSE(heldWhenAsked);
  ASSERT_EQ(LineCountOf(kShownLines), kCases);
  CountedString line;
  ASSERT_TRUE(LineText(27, &line));
  EXPECT_EQ(fixtures::TextOf(line), "-1.125");  // (27 / 3 - 4.5) x -0.25
  EXPECT_FALSE(ErrorPending());
}

// d fails, and memory runs out so that the failure's text cannot be made either.
void AnswerFailingWithNoMemoryLeft() {
  if (CurrentRequestMode() == RequestMode::Data) {
    FailAllocationsAfter(0);
    return;
  }
  AnswerFormulaWindowRequest();
}

// With the numbers let go and neither the next nor the failure's text to show, the view is
// left empty and whole: it closes without an error.
TEST_F(NumbersView, AStepThatCanShowNothingLeavesTheViewEmptyAndWhole) {
  MakeView();
  Step(1.5);
  {
    const SwappedRow row(ObjectRequestByKind(), kDerivedFormulaKind,
                         KindRoutine{AnswerFailingWithNoMemoryLeft});
    Step(-0.25);
    ClearAllocationFailures();
  }
  EnterWindowPort(view_);
  EXPECT_EQ(LineCountOf(kShownLines), 0);
  ClearError();
  CloseObjectWindow(view_);
  EXPECT_FALSE(ErrorPending()) << GetErrorState().errorCode;
}

// A value typed into x's open window is d's value at once, the line still open; the view of
// d waits while the typing holds the refresh, and shows it when the line closes.
TEST_F(NumbersView, AValueTypedIntoAnOpenWindowReachesTheDerivedVariable) {
  MakeView();
  Step(2);
  OpenAt(x_, PixelRect{40, 200, 40 + 140, 200 + 150});
  MarkFrontRelationCase(27);
  Key('1');
  Key('0');
  EnterWindowPort(x_);
  ASSERT_EQ(CurrentVariableRecord().editing, 1);
  const std::vector<double> d = DataOf(derived_);
  ASSERT_EQ(d.size(), static_cast<size_t>(kCases));
  EXPECT_EQ(d[27], 20);  // 10 x 2
  EXPECT_EQ(d[26], (26 / 3.0 - 4.5) * 2);
  MarkFrontRelationCase(0);
  RunDeferredRefresh();
  EnterWindowPort(view_);
  CountedString line;
  ASSERT_TRUE(LineText(27, &line));
  EXPECT_EQ(fixtures::TextOf(line), "20");
  EXPECT_FALSE(ErrorPending());
}

}  // namespace
}  // namespace korvel
