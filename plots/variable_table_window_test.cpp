// Variable tables: the layout of their columns and rows, the selector's rows, scrolling by
// rows and whole columns, colours and selection as the plots show them, the picture of the
// whole table, and stored tables that a file damaged. Expected geometry comes from the
// table's rules worked by hand over the font's 9-pixel ascent, 2-pixel descent and 13-pixel
// line: with the content at the window's origin the header's baseline is at 0 + 9 + 5 = 14,
// the first row's top at 14 + 2 + 8 = 24 and its baseline at 24 + 9 = 33; a column starts 4
// pixels in and the next one its width plus 20 pixels further on.

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "desktop/deferred_refresh.h"
#include "desktop/drop_hilite.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_selection.h"
#include "desktop/variable_relations.h"
#include "desktop/variable_tables/variable_table_state.h"
#include "foundation/error_state.h"
#include "os/headless/headless.h"
#include "platform/colour_positions.h"
#include "platform/colours.h"
#include "platform/frame_buffer.h"
#include "platform/pictures.h"
#include "platform/scroll_bars.h"
#include "platform/text_drawing.h"
#include "platform/text_styles.h"
#include "platform/window_invalidation.h"
#include "platform/window_port.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/shell_state.h"
#include "platform/window_operations.h"
#include "plots/case_marks.h"
#include "plots/variable_popup_items.h"
#include "plots/variable_table_window.h"
#include "store/block_views.h"
#include "store/case_flags.h"
#include "store/case_state_blocks.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/id_lists.h"
#include "store/object_types.h"
#include "store/object_values.h"
#include "store/owned_value.h"
#include "store/relation_case_records.h"
#include "store/text_vectors.h"
#include "testing/counted_text.h"
#include "testing/object_store.h"
#include "testing/test_support.h"
#include "testing/update_passes_for_test.h"
#include "testing/variable_windows_for_test.h"

namespace korvel {
namespace {

int16_t S(int32_t value) { return static_cast<int16_t>(value); }

// Black in the colour table, as the surface shows it.
constexpr uint32_t kBlackRgb = 0x000000;

// The table's window: 300 x 200 local, so its content is {0, 0, 186, 286}.
const PixelRect kTableRect{40, 20, 40 + 200, 20 + 300};

class VariableTables : public VariableWindowTest {
 protected:
  CellId Variable(CellId relation, const std::string& name, const std::vector<std::string>& items) {
    std::vector<uint8_t> characters;
    std::vector<int32_t> ends;
    for (const std::string& item : items) {
      characters.insert(characters.end(), item.begin(), item.end());
      ends.push_back(static_cast<int32_t>(characters.size()));
    }
    TextVector text;
    EXPECT_TRUE(NewTextVectorFromParts(characters, ends, &text));
    CellId variable = kNoCell;
    EXPECT_TRUE(MakeVariableFromText(relation, text, fixtures::Counted(name), &variable));
    return variable;
  }

  CellId Table(const std::vector<CellId>& variables, CellId selector = kNoCell) {
    BlockId list = kNoBlock;
    EXPECT_TRUE(NewCellIdBlock(0, &list));
    for (CellId variable : variables) EXPECT_TRUE(AppendIdToBlock(list, variable));
    CellId table = kNoCell;
    EXPECT_TRUE(NewObjectWithList(kVariableTableTypeCode, list, selector, &table));
    PlaceAndQueueNewObject(table);
    return table;
  }

  CellId OpenTable(const std::vector<CellId>& variables, CellId selector = kNoCell,
                   const PixelRect& rect = kTableRect) {
    const CellId table = Table(variables, selector);
    OpenAt(table, rect);
    return table;
  }

  static VariableTableStateBlock Block() {
    VariableTableStateBlock block;
    EXPECT_TRUE(ReadCurrentVariableTable(&block));
    return block;
  }

