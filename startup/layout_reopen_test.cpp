// A layout saved and opened again keeps its items of each kind, their links, flags and
// justification, the locked byte and the objects it lists in -47, every block's bytes alike.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/clean_datafile_dialogs.h"
#include "desktop/document_commands.h"
#include "desktop/folder_windows.h"
#include "desktop/layout_drops.h"
#include "desktop/layout_picture_items.h"
#include "desktop/layout_windows.h"
#include "foundation/error_state.h"
#include "foundation/file_specs.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "platform/pictures.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/cell_space.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/id_lists.h"
#include "store/object_names.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "testing/block_store_for_test.h"
#include "testing/counted_text.h"
#include "testing/document_for_test.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

// Items of the short dialog: 1 runs the complete check from there, while 4 goes on to the full
// dialog, which the second test scripts as well.
constexpr int16_t kCompleteCheck = 1;
constexpr int16_t kMoreChoices = 4;
// The full dialog: OK, and a box for each step from item 8 on.
constexpr int16_t kCleanOk = 1;
constexpr int16_t kCheckIndicesBox = 8;
constexpr int16_t kFindOrphansBox = 9;
constexpr int16_t kCheckRefcountsBox = 10;
constexpr int16_t kRemoveUnusedSpaceBox = 14;
// The item of the problem alert whose text holds the outcome of the clean.
constexpr int16_t kAlertText = 3;

class LayoutReopen : public DocumentTestBase {
 protected:
  // Found by name because a clean can renumber cells, so an id taken before it may point
  // elsewhere. The scan goes up from 0 and gives the first match, or kNoCell when no object has
  // the name. IsObjectCell is asked first, so that a name is read only from objects.
  static CellId Named(const std::string& name) {
    for (CellId id = 0; id < GetCellSpaceState().cellCount; ++id) {
      if (IsObjectCell(id) && NameOfObjectForTest(id) == name) return id;
    }
    return kNoCell;
  }
};

// A picture of one plain colour in a new block, which belongs to the caller until an item takes
// it. EXPECT is used here, since ASSERT cannot be used in a function that returns a value; a
// failure is recorded and the test goes on.
BlockId PictureOf(int32_t width, int32_t height, uint32_t colour) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width * height), colour);
  BlockId picture = kNoBlock;
  EXPECT_TRUE(BitmapToPicture(ImageView{width, height, pixels, {}}, &picture));
  return picture;
}

// Reads the layout's state block as raw bytes into a copy. Items added to that copy do not change
// the block's count or item array id until StoreState writes it back.
LayoutState StoredState(CellId layout) {
  LayoutState state;
  int32_t block = kNoBlock;
  EXPECT_TRUE(GetProperty(layout, kWindowStateKey, &block));
  EXPECT_TRUE(ReadBlockBytes(std::span(reinterpret_cast<uint8_t*>(&state), sizeof(state)), block,
                             0, sizeof(state)));
  return state;
}

// Overwrites the block the layout already has, so the property keeps its block id. An ASSERT that
// fails here leaves only this function; the calling test runs on.
void StoreState(CellId layout, const LayoutState& state) {
  int32_t block = kNoBlock;
  ASSERT_TRUE(GetProperty(layout, kWindowStateKey, &block));
  ASSERT_TRUE(WriteBlockBytes(std::span(reinterpret_cast<const uint8_t*>(&state), sizeof(state)),
                              block, 0, sizeof(state)));
}

