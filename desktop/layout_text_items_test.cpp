// The text items of an open layout: typing starts a field that becomes a selected text item,
// an item opened again and emptied goes with its links renumbered, the field grows with its
// lines, a text too long for the engine opens no field, the field's edit commands and Undo,
// the justifications of the rendered picture, a handle drag that wraps the text again, and
// closing the field when its blocks cannot be made: the layout as it was, the field open.

#include "desktop/layout_text_items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "desktop/layout_clicks.h"
#include "desktop/layout_edit_commands.h"
#include "desktop/layout_geometry.h"
#include "desktop/layout_picture_items.h"
#include "desktop/layout_view.h"
#include "desktop/layout_windows.h"
#include "desktop/text_edit_state.h"
#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "foundation/shared_helpers.h"
#include "os/headless/headless.h"
#include "platform/frame_buffer.h"
#include "platform/kind_switchboard.h"
#include "platform/pictures.h"
#include "platform/scrap.h"
#include "platform/shell_state.h"
#include "platform/text_drawing.h"
#include "platform/text_editing.h"
#include "platform/text_keys.h"
#include "platform/text_records.h"
#include "platform/window_operations.h"
#include "platform/window_port.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/current_window.h"
#include "store/object_events.h"
#include "store/object_types.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "testing/counted_text.h"
#include "testing/document_for_test.h"
#include "testing/object_store.h"
#include "testing/scratch_folder.h"
#include "testing/variable_windows_for_test.h"

namespace korvel {
namespace {

constexpr uint8_t kReturn = 13;
constexpr PixelRect kWindow{40, 10, 340, 410};

BlockId BlockOf(const std::string& text) {
  BlockId block = kNoBlock;
  EXPECT_TRUE(NewBlockFromBytes(std::span(reinterpret_cast<const uint8_t*>(text.data()),
                                          text.size()),
                                static_cast<int32_t>(text.size()), &block));
  return block;
}

class LayoutTextItems : public VariableWindowTest {
 protected:
  void SetUp() override {
    VariableWindowTest::SetUp();
    ASSERT_TRUE(NewObjectOfType(kLayoutTypeCode, &layout_));
    OpenAt(layout_, kWindow);
  }

  LayoutState State() {
    EnterWindowPort(layout_);
    LayoutState state;
    EXPECT_TRUE(ReadCurrentLayout(&state));
    return state;
  }
  LayoutItem Item(int32_t index) {
    LayoutItem item;
    EXPECT_TRUE(ReadLayoutItem(State(), index, &item)) << index;
    return item;
  }
  LayoutTextRecord Record(int32_t index) {
    LayoutTextRecord record;
    EXPECT_TRUE(ReadTextRecord(Item(index), &record)) << index;
    return record;
  }
  // Every byte of the item array and of each item's record.
  std::vector<std::string> Contents() {
    const LayoutState state = State();
    std::vector<std::string> contents{BlockTextForTest(state.items)};
    for (int32_t i = 0; i < state.itemCount; ++i) {
      const LayoutItem item = Item(i);
      contents.push_back(BlockTextForTest(item.data));
      LayoutTextRecord record;
      if (ReadTextRecord(item, &record)) {
        contents.push_back(BlockTextForTest(record.text));
        contents.push_back(BlockTextForTest(record.picture));
      }
    }
    return contents;
  }
  static std::string Text() {
    const std::span<const uint8_t> bytes = FrontTextBytes();
    return {bytes.begin(), bytes.end()};
  }
  void Key(uint8_t key) {
    EnterWindowPort(layout_);
    MutableEventModifiers().keyCharacter = key;
    LayoutKeyPressed();
  }
  void Type(const std::string& text) {
    for (char c : text) Key(static_cast<uint8_t>(c));
  }
  void End() {
    EnterWindowPort(layout_);
    ASSERT_TRUE(EndLayoutTextEditing());
  }
  // A text item of the words typed into a new field, at the new field's place.
  void AddTypedItem(const std::string& words) {
    Type(words);
    End();
  }
  // The item opened for editing, as a double click opens it.
  void Open(int32_t index) {
    EnterWindowPort(layout_);
    LayoutState state = State();
    ASSERT_TRUE(OpenItemText(state, index));
    state.editedItem = index;
    WriteCurrentLayout(state);
  }
  void Command(int16_t item) {
    EnterWindowPort(layout_);
    LayoutEditCommand(item);
  }