  static int32_t Width(const std::string& text, int32_t style) {
    TextStatePair bold;
    SaveBoldState(&bold);
    ApplyTextStyle(style);
    const int32_t width = MeasurePascalText(fixtures::Counted(text));
    RestoreBoldState(bold);
    return width;
  }

  // The relation cell's state words changed as given, and the windows told.
  static void SetCaseWords(CellId relationObject, const std::vector<std::pair<int32_t, uint16_t>>& words) {
    OwnedValue relation;
    ASSERT_TRUE(GetCachedRelation(relationObject, relation.out()));
    BlockId states = kNoBlock;
    int32_t count = 0;
    ASSERT_TRUE(OpenCaseFlagsForChange(relation.id(), &states, &count));
    {
      LockedBlock locked(states, LockedBlock::Access::Write);
      ASSERT_TRUE(locked.ok());
      const std::span<uint16_t> w = ElementsOf<uint16_t>(locked.bytes());
      for (const auto& [index, word] : words) w[static_cast<size_t>(index)] = word;
    }
    NotifyCaseFlagChange(relation.id(), kSelectionFlags | kColourFlags, states, count);
  }

  // A main-window pixel at a point of the table's content.
  uint32_t PixelAt(CellId table, int32_t h, int32_t v) const {
    const PixelRect content = ContentOf(table);
    return os::SurfacePixel(os::Headless().ClientSurface(), content.left + h, content.top + v);
  }

  std::vector<uint32_t> Row(CellId table, int32_t v, int32_t left, int32_t right) const {
    std::vector<uint32_t> row;
    for (int32_t h = left; h < right; ++h) row.push_back(PixelAt(table, h, v));
    return row;
  }