// Everything the layout holds, its blocks by their bytes rather than their ids.
std::vector<std::vector<uint8_t>> Contents(CellId layout) {
  const LayoutState state = StoredState(layout);
  std::vector<std::vector<uint8_t>> contents;
  // The first entry is the lock byte followed by the item count; the first test clears just that
  // lock byte to build what it expects after the clean.
  contents.push_back({state.locked, static_cast<uint8_t>(state.itemCount)});
  std::vector<LayoutItem> items;
  EXPECT_TRUE(ReadLayoutItems(state, &items));
  for (const LayoutItem& item : items) {
    LayoutItem fields = item;
    // The block id is zeroed because compaction changes it, and an unequal id would hide that the
    // contents are the same. What the block holds is compared in entries of its own.
    fields.data = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&fields);
    contents.emplace_back(bytes, bytes + sizeof(fields));
    LayoutTextRecord text;
    WindowPictureRecord window;
    // Text records and window picture records hold further block ids, so they are taken apart and
    // the blocks behind them compared by bytes. An item that reads as neither gives just the bytes
    // of its data block.
    if (ReadTextRecord(item, &text)) {
      contents.push_back(BlockBytesForTest(text.picture));
      contents.push_back(BlockBytesForTest(text.text));
      contents.push_back({static_cast<uint8_t>(text.link), static_cast<uint8_t>(text.justification)});
    } else if (ReadWindowPictureRecord(item, &window)) {
      contents.push_back(BlockBytesForTest(window.picture));
      // The linked object goes in by name, since its cell id may differ after a clean.
      const std::string name = NameOfObjectForTest(window.object);
      contents.emplace_back(name.begin(), name.end());
      contents.push_back({static_cast<uint8_t>(window.link), window.flags});
    } else {
      contents.push_back(BlockBytesForTest(item.data));
    }
  }
  // Listed objects come last, in the list's order, by name. An object listed twice gives two
  // entries, so a lost duplicate shows.
  for (int32_t id : IdsInProperty(layout, kFirstListKey)) {
    const std::string name = NameOfObjectForTest(id);
    contents.emplace_back(name.begin(), name.end());
  }
  return contents;
}

// Builds one item of each kind, takes a snapshot with Contents, then compares it after save and
// open, and again after a complete check.
TEST_F(LayoutReopen, ItemsLinksFlagsLockAndListedObjectsComeBack) {
  ASSERT_TRUE(NewDocument());
  CellId layout = kNoCell;
  ASSERT_TRUE(NewObjectCell(&layout));
  ASSERT_TRUE(CreateLayoutWindow(layout, kLayoutTypeCode));
  NameNewObject(layout, fixtures::Counted("Pages"));
  PlaceNewObject(layout);
  CellId variable = kNoCell;
  ASSERT_TRUE(NewObjectCell(&variable));
  ASSERT_TRUE(CreateObjectWindow(variable, 25, {}));
  NameNewObject(variable, fixtures::Counted("height"));
  PlaceNewObject(variable);

  LayoutState state = StoredState(layout);
  state.content = {0, 0, 300, 400};
  // Items gather in the local state; StoreState below puts the finished state in the layout's
  // block in one write.
  ASSERT_TRUE(AddPictureItem(state, PictureOf(30, 20, 0xFF0000), 10, 10, true));
  ASSERT_TRUE(AddWindowPictureItem(layout, state, PictureOf(40, 12, 0x00FF00), 100, 10, true,
                                   variable, 6));
  LayoutTextRecord text;
  text.picture = PictureOf(50, 13, 0x0000FF);
  text.text = BlockOfForTest(std::string("Heights"));
  // Link and justification are set to something other than 0, so that a field coming back as zero
  // would show.
  text.link = 1;
  text.justification = 1;
  LayoutItem textItem;
  textItem.kind = kTextItem;
  textItem.left = 200;
  textItem.top = 300;
  textItem.width = 50;
  textItem.height = 13;
  // Two levels of blocks: the item's data is the id of the record's block, and the record holds
  // the ids of the picture and the text.
  ASSERT_TRUE(NewBlockFromBytes(std::span(reinterpret_cast<const uint8_t*>(&text), sizeof(text)),
                                sizeof(text), &textItem.data));
  ASSERT_TRUE(AppendLayoutItem(state, textItem));
  ASSERT_TRUE(SetItemLink(state, 1, 2));
  state.locked = 1;
  StoreState(layout, state);
  ASSERT_FALSE(ErrorPending()) << GetErrorState().errorCode;
  const std::vector<std::vector<uint8_t>> before = Contents(layout);
  // Twelve entries: 1 for lock and count, 2 for the plain picture (fields, bytes), 4 for the
  // window picture (fields, picture, object name, link with flags), 4 for the text (fields,
  // picture, words, link with justification) and 1 for the listed object. A record that could not
  // be read would give 2 entries in place of 4 and stop the test here.
  ASSERT_EQ(before.size(), 1u + 2 + 4 + 4 + 1);

  MarkDocumentDirty();
  const std::string path = folder_.PathOf("layout.kvl");
  // The answer has to be waiting before the command runs, since the command asks for the file
  // while it runs.
  os::Headless().ScriptSaveFileAnswer({path, 0});
  SaveDatafileAsCommand();
  ASSERT_FALSE(ErrorPending()) << GetErrorState().errorCode;
  ASSERT_TRUE(RequestOpenPath(kOpenAsDocument, path));
  OpenRequestedDocument();
  DisposeCurrentDocumentSpec();
  ASSERT_TRUE(GetDocumentState().documentOpen);
  ASSERT_FALSE(ErrorPending()) << GetErrorState().errorCode;

  // The same cell id still names the layout, as saving and opening do not renumber it. The lock
  // byte in the stored block is expected to be 1 here, as it is in the snapshot.
  EXPECT_EQ(Contents(layout), before);
  // The lock was saved; the layout opens unlocked all the same, as the document's windows
  // are reset when it opens.
  {
    const SavedWindowState saved;
    // ReadCurrentLayout takes no layout, so the window has to be entered first. The braces end the
    // life of the saved window state before the clean starts.
    EnterWindowPort(layout);
    LayoutState opened;
    ASSERT_TRUE(ReadCurrentLayout(&opened));
    EXPECT_EQ(opened.locked, 0);
  }
  // After the clean the stored bytes should match the snapshot except for the lock byte, the first
  // byte of the first entry.
  std::vector<std::vector<uint8_t>> unlocked = before;
  unlocked.front().front() = 0;

  // The complete check of Clean Datafile finds nothing of them to count as damage.
  os::Headless().Dialogs().Script(kCleanDatafileShortTemplate,
                                  {os::DialogAction::Click(kCompleteCheck)});
  // Both dialogs are scripted before the command, which runs them through to the closing alert.
  os::Headless().Dialogs().Script(kProblemAlertTemplate, {os::DialogAction::Click(1)});
  CleanDatafileCommand();
  const os::DialogRunRecord* alert = os::Headless().Dialogs().LastRun(kProblemAlertTemplate);
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->snapshots.front().Item(kAlertText).text,
            "Clean data file has completed. No problems were found.");
  // Looked up again by name, as the id from before the clean may no longer be the layout's.
  const CellId cleaned = Named("Pages");
  ASSERT_NE(cleaned, kNoCell);
  EXPECT_EQ(Contents(cleaned), unlocked);
}