  CellId layout_ = kNoCell;
};

TEST_F(LayoutTextItems, TypingStartsAFieldThatBecomesASelectedTextItemWhereItStood) {
  Type("Hi");
  ASSERT_TRUE(HasFrontTextRecord());
  EXPECT_EQ(Text(), "Hi");
  EXPECT_EQ(GetEditState(), kLayoutEditState);
  EXPECT_EQ(GetTextEditState().editWindow, layout_);
  const LayoutState state = State();
  EXPECT_EQ(state.editedItem, -1);
  EXPECT_EQ(state.itemCount, 0);
  // 28 below and 12 right of the content's top-left, one line and 8 tall, 16 short of the
  // content's right.
  PixelRect field;
  GetFrontTextVisibleRect(&field);
  const PixelRect& c = state.content;
  EXPECT_EQ(field, (PixelRect{static_cast<int16_t>(c.top + 28), static_cast<int16_t>(c.left + 12),
                              static_cast<int16_t>(c.top + 28 + GetTextLineHeight() + 8),
                              static_cast<int16_t>(c.right - 16)}));
  const int32_t height = FrontTextHeight();

  End();
  EXPECT_FALSE(HasFrontTextRecord());
  ASSERT_EQ(State().itemCount, 1);
  const LayoutItem item = Item(0);
  EXPECT_EQ(item.kind, kTextItem);
  EXPECT_EQ(item.left, field.left);
  EXPECT_EQ(item.top, field.top);
  EXPECT_EQ(item.width, field.right - field.left);
  EXPECT_EQ(item.height, height);
  EXPECT_EQ(item.selected, 1);
  const LayoutTextRecord record = Record(0);
  EXPECT_EQ(BlockTextForTest(record.text), "Hi");
  EXPECT_EQ(record.reserved, -1);
  EXPECT_EQ(record.link, -1);
  EXPECT_EQ(record.justification, 0);
  PixelRect bounds;
  ASSERT_TRUE(GetPictureBounds(record.picture, &bounds));
  EXPECT_EQ(bounds.right - bounds.left, item.width);
  EXPECT_EQ(bounds.bottom - bounds.top, item.height);

  // A scrolled view places the next one on the canvas below the scroll.
  EnterWindowPort(layout_);
  ScrollLayoutTo(30, 40);
  AddTypedItem("x");
  EXPECT_EQ(Item(1).left, 30 + field.left);
  EXPECT_EQ(Item(1).top, 40 + field.top);
  // Keys other than printable ones, a return and the editing keys type nothing.
  Key(27);
  EXPECT_EQ(Text(), "");
  End();
  EXPECT_EQ(State().itemCount, 2);
}

TEST_F(LayoutTextItems, AnOpenedItemEditedKeepsItsPlaceAndAnEmptiedOneGoesWithItsLinksRenumbered) {
  AddTypedItem("one");
  AddTypedItem("two");
  AddTypedItem("three");
  // Item 0 and item 2 are linked both ways; item 1 is emptied.
  ASSERT_TRUE(SetItemLink(State(), 0, 2));
  ASSERT_TRUE(SetItemLink(State(), 2, 0));
  const LayoutItem before = Item(0);
  ScrollLayoutTo(0, 0);

  Open(0);
  EXPECT_EQ(Text(), "one");
  EXPECT_EQ(Item(0).selected, 0);
  Command(7);  // Select All in the field
  Type("first");
  End();
  EXPECT_EQ(State().editedItem, -1);
  EXPECT_EQ(BlockTextForTest(Record(0).text), "first");
  EXPECT_EQ(Item(0).left, before.left);
  EXPECT_EQ(Item(0).top, before.top);
  EXPECT_EQ(Record(0).link, 2);

  Open(1);
  Command(7);
  Key(kBackspaceKey);
  EXPECT_EQ(Text(), "");
  End();
  ASSERT_EQ(State().itemCount, 2);
  EXPECT_EQ(BlockTextForTest(Record(1).text), "three");
  EXPECT_EQ(Record(0).link, 1);
  EXPECT_EQ(Record(1).link, 0);

  // A new field left empty makes nothing.
  Key(kLeftArrowKey);
  ASSERT_TRUE(HasFrontTextRecord());
  End();
  EXPECT_EQ(State().itemCount, 2);
}

TEST_F(LayoutTextItems, ADoubleClickOpensAnItemAndAClickOutsideItsFieldClosesIt) {
  AddTypedItem("one two");
  const PixelRect view = ItemViewRect(Item(0), State());
  const PixelPoint inside{static_cast<int16_t>(view.top + 6), static_cast<int16_t>(view.left + 8)};
  DragThrough({inside});
  EXPECT_FALSE(HasFrontTextRecord());
  DragThrough({inside});
  ASSERT_TRUE(HasFrontTextRecord());
  EXPECT_EQ(State().editedItem, 0);
  EXPECT_EQ(Text(), "one two");
  EXPECT_LE(FrontTextSelEnd(), 2);  // the caret where the press was
  // A press in the field goes to the text; one elsewhere closes the field.
  os::Headless().AdvanceClock(2000);
  DragThrough({inside});
  EXPECT_TRUE(HasFrontTextRecord());
  os::Headless().AdvanceClock(2000);
  DragThrough({PixelPoint{200, 300}});
  EXPECT_FALSE(HasFrontTextRecord());
  EXPECT_EQ(State().editedItem, -1);
  EXPECT_EQ(BlockTextForTest(Record(0).text), "one two");
}

TEST_F(LayoutTextItems, TheFieldGrowsWithItsLinesWithoutIndentingAndNeverShrinks) {
  Type("  ab");
  PixelRect one;
  GetFrontTextVisibleRect(&one);
  Key(kReturn);
  Type("cd");
  EXPECT_EQ(Text(), "  ab\rcd");  // no indentation after the return
  PixelRect two;
  GetFrontTextVisibleRect(&two);
  EXPECT_EQ(two.bottom - one.bottom, GetTextLineHeight());
  EXPECT_EQ(two.top, one.top);
  Key(kBackspaceKey);
  Key(kBackspaceKey);
  Key(kBackspaceKey);
  EXPECT_EQ(Text(), "  ab");
  PixelRect after;
  GetFrontTextVisibleRect(&after);
  EXPECT_EQ(after, two);
}

TEST_F(LayoutTextItems, ATextOf32000BytesOrMoreOpensNoFieldAndKeepsItsPicture) {
  AddTypedItem("short");
  const LayoutTextRecord record = Record(0);
  // The item's text grows past what the engine takes, as a damaged or foreign file may hold.
  const BlockId big = BlockOf(std::string(32000, 'a'));
  ASSERT_TRUE(StoreItemText(State(), 0, big, kNoBlock, 1));
  const std::vector<std::string> before = Contents();
  EnterWindowPort(layout_);
  LayoutState state = State();
  EXPECT_FALSE(OpenItemText(state, 0));
  EXPECT_FALSE(HasFrontTextRecord());
  RerenderItemText(state, 0);
  EXPECT_FALSE(HasFrontTextRecord());
  EXPECT_EQ(Record(0).picture, record.picture);
  EXPECT_EQ(Contents(), before);
  // One byte less opens.
  const BlockId fits = BlockOf(std::string(31999, 'a'));
  ASSERT_TRUE(StoreItemText(State(), 0, fits, kNoBlock, 0));
  state = State();
  EXPECT_TRUE(OpenItemText(state, 0));
  EXPECT_EQ(FrontTextLength(), 31999);
}

TEST_F(LayoutTextItems, TheFieldsEditCommandsAndUndoWorkOnItsText) {
  Type("hello");
  Command(7);
  Command(3);  // Cut
  EXPECT_EQ(Text(), "");
  Command(5);  // Paste
  EXPECT_EQ(Text(), "hello");
  SetFrontTextSelection(0, 1);
  Command(4);  // Copy
  SetFrontTextSelection(5, 5);
  Command(5);
  EXPECT_EQ(Text(), "helloh");
  SetFrontTextSelection(1, 3);
  Command(6);  // Clear
  EXPECT_EQ(Text(), "hloh");
  // Undo, through the undo owner, brings back what the Clear took, and a second Undo redoes.
  ASSERT_EQ(GetEditState(), kLayoutEditState);
  UndoCommand();
  EXPECT_EQ(Text(), "helloh");
  UndoCommand();
  EXPECT_EQ(Text(), "hloh");

  // With no field, Paste of a text opens a new field holding it; Cut takes nothing.
  End();
  ASSERT_EQ(State().itemCount, 1);
  Command(3);
  EXPECT_EQ(State().itemCount, 1);
  Command(5);
  ASSERT_TRUE(HasFrontTextRecord());
  EXPECT_EQ(Text(), "h");
}

TEST_F(LayoutTextItems, AnOpenedFieldsUndoTakesBackOnlyItsOwnEdits) {
  AddTypedItem("abc");
  Open(0);
  // The caret where the earlier field's run of typing ended.
  SetFrontTextSelection(3, 3);
  Type("d");
  EXPECT_EQ(Text(), "abcd");
  UndoCommand();
  EXPECT_EQ(Text(), "abc");
}

TEST_F(LayoutTextItems, ALockedLayoutTakesNoKeysAndOpensNoText) {
  AddTypedItem("one");
  EnterWindowPort(layout_);
  ToggleLayoutLock();
  Type("x");
  EXPECT_FALSE(HasFrontTextRecord());
  const PixelRect view = ItemViewRect(Item(0), State());
  const PixelPoint inside{static_cast<int16_t>(view.top + 6), static_cast<int16_t>(view.left + 8)};
  DragThrough({inside});
  DragThrough({inside});
  EXPECT_FALSE(HasFrontTextRecord());
  EXPECT_EQ(State().editedItem, -1);
  // Locking closes an open field first.
  ToggleLayoutLock();
  Type("two");
  ToggleLayoutLock();
  EXPECT_FALSE(HasFrontTextRecord());
  EXPECT_EQ(State().itemCount, 2);
  EXPECT_FALSE(AnyItemSelected(State()));
}

TEST_F(LayoutTextItems, PastingATextIntoNoFieldOpensOneUnlessTheTextWouldReachTheLimit) {
  struct Case {
    size_t length;
    int32_t held;
  };
  // Another program's text on the clipboard; at 32000 bytes the new field stays empty.
  for (const Case& c : {Case{31999, 31999}, Case{32000, 0}, Case{5, 5}}) {
    SCOPED_TRACE(c.length);
    os::Headless().OtherProgramTakesClipboard(std::string(c.length, 'p'));
    ClipboardChangedExternally();
    Command(5);
    ASSERT_TRUE(HasFrontTextRecord());
    EXPECT_EQ(FrontTextLength(), c.held);
    End();
  }
  EXPECT_EQ(State().itemCount, 2);
}

// The leftmost and rightmost columns of the picture that hold ink.
std::pair<int32_t, int32_t> InkColumns(BlockId picture) {
  IndexedBitmap bitmap;
  EXPECT_TRUE(PictureToBitmap(picture, &bitmap));
  const std::vector<uint32_t> rgb = IndexedBitmapRgb(bitmap);
  int32_t first = bitmap.width;
  int32_t last = -1;
  for (int32_t v = 0; v < bitmap.height; ++v) {
    for (int32_t h = 0; h < bitmap.width; ++h) {
      if (rgb[static_cast<size_t>(v * bitmap.width + h)] != 0xFFFFFFu) {
        first = std::min(first, h);
        last = std::max(last, h);
      }
    }
  }
  return {first, last};
}

TEST_F(LayoutTextItems, EachJustificationPlacesTheRenderedLineInTheFieldsWidth) {
  AddTypedItem("word");
  const int32_t width = Item(0).width;
  struct Case {
    int16_t justification;
    const char* name;
  };
  const Case cases[] = {{0, "default"}, {-2, "left"}, {1, "centre"}, {-1, "right"}};
  std::vector<std::pair<int32_t, int32_t>> ink;
  for (const Case& c : cases) {
    LayoutTextRecord record = Record(0);
    record.justification = c.justification;
    ASSERT_TRUE(WriteTextRecord(Item(0), record));
    EnterWindowPort(layout_);
    LayoutState state = State();
    RerenderItemText(state, 0);
    EXPECT_FALSE(HasFrontTextRecord()) << c.name;
    EXPECT_EQ(Item(0).width, width) << c.name;
    ink.push_back(InkColumns(Record(0).picture));
  }
  // Flush left the ink starts past the field's margin of 4 and the engine's pixel; right, it
  // ends within the margin at the right; centred, the gaps at both sides differ by at most
  // one pixel.
  EXPECT_EQ(ink[0], ink[1]);
  EXPECT_GE(ink[0].first, 5);
  EXPECT_LE(ink[0].first, 6);
  const int32_t inkWidth = ink[0].second - ink[0].first;
  for (const auto& [first, last] : ink) EXPECT_EQ(last - first, inkWidth);
  EXPECT_GE(ink[3].second, width - 7);
  EXPECT_LE(ink[3].second, width - 5);
  const int32_t leftGap = ink[2].first - ink[0].first;
  const int32_t rightGap = ink[3].second - ink[2].second;
  EXPECT_LE(std::abs(leftGap - rightGap), 1);
  EXPECT_GT(leftGap, 20);
}

TEST_F(LayoutTextItems, DraggingATextItemsHandleWrapsItsTextAndItsHeightFollowsTheText) {
  AddTypedItem("alpha beta gamma delta");
  const LayoutItem wide = Item(0);
  ASSERT_EQ(wide.selected, 1);
  const PixelRect view = ItemViewRect(wide, State());
  // Handle 4, the bottom-right corner, dragged in to a quarter of the width and far down.
  const int16_t narrow = static_cast<int16_t>(view.left + (view.right - view.left) / 4);
  DragThrough({PixelPoint{static_cast<int16_t>(view.bottom - 1),
                          static_cast<int16_t>(view.right - 1)},
               PixelPoint{static_cast<int16_t>(view.bottom + 80), narrow}});
  const LayoutItem item = Item(0);
  EXPECT_EQ(item.left, wide.left);
  EXPECT_EQ(item.top, wide.top);
  EXPECT_LT(item.width, wide.width / 2);
  EXPECT_GT(item.height, wide.height);            // wrapped to more lines
  EXPECT_LT(item.height, wide.height + 80 - 10);  // not the drag's height
  PixelRect bounds;
  ASSERT_TRUE(GetPictureBounds(Record(0).picture, &bounds));
  EXPECT_EQ(bounds.bottom - bounds.top, item.height);
  EXPECT_EQ(BlockTextForTest(Record(0).text), "alpha beta gamma delta");

  // Dragged in to fewer than 20 pixels, the item stays as it was.
  const PixelRect now = ItemViewRect(item, State());
  DragThrough({PixelPoint{static_cast<int16_t>(now.bottom - 1), static_cast<int16_t>(now.right - 1)},
               PixelPoint{static_cast<int16_t>(now.top + 30), static_cast<int16_t>(now.left + 12)}});
  EXPECT_EQ(Item(0).width, item.width);
  EXPECT_EQ(Item(0).height, item.height);
}

TEST_F(LayoutTextItems, AFieldThatCannotBecomeItsItemStaysOpenWithTheLayoutAsItWas) {
  AddTypedItem("kept");
  struct Case {
    const char* name;
    bool existing;
  };
  for (const Case& c : {Case{"a new field", false}, Case{"an edited item", true}}) {
    SCOPED_TRACE(c.name);
    if (c.existing) {
      Open(0);
      Command(7);
    }
    Type("typed");
    const std::vector<std::string> before = Contents();
    const LayoutState stateBefore = State();
    bool ended = false;
    int32_t failures = 0;
    for (int32_t allowed = 0; allowed < 64 && !ended; ++allowed) {
      EnterWindowPort(layout_);
      FailAllocationsAfter(allowed);
      ended = EndLayoutTextEditing();
      ClearAllocationFailures();
      if (ended) break;
      ++failures;
      EXPECT_EQ(GetErrorState().errorCode, kOutOfMemory) << allowed;
      ClearError();
      ASSERT_TRUE(HasFrontTextRecord()) << allowed;
      EXPECT_EQ(Text(), "typed") << allowed;
      EXPECT_EQ(Contents(), before) << allowed;
      EXPECT_EQ(State().itemCount, stateBefore.itemCount) << allowed;
      EXPECT_EQ(State().editedItem, stateBefore.editedItem) << allowed;
    }
    ASSERT_TRUE(ended);
    EXPECT_GE(failures, 2);
    EXPECT_FALSE(ErrorPending());
  }
  ASSERT_EQ(State().itemCount, 2);
  EXPECT_EQ(BlockTextForTest(Record(0).text), "typed");
  EXPECT_EQ(BlockTextForTest(Record(1).text), "typed");
}

// The field's close has no step between freeing the item's old picture and storing the new
// one that could fail for memory: a picture is replaced with every allocation refused.
TEST_F(LayoutTextItems, ReplacingAnItemsPictureNeedsNoAllocation) {
  AddTypedItem("kept");
  const LayoutTextRecord before = Record(0);
  std::vector<uint32_t> pixels(30 * 12, 0x00FF0000u);
  BlockId picture = kNoBlock;
  ASSERT_TRUE(BitmapToPicture(ImageView{30, 12, pixels, {}}, &picture));
  LayoutState state = State();
  FailAllocationsAfter(0);
  EXPECT_TRUE(ReplaceItemPicture(state, 0, picture));
  ClearAllocationFailures();
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(Record(0).picture, picture);
  EXPECT_EQ(Record(0).text, before.text);
  EXPECT_FALSE(HoldsBlock(before.picture));
  EXPECT_EQ(Item(0).width, 30);
  EXPECT_EQ(Item(0).height, 12);
}

TEST_F(LayoutTextItems, ACloseThatCannotKeepTheTextIsRefusedAndTheErrorShows) {
  Type("note");
  FailAllocationsAfter(0);
  EXPECT_FALSE(CommitBeforeClose(layout_));
  ClearAllocationFailures();
  EXPECT_EQ(GetErrorState().errorCode, kOutOfMemory);
  ClearError();
  EnterWindowPort(layout_);
  ASSERT_TRUE(HasFrontTextRecord());
  EXPECT_EQ(Text(), "note");
  EXPECT_TRUE(CommitBeforeClose(layout_));
  EXPECT_EQ(State().itemCount, 1);
}

TEST_F(LayoutTextItems, AWordTypedIntoAnOpenFieldSurvivesASaveAndReopen) {
  AddTypedItem("old");
  Open(0);
  Command(7);
  Type("new");
  Type(" words");
  const ScratchFolderForTest folder;
  EnterWindowPort(layout_);
  ASSERT_TRUE(SaveAsAndReopenForTest(folder.PathOf("layout.kvl")))
      << GetErrorState().errorCode;
  LayoutState state;
  int32_t block = kNoBlock;
  ASSERT_TRUE(GetProperty(layout_, kWindowStateKey, &block));
  ASSERT_TRUE(ReadBlockBytes(std::span(reinterpret_cast<uint8_t*>(&state), sizeof(state)), block,
                             0, sizeof(state)));
  ASSERT_EQ(state.itemCount, 1);
  EXPECT_EQ(state.editedItem, -1);
  LayoutItem item;
  ASSERT_TRUE(ReadLayoutItem(state, 0, &item));
  LayoutTextRecord record;
  ASSERT_TRUE(ReadTextRecord(item, &record));
  EXPECT_EQ(BlockTextForTest(record.text), "new words");
}

TEST_F(LayoutTextItems, StoredStatePassesEndTheFieldOfEveryOpenLayout) {
  Type("first");
  CellId other = kNoCell;
  ASSERT_TRUE(NewObjectOfType(kLayoutTypeCode, &other));
  OpenAt(other, {60, 420, 300, 630});
  // Behind the other window the new field shows no caret.
  EnterWindowPort(layout_);
  TextRecordFields fields;
  ASSERT_TRUE(LoadFrontTextFields(&fields));
  EXPECT_EQ(fields.active, 0);
  EnterWindowPort(other);
  MutableEventModifiers().keyCharacter = 'z';
  LayoutKeyPressed();
  StoredStateNeededHook().Tell();
  EXPECT_EQ(BlockTextForTest(Record(0).text), "first");
  EnterWindowPort(other);
  LayoutState state;
  ASSERT_TRUE(ReadCurrentLayout(&state));
  ASSERT_EQ(state.itemCount, 1);
  LayoutItem item;
  LayoutTextRecord record;
  ASSERT_TRUE(ReadLayoutItem(state, 0, &item) && ReadTextRecord(item, &record));
  EXPECT_EQ(BlockTextForTest(record.text), "z");
  EXPECT_FALSE(HasFrontTextRecord());
}

}  // namespace
}  // namespace korvel