  void Redraw(CellId table) {
    EnterWindowPort(table);
    InvalidateCurrentWindowContent();
    ASSERT_TRUE(RunUpdatePassesForTest());
    EnterWindowPort(table);
  }
};

TEST_F(VariableTables, ColumnsTakeTheirWidestValueOrTheirWiderNameAndRowsFollowTheHeader) {
  const CellId relation = NewRelation(3);
  const CellId x = Variable(relation, "x", {"1", "22", "333"});
  const CellId named = Variable(relation, "a_long_name", {"5", "6", "7"});
  OpenTable({x, named});
  const VariableTableStateBlock block = Block();
  EXPECT_EQ(block.head.status, 0);
  EXPECT_EQ(block.columnCount, 2);
  EXPECT_EQ(block.rowCount, 3);
  EXPECT_EQ(block.caseCount, 3);
  EXPECT_EQ(block.rowHeight, 13);
  EXPECT_EQ(block.headerBaseline, 14);
  EXPECT_EQ(block.firstRowTop, 24);
  EXPECT_EQ(block.firstRowBaseline, 33);
  EXPECT_EQ(block.content, (PixelRect{0, 0, 186, 286}));
  EXPECT_EQ(block.rowsPerPage, (186 - 24) / 13);
  const int32_t wx = std::max(Width("333", 1), Width("x", 0));
  const int32_t wn = std::max(Width("7", 1), Width("a_long_name", 0));
  EXPECT_EQ(wn, Width("a_long_name", 0));
  EXPECT_EQ(VariableTableColumnWidths(block), (std::vector<int16_t>{S(wx), S(wn)}));
  EXPECT_EQ(VariableTableColumnEdges(block), (std::vector<int32_t>{4, 4 + wx + 20}));
}

// The selector's unselected cases leave the rows; one that selects none leaves the header.
TEST_F(VariableTables, TheSelectorChoosesTheRows) {
  struct Case {
    std::vector<std::string> selector;
    std::vector<int32_t> rows;
  };
  const Case cases[] = {
      {{"1", "0", "1", "1"}, {0, 2, 3}},
      {{"0", "0", "0", "0"}, {}},
      {{"1", "?", "1", "0"}, {0, 2}},
  };
  for (const Case& c : cases) {
    const CellId relation = NewRelation(4);
    const CellId x = Variable(relation, "x", {"1", "2", "3", "4"});
    const CellId selector = Variable(relation, "s", c.selector);
    const CellId table = OpenTable({x}, selector);
    const VariableTableStateBlock block = Block();
    EXPECT_EQ(block.head.status, 0);
    ASSERT_EQ(block.rowCount, static_cast<int32_t>(c.rows.size()));
    std::vector<int32_t> rows(c.rows.size());
    if (!rows.empty()) {
      LockedBlock locked(block.rows, LockedBlock::Access::Read);
      ASSERT_TRUE(locked.ok());
      const std::span<int32_t> stored = ElementsOf<int32_t>(locked.bytes());
      std::copy_n(stored.begin(), rows.size(), rows.begin());
    }
    EXPECT_EQ(rows, c.rows);
    const ScrollBarRecord* vertical = ScrollBarOf(true);
    ASSERT_NE(vertical, nullptr);
    EXPECT_EQ(vertical->maximum, 0);
    CloseWindowsWhere([](CellId) { return true; }, CloseWalkFlags{false, true});
    EXPECT_FALSE(ObjectHasWindow(table));
  }
}

TEST_F(VariableTables, ScrollingRightByOneColumnShiftsEveryColumnByItsWidthAndTheGap) {
  const CellId relation = NewRelation(5);
  std::vector<CellId> variables;
  for (const char* name : {"first", "second", "third", "fourth"}) {
    variables.push_back(Variable(relation, name, {"10", "20", "30", "40", "50"}));
  }
  const CellId table = OpenTable(variables);
  const int32_t shift = VariableTableColumnWidths(Block())[0] + 20;
  std::vector<std::vector<uint32_t>> before;
  for (int32_t v = 0; v < 186; ++v) before.push_back(Row(table, v, 0, 286));
  StepScrollVariableTable(true, false);
  EXPECT_EQ(Block().firstColumn, 1);
  EXPECT_EQ(Block().horizontalOffset, shift);
  Redraw(table);
  for (int32_t v = 0; v < 186; ++v) {
    const std::vector<uint32_t> after = Row(table, v, 0, 286 - shift);
    const std::vector<uint32_t> moved(before[static_cast<size_t>(v)].begin() + shift,
                                      before[static_cast<size_t>(v)].end());
    ASSERT_EQ(after, moved) << "row " << v;
  }
}

// Case 0 coloured 3, case 1 selected: with colours its cell is coloured, without them it is
// the background; the selected case is filled with the foreground either way.
TEST_F(VariableTables, ColoursShowOnlyWhileUsedAndSelectedCasesDrawInverted) {
  const CellId relation = NewRelation(3);
  const CellId x = Variable(relation, "x", {"1", "2", "3"});
  const CellId table = OpenTable({x});
  SetCaseWords(relation, {{0, uint16_t{0x0003}}, {1, uint16_t{0x013F}}});
  const uint32_t background = PixelAt(table, 200, 100);
  // The gap right of the value, inside each row's cell.
  const int32_t h = 4 + VariableTableColumnWidths(Block())[0] + 10;
  const int32_t row0 = 24 + 2;
  const int32_t row1 = 24 + 13 + 2;
  Redraw(table);
  EXPECT_EQ(PixelAt(table, h, row0), background);  // colours off at first
  EXPECT_EQ(PixelAt(table, h, row1), kBlackRgb);
  ToggleVariableTableColours();
  Redraw(table);
  EXPECT_EQ(Block().useColours, 1);
  EXPECT_EQ(PixelAt(table, h, row0), ColourTableRgb(ColourTablePosition(3)));
  EXPECT_EQ(PixelAt(table, h, row1), kBlackRgb);
  ToggleVariableTableColours();
  Redraw(table);
  EXPECT_EQ(PixelAt(table, h, row0), background);
  EXPECT_EQ(PixelAt(table, h, row1), kBlackRgb);
}

TEST_F(VariableTables, CasesSelectedInAVariableWindowShowSelectedInTheTable) {
  const CellId relation = NewRelation(6);
  const CellId x = Variable(relation, "x", {"1", "2", "3", "4", "5", "6"});
  const CellId table = OpenTable({x});
  OpenAt(x, PixelRect{40, 360, 40 + 140, 360 + 160});
  // Line 2 of the variable window: rows 3 pixels down, 13 apart.
  Press(40, 3 + 13 * 2 + 5);
  EXPECT_EQ(SelectedCases(relation), (std::vector<int32_t>{2}));
  ASSERT_TRUE(RunUpdatePassesForTest());
  EnterWindowPort(table);
  const VariableTableStateBlock block = Block();
  LockedBlock words(block.caseWords, LockedBlock::Access::Read);
  ASSERT_TRUE(words.ok());
  const std::span<uint16_t> w = ElementsOf<uint16_t>(words.bytes());
  for (int32_t i = 0; i < 6; ++i) {
    EXPECT_EQ((w[static_cast<size_t>(i)] & kCaseSelectedBit) != 0, i == 2) << i;
  }
  const int32_t h = 4 + VariableTableColumnWidths(block)[0] + 10;
  EXPECT_EQ(PixelAt(table, h, 24 + 13 * 2 + 2), kBlackRgb);
  EXPECT_NE(PixelAt(table, h, 24 + 13 * 1 + 2), kBlackRgb);
}

// 300 columns over 100 pixels wide run past 16 bits of edges: the stored edges saturate, the
// drawn ones and the offset do not, and the last column is reached.
TEST_F(VariableTables, TheLastOfThreeHundredWideColumnsIsReachedByScrolling) {
  const CellId relation = NewRelation(2);
  std::vector<CellId> variables;
  for (int32_t i = 0; i < 300; ++i) {
    variables.push_back(Variable(relation, "a_column_named_" + std::to_string(1000 + i), {"1", "2"}));
  }
  const CellId table = OpenTable(variables);
  const std::vector<int16_t> widths = VariableTableColumnWidths(Block());
  ASSERT_EQ(widths.size(), 300u);
  EXPECT_GT(widths[0], 100);
  int64_t expected = 0;
  for (size_t i = 0; i < 299; ++i) expected += widths[i] + 20;
  EXPECT_GT(expected, 32767);
  for (int32_t i = 0; i < 310; ++i) StepScrollVariableTable(true, false);
  const VariableTableStateBlock block = Block();
  EXPECT_EQ(block.firstColumn, 299);
  EXPECT_EQ(block.horizontalOffset, expected);
  EXPECT_EQ(ScrollBarOf(false)->value, 299);
  {
    LockedBlock edges(block.edges, LockedBlock::Access::Read);
    ASSERT_TRUE(edges.ok());
    EXPECT_EQ(ElementsOf<int16_t>(edges.bytes())[299], 32767);
  }
  // The last name is drawn from 4 pixels in: the header shows ink there.
  Redraw(table);
  const std::vector<uint32_t> header = Row(table, 12, 4, 4 + widths[299]);
  EXPECT_NE(std::count(header.begin(), header.end(), kBlackRgb), 0);
}

TEST_F(VariableTables, AWindowShorterThanItsHeaderPagesForwardARow) {
  const CellId relation = NewRelation(30);
  std::vector<std::string> items;
  for (int32_t i = 0; i < 30; ++i) items.push_back(std::to_string(i));
  const CellId x = Variable(relation, "x", items);
  OpenTable({x});
  // Local heights 30 and 16: the content ends 8 and 22 pixels above the first row's top,
  // 0 and -1 rows per page by the bare quotient.
  for (int16_t height : {int16_t{30}, int16_t{16}}) {
    ScrollVariableTableTo(3, 0);
    VariableTableResized(PixelRect{0, 0, height, 300});
    EXPECT_EQ(Block().rowsPerPage, 1) << height;
    StepVariableTable(true, true, true);
    EXPECT_EQ(Block().firstRow, 4) << height;
    StepVariableTable(true, false, true);
    EXPECT_EQ(Block().firstRow, 3) << height;
  }
}

// Counts a file gave that disagree with their blocks: the table is not drawn from them but
// reset, and recomputed when the window's update runs.
TEST_F(VariableTables, ADamagedStoredTableIsResetAndRecomputed) {
  using Damage = void (*)(VariableTableStateBlock*);
  const Damage damages[] = {
      [](VariableTableStateBlock* b) { b->columnCount += 1; },
      [](VariableTableStateBlock* b) { b->rowCount += 5; },
      [](VariableTableStateBlock* b) { b->caseCount += 1; },
      [](VariableTableStateBlock* b) { b->rowHeight = 0; },
      [](VariableTableStateBlock* b) { b->widths = kNoBlock; },
      [](VariableTableStateBlock* b) { b->columnCount = 100000; },
  };
  const CellId relation = NewRelation(4);
  const CellId x = Variable(relation, "x", {"1", "2", "3", "4"});
  const CellId y = Variable(relation, "y", {"5", "6", "7", "8"});
  const CellId table = OpenTable({x, y});
  for (Damage damage : damages) {
    EnterWindowPort(table);
    VariableTableStateBlock block = Block();
    ASSERT_EQ(block.head.status, 0);
    damage(&block);
    WriteCurrentVariableTable(block);
    DrawVariableTable();
    EXPECT_EQ(Block().head.status, -1);
    EXPECT_EQ(Block().head.updateState, 2);
    // The refresh the update asked for computes it.
    RunDeferredRefresh();
    ASSERT_TRUE(RunUpdatePassesForTest());
    EnterWindowPort(table);
    EXPECT_EQ(Block().head.status, 0);
    EXPECT_EQ(Block().columnCount, 2);
    EXPECT_EQ(Block().rowCount, 4);
  }
  ClearError();
}

// A row naming a case past the per-case words is left out, not read.
TEST_F(VariableTables, ARowPastTheCasesIsNotDrawn) {
  const CellId relation = NewRelation(3);
  const CellId x = Variable(relation, "x", {"1", "2", "3"});
  const CellId table = OpenTable({x});
  const VariableTableStateBlock block = Block();
  {
    LockedBlock rows(block.rows, LockedBlock::Access::Write);
    ASSERT_TRUE(rows.ok());
    ElementsOf<int32_t>(rows.bytes())[1] = 1 << 30;
  }
  Redraw(table);
  std::vector<uint32_t> second = Row(table, 24 + 13 + 5, 0, 40);
  EXPECT_EQ(std::count(second.begin(), second.end(), kBlackRgb), 0);
}

// The picture holds every column and row from the first, header included, however the
// window is scrolled.
TEST_F(VariableTables, ThePictureShowsTheWholeTableWhileScrolled) {
  const CellId relation = NewRelation(40);
  std::vector<std::string> items;
  for (int32_t i = 0; i < 40; ++i) items.push_back(std::to_string(i));
  const CellId x = Variable(relation, "x", items);
  const CellId y = Variable(relation, "y", items);
  OpenTable({x, y});
  ScrollVariableTableTo(5, 1);
  const VariableTableStateBlock block = Block();
  EXPECT_EQ(block.firstRow, 5);
  EXPECT_EQ(block.firstColumn, 1);
  MemHandle handle = kNoMemHandle;
  ASSERT_TRUE(VariableTableToPicture(&handle));
  BlockId picture = kNoBlock;
  ASSERT_TRUE(AdoptHandleAsBlock(handle, &picture));
  PixelRect frame;
  ASSERT_TRUE(GetPictureBounds(picture, &frame));
  const std::vector<int16_t> widths = VariableTableColumnWidths(block);
  const int32_t lastEdge = 4 + widths[0] + 20;
  EXPECT_EQ(frame.right - frame.left, lastEdge + widths[1] + 10);
  EXPECT_EQ(frame.bottom - frame.top, 40 * 13 + 33);
  IndexedBitmap bitmap;
  ASSERT_TRUE(PictureToBitmap(picture, &bitmap));
  const std::vector<uint32_t> rgb = IndexedBitmapRgb(bitmap);
  // Row 0's "0" and the header's "x" lie in the first column, from 4 pixels in.
  auto inked = [&](int32_t top, int32_t bottom) {
    int32_t ink = 0;
    for (int32_t v = top; v < bottom; ++v) {
      for (int32_t h = 4; h < 4 + widths[0]; ++h) {
        ink += rgb[static_cast<size_t>(v * bitmap.width + h)] == kBlackRgb ? 1 : 0;
      }
    }
    return ink;
  };
  EXPECT_GT(inked(14 - 9, 14), 0);
  EXPECT_GT(inked(33 - 9, 33), 0);
  FreeBlock(picture);
  EXPECT_EQ(Block().firstRow, 5);
}

// Variables dropped on the table become its last columns; its inputs changing resets it and
// asks for its update.
TEST_F(VariableTables, ADropAddsColumnsAndChangedDataAsksForAnUpdate) {
  const CellId relation = NewRelation(3);
  const CellId x = Variable(relation, "x", {"1", "2", "3"});
  const CellId y = Variable(relation, "y", {"4", "5", "6"});
  const CellId table = OpenTable({x});
  SelectIconAsY(y);
  EnterWindowPort(table);
  SetClickPhase(kDropPhase);
  ClickVariableTableContent();
  SetClickPhase(kMouseDownPhase);
  EXPECT_TRUE(WasDropTaken());
  EXPECT_EQ(IdsInProperty(table, kFirstListKey), (std::vector<int32_t>{x, y}));
  RunDeferredRefresh();
  ASSERT_TRUE(RunUpdatePassesForTest());
  EnterWindowPort(table);
  EXPECT_EQ(Block().columnCount, 2);
  EXPECT_EQ(Block().head.updateState, 0);
  VariableTableDataChanged();
  EXPECT_EQ(Block().head.status, -1);
  EXPECT_EQ(Block().columnCount, -1);
  EXPECT_EQ(Block().head.updateState, 2);
  RunDeferredRefresh();
  ASSERT_TRUE(RunUpdatePassesForTest());
  EnterWindowPort(table);
  EXPECT_EQ(Block().head.status, 0);
  EXPECT_EQ(Block().columnCount, 2);
}

// The popup of the current table's frame with the item answered (0: none); its items.
std::vector<std::string> FramePopup(int item) {
  os::Headless().ScriptPopupAnswer({item});
  const size_t before = os::Headless().PopupLog().size();
  SetClickPhase(kMouseDownPhase);
  FrameClickCurrentWindow();
  std::vector<std::string> texts;
  if (os::Headless().PopupLog().size() == before) return texts;
  for (const os::MenuItem& entry : os::Headless().PopupLog().back().popup.menus.front().items) {
    texts.push_back(entry.text);
  }
  return texts;
}

TEST_F(VariableTables, TheCornerPopupEndsWithTheColoursChoiceWhichFlipsThem) {
  const CellId relation = NewRelation(3);
  const CellId x = Variable(relation, "x", {"1", "2", "3"});
  const CellId table = OpenTable({x});
  std::vector<std::string> items = FramePopup(0);
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items.back(), "Use Colors");
  EXPECT_EQ(items.front(), "Turn On Automatic Update");
  EnterWindowPort(table);
  items = FramePopup(static_cast<int>(items.size()));
  EnterWindowPort(table);
  EXPECT_EQ(Block().useColours, 1);
  items = FramePopup(0);
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items.back(), "Don't Use Colors");
}