// A text item of the words, its record in a block of its own.
LayoutItem TextItemOf(const char* words, int16_t left, int16_t top, int16_t kind) {
  // Link and justification keep the record's defaults; the tests set links later with SetItemLink.
  LayoutTextRecord text;
  text.picture = PictureOf(50, 13, 0x0000FF);
  text.text = BlockOfForTest(std::string(words));
  LayoutItem item;
  // The kind is passed in so that a caller can make an item that is already cleared: -1 -
  // kTextItem marks it so, while its record and both blocks are made as for a live one.
  item.kind = kind;
  item.left = left;
  item.top = top;
  item.width = 50;
  item.height = 13;
  EXPECT_TRUE(NewBlockFromBytes(std::span(reinterpret_cast<const uint8_t*>(&text), sizeof(text)),
                                sizeof(text), &item.data));
  return item;
}

// Every block the layout's items own, in the order the items hold them.
std::vector<BlockId> ItemBlocks(CellId layout) {
  // Position i stands for the same owned block before and after a clean, which lets the test
  // compare ids pair by pair. A plain picture adds one id, a window picture two (record, picture),
  // a text three (record, picture, words).
  const LayoutState state = StoredState(layout);
  std::vector<BlockId> blocks = {state.items};
  std::vector<LayoutItem> items;
  EXPECT_TRUE(ReadLayoutItems(state, &items));
  for (const LayoutItem& item : items) {
    blocks.push_back(item.data);
    LayoutItem live = item;
    // A cleared item still owns its blocks, so its record is read under the live kind; otherwise
    // the blocks inside the record would be missed.
    live.kind = LiveKindOf(item.kind);
    LayoutTextRecord text;
    WindowPictureRecord window;
    if (ReadTextRecord(live, &text)) {
      blocks.push_back(text.picture);
      blocks.push_back(text.text);
    } else if (ReadWindowPictureRecord(live, &window)) {
      blocks.push_back(window.picture);
    }
  }
  return blocks;
}

std::vector<std::vector<uint8_t>> BytesOfBlocks(const std::vector<BlockId>& blocks) {
  std::vector<std::vector<uint8_t>> bytes;
  for (BlockId block : blocks) bytes.push_back(BlockBytesForTest(block));
  return bytes;
}

// Items of every kind, cleared ones among them, behind blocks and a cell freed before the
// clean: compaction must move every block of the items and the linked object, and the
// picture conversion must keep every picture as it was.
TEST_F(LayoutReopen, CleanDatafileRenumbersEveryItemsBlocksAndKeepsEveryPicture) {
  ASSERT_TRUE(NewDocument());
  std::vector<BlockId> gaps(3, kNoBlock);
  // Made first, so that these blocks and the integer cell below lie under the ids of the layout
  // and its items. Once freed they leave holes that compaction can close.
  for (BlockId& gap : gaps) ASSERT_TRUE(NewBlock(8, &gap));
  CellId gapCell = kNoCell;
  ASSERT_TRUE(NewIntegerCell(7, &gapCell));
  CellId layout = kNoCell;
  ASSERT_TRUE(NewObjectCell(&layout));
  ASSERT_TRUE(CreateLayoutWindow(layout, kLayoutTypeCode));
  NameNewObject(layout, fixtures::Counted("Pages"));
  PlaceNewObject(layout);
  CellId variable = kNoCell;
  ASSERT_TRUE(NewObjectCell(&variable));
  ASSERT_TRUE(CreateObjectWindow(variable, 25, {}));
  NameNewObject(variable, fixtures::Counted("height"));
  PlaceNewObject(variable);

  LayoutState state = StoredState(layout);
  state.content = {0, 0, 300, 400};
  ASSERT_TRUE(AddPictureItem(state, PictureOf(30, 20, 0xFF0000), 10, 10, true));
  ASSERT_TRUE(AddWindowPictureItem(layout, state, PictureOf(40, 12, 0x00FF00), 100, 10, true,
                                   variable, 3));
  ASSERT_TRUE(AppendLayoutItem(state, TextItemOf("Heights", 200, 300, kTextItem)));
  ASSERT_TRUE(AddPictureItem(state, PictureOf(8, 8, 0x808080), 10, 400, true));
  // Item 4 is cleared from the start, and item 3 is turned into a cleared picture below, so the
  // clean meets cleared items both with and without a record.
  ASSERT_TRUE(AppendLayoutItem(state, TextItemOf("Gone", 60, 400, -1 - kTextItem)));
  ASSERT_TRUE(SetItemLink(state, 1, 2));
  ASSERT_TRUE(SetItemLink(state, 2, 1));
  LayoutItem cleared;
  // Read, changed and written back: only the kind becomes negative, and the item keeps its place
  // and its picture block.
  ASSERT_TRUE(ReadLayoutItem(state, 3, &cleared));
  cleared.kind = -1 - kPictureItem;
  ASSERT_TRUE(WriteLayoutItem(state, 3, cleared));
  StoreState(layout, state);
  // Freed only now, when all the blocks of the layout exist; freed sooner, their ids could have
  // been used again and no hole would be left below.
  for (BlockId gap : gaps) FreeBlock(gap);
  ReleaseCell(gapCell);
  ASSERT_FALSE(ErrorPending()) << GetErrorState().errorCode;

  const std::vector<BlockId> blocks = ItemBlocks(layout);
  // Eleven ids: 1 for the item array, 5 for the items' data, 1 picture in the window record, and a
  // picture and words in each of the two text records.
  ASSERT_EQ(blocks.size(), 1u + 5 + 1 + 2 + 2);  // the array, each item's, the records'
  const std::vector<std::vector<uint8_t>> bytes = BytesOfBlocks(blocks);
  const std::vector<std::vector<uint8_t>> contents = Contents(layout);

  // The conversion hands back no converted picture: every item keeps its own, pixel for pixel.
  ConvertLayoutPictures(layout);
  EXPECT_EQ(ItemBlocks(layout), blocks);
  // Reading the old ids is enough, because the line before shows that the items still hold exactly
  // those.
  EXPECT_EQ(BytesOfBlocks(blocks), bytes);

  // More choices: the three checks and Remove unused space, which compacts the store.
  os::Headless().Dialogs().Script(kCleanDatafileShortTemplate,
                                  {os::DialogAction::Click(kMoreChoices)});
  // The four boxes are clicked before OK, which ends the dialog with the choices made so far.
  os::Headless().Dialogs().Script(
      kCleanDatafileTemplate,
      {os::DialogAction::Click(kCheckIndicesBox), os::DialogAction::Click(kFindOrphansBox),
       os::DialogAction::Click(kCheckRefcountsBox), os::DialogAction::Click(kRemoveUnusedSpaceBox),
       os::DialogAction::Click(kCleanOk)});
  os::Headless().Dialogs().Script(kProblemAlertTemplate, {os::DialogAction::Click(1)});
  CleanDatafileCommand();
  const os::DialogRunRecord* alert = os::Headless().Dialogs().LastRun(kProblemAlertTemplate);
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->snapshots.front().Item(kAlertText).text,
            "Clean data file has completed. No problems were found.");

  const CellId cleaned = Named("Pages");
  const CellId renumbered = Named("height");
  ASSERT_NE(cleaned, kNoCell);
  ASSERT_NE(renumbered, kNoCell);
  // The freed integer cell lay below the variable, so closing that hole has to give the variable a
  // lower id.
  EXPECT_LT(renumbered, variable);
  const std::vector<BlockId> moved = ItemBlocks(cleaned);
  ASSERT_EQ(moved.size(), blocks.size());
  // Each block has to move down, not merely some of them: the three freed blocks lie below all of
  // these. The index is printed to show which block stayed.
  for (size_t i = 0; i < moved.size(); ++i) EXPECT_LT(moved[i], blocks[i]) << i;
  EXPECT_EQ(Contents(cleaned), contents);
  LayoutItem window;
  WindowPictureRecord record;
  ASSERT_TRUE(ReadLayoutItem(StoredState(cleaned), 1, &window));
  ASSERT_TRUE(ReadWindowPictureRecord(window, &record));
  // Contents compares the object only by name; here the id in the record and the id in the list
  // must both be the new one, so that neither still points at the old cell.
  EXPECT_EQ(record.object, renumbered);
  EXPECT_EQ(IdsInProperty(cleaned, kFirstListKey), std::vector<int32_t>{renumbered});
}