// A press on the second column's name: its variable's items, and Remove Variable takes the
// column away.
TEST_F(VariableTables, AColumnNamesPopupLocatesOrRemovesItsVariable) {
  const CellId relation = NewRelation(3);
  const CellId x = Variable(relation, "x", {"1", "2", "3"});
  const CellId y = Variable(relation, "y", {"4", "5", "6"});
  const CellId table = OpenTable({x, y});
  const int32_t second = VariableTableColumnEdges(Block())[1];
  os::Headless().ScriptPopupAnswer({0});
  const size_t before = os::Headless().PopupLog().size();
  Press(second + 2, 10);
  ASSERT_EQ(os::Headless().PopupLog().size(), before + 1);
  std::vector<std::string> items;
  for (const os::MenuItem& entry : os::Headless().PopupLog().back().popup.menus.front().items) {
    items.push_back(entry.text);
  }
  EXPECT_EQ(items, (std::vector<std::string>{"Select y", "Locate y", "Remove Variable"}));
  EnterWindowPort(table);
  os::Headless().ScriptPopupAnswer({3});
  Press(second + 2, 10);
  EXPECT_EQ(IdsInProperty(table, kFirstListKey), (std::vector<int32_t>{x}));
  RunDeferredRefresh();
  ASSERT_TRUE(RunUpdatePassesForTest());
  EnterWindowPort(table);
  EXPECT_EQ(Block().columnCount, 1);
}

TEST(VariablePopups, TheSelectLabelNamesTheRoleTheModifiersGive) {
  struct Case {
    bool shift;
    bool control;
    const char* label;
  };
  const Case cases[] = {
      {false, false, "Select height"},
      {false, true, "Select height as Y"},
      {true, false, "Select height as X"},
      {true, true, "UnSelect height"},
  };
  for (const Case& c : cases) {
    MutableEventModifiers().xModifier = c.shift;
    MutableEventModifiers().yModifier = c.control;
    CountedString label;
    BuildSelectAsLabel(fixtures::Counted("height"), &label);
    EXPECT_EQ(fixtures::TextOf(label), c.label);
  }
  MutableEventModifiers() = EventModifiers{};
}

TEST(CaseMarks, BitsTwelveToFifteenFollowTheMask) {
  ASSERT_TRUE(NewTestObjectStore());
  BlockId words = kNoBlock;
  BlockId bytes = kNoBlock;
  ASSERT_TRUE(NewBlock(8, &words));
  ASSERT_TRUE(NewBlock(4, &bytes));
  {
    LockedBlock w(words, LockedBlock::Access::Write);
    LockedBlock b(bytes, LockedBlock::Access::Write);
    const std::vector<uint16_t> in = {0x0000, 0xF1FF, 0x7123, 0x8FFF};
    std::memcpy(w.bytes().data(), in.data(), 8);
    const std::vector<uint8_t> mask = {1, 0, 2, 0};
    std::memcpy(b.bytes().data(), mask.data(), 4);
  }
  ASSERT_TRUE(MarkCasesFromBytes(words, bytes, 4));
  {
    LockedBlock w(words, LockedBlock::Access::Read);
    const std::span<uint16_t> out = ElementsOf<uint16_t>(w.bytes());
    EXPECT_EQ(std::vector<uint16_t>(out.begin(), out.end()),
              (std::vector<uint16_t>{0x8000, 0x01FF, 0x8123, 0x0FFF}));
  }
  // Blocks shorter than the count change nothing.
  EXPECT_FALSE(MarkCasesFromBytes(words, bytes, 5));
  FreeBlock(words);
  FreeBlock(bytes);
  FreeTestObjectStore();
}

}  // namespace
}  // namespace korvel