// The document closed and opened again from the file, so that its blocks are on disk until
// something reads them.
bool Reopen(const std::string& path) {
  // Closing first drops changes that were not saved, so each call starts from what the file holds.
  // Gives false when the request is refused, no document is open afterwards, or an error is
  // pending.
  CloseDocument();
  if (!RequestOpenPath(kOpenAsDocument, path)) return false;
  OpenRequestedDocument();
  DisposeCurrentDocumentSpec();
  return GetDocumentState().documentOpen && !ErrorPending();
}

// Raw bytes of the whole state, block ids included, so a different item array or count shows even
// where the contents look alike.
std::vector<uint8_t> StateBytes(const LayoutState& state) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&state);
  return {bytes, bytes + sizeof(state)};
}

// Each allocation of adding or replacing an item's picture, in a layout read back from its
// file, made to fail in turn: each failure leaves the layout as it was and the new picture
// owned by nothing; once every allocation succeeds, the change is made.
TEST_F(LayoutReopen, AFailedAllocationAtEachStepLeavesTheReopenedLayoutAsItWas) {
  ASSERT_TRUE(NewDocument());
  CellId layout = kNoCell;
  ASSERT_TRUE(NewObjectCell(&layout));
  ASSERT_TRUE(CreateLayoutWindow(layout, kLayoutTypeCode));
  NameNewObject(layout, fixtures::Counted("Pages"));
  PlaceNewObject(layout);
  CellId variable = kNoCell;
  ASSERT_TRUE(NewObjectCell(&variable));
  ASSERT_TRUE(CreateObjectWindow(variable, 25, {}));
  NameNewObject(variable, fixtures::Counted("height"));
  PlaceNewObject(variable);
  LayoutState made = StoredState(layout);
  made.content = {0, 0, 300, 400};
  ASSERT_TRUE(AddPictureItem(made, PictureOf(30, 20, 0xFF0000), 10, 10, true));
  ASSERT_TRUE(AddWindowPictureItem(layout, made, PictureOf(40, 12, 0x00FF00), 100, 10, true,
                                   variable, 3));
  ASSERT_TRUE(AppendLayoutItem(made, TextItemOf("Heights", 200, 300, kTextItem)));
  StoreState(layout, made);
  MarkDocumentDirty();
  const std::string path = folder_.PathOf("failures.kvl");
  ASSERT_TRUE(SaveAsAndReopenForTest(path)) << GetErrorState().errorCode;
  // Two references for the rounds below: the contents by bytes, and the state with its ids. Both
  // hold for each round, since each opens the same file.
  const std::vector<std::vector<uint8_t>> before = Contents(layout);
  const std::vector<uint8_t> stateBefore = StateBytes(StoredState(layout));

  // Two changes add a fourth item, at index 3; the other two replace the picture of the text at
  // index 2 and of the window picture at index 1.
  enum class Change { Append, AddWindowPicture, ReplaceText, ReplaceWindowPicture };
  for (Change change : {Change::Append, Change::AddWindowPicture, Change::ReplaceText,
                        Change::ReplaceWindowPicture}) {
    SCOPED_TRACE(testing::Message() << "change " << static_cast<int>(change));
    int32_t failed = 0;
    bool done = false;
    // Round 0 fails from the first allocation, round 1 lets one through, and so on until the
    // change succeeds. The limit of 80 ends the loop if that does not happen, and the check on
    // done after it reports this.
    for (int32_t allowed = 0; !done && allowed < 80; ++allowed) {
      SCOPED_TRACE(testing::Message() << "allocations " << allowed);
      ASSERT_TRUE(Reopen(path));
      LayoutState state = StoredState(layout);
      // Made before failures are switched on, so its own allocations are not counted among those
      // allowed.
      const BlockId picture = PictureOf(24, 16, 0x0000FF);
      // Used by Append alone; its kind stays at the default, which the check after the loop shows
      // to be kPictureItem.
      LayoutItem item;
      item.width = 24;
      item.height = 16;
      item.data = picture;
      FailAllocationsAfter(allowed);
      switch (change) {
        case Change::Append: done = AppendLayoutItem(state, item); break;
        case Change::AddWindowPicture:
          done = AddWindowPictureItem(layout, state, picture, 5, 5, true, variable, 3);
          break;
        case Change::ReplaceText: done = ReplaceItemPicture(state, 2, picture); break;
        case Change::ReplaceWindowPicture: done = ReplaceItemPicture(state, 1, picture); break;
      }
      // Failures are switched off before the checks, which should run on a working store. The
      // error is cleared too, because Reopen reports failure while one is pending.
      ClearAllocationFailures();
      ClearError();
      // The add can succeed while listing the object fails: a full success lists the variable
      // twice, once for item 1 and once for the new item, so a single entry marks this case. It
      // counts neither as done nor as failed, and the next round drops it by opening the file
      // again.
      if (done && change == Change::AddWindowPicture &&
          IdsInProperty(layout, kFirstListKey).size() == 1) {
        // The object could not be listed: a plain picture, as when its record cannot be made.
        LayoutItem plain;
        ASSERT_TRUE(ReadLayoutItem(state, 3, &plain));
        EXPECT_EQ(plain.kind, kPictureItem);
        EXPECT_EQ(plain.data, picture);
        done = false;
        continue;
      }
      if (done) {
        // Written to the layout's block so that the checks after the loop see the change; done
        // then ends the loop.
        StoreState(layout, state);
        continue;
      }
      ++failed;
      // Three views of an unchanged layout: the state copy handed to the change, the state in the
      // block, and the bytes of the items and their blocks.
      EXPECT_EQ(StateBytes(state), stateBefore);
      EXPECT_EQ(StateBytes(StoredState(layout)), stateBefore);
      EXPECT_EQ(Contents(layout), before);
      // Ownership on failure differs. Append leaves the picture with its caller, who frees it
      // here, while the other three have freed it themselves, so its block must be gone.
      if (change == Change::Append) {
        FreeBlock(picture);  // the caller's still
      } else {
        EXPECT_FALSE(HoldsBlock(picture));
      }
    }
    EXPECT_TRUE(done);
    // Shows that at least one round really met a failed allocation; without this, a change that
    // allocated nothing would pass without testing anything.
    EXPECT_GT(failed, 0);
    // What the change made, once it could be made.
    const LayoutState after = StoredState(layout);
    LayoutItem changed;
    switch (change) {
      case Change::Append:
      case Change::AddWindowPicture:
        EXPECT_EQ(after.itemCount, 4);
        ASSERT_TRUE(ReadLayoutItem(after, 3, &changed));
        EXPECT_EQ(changed.kind, change == Change::Append ? kPictureItem : kWindowPictureItem);
        if (change == Change::AddWindowPicture) {
          // The list keeps duplicates, one entry for each item that shows the object.
          EXPECT_EQ(IdsInProperty(layout, kFirstListKey), (std::vector<int32_t>{variable, variable}));
        }
        break;
      case Change::ReplaceText:
      case Change::ReplaceWindowPicture:
        EXPECT_EQ(after.itemCount, 3);
        ASSERT_TRUE(ReadLayoutItem(after, change == Change::ReplaceText ? 2 : 1, &changed));
        // A replaced picture gives the item its size: the text item was 50 x 13 and becomes 24 x
        // 16. No item is added, so the count stays 3.
        EXPECT_EQ(changed.width, 24);
        EXPECT_EQ(changed.height, 16);
        break;
    }
  }
}

}  // namespace
}  // namespace korvel
