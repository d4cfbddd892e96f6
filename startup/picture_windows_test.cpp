// Picture windows: what counts as a picture, the Library name's reload rules and the size of
// a window made for a pasted picture.

#include "desktop/picture_windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "desktop/corkboards.h"
#include "desktop/document_objects.h"
#include "desktop/folder_windows.h"
#include "desktop/paste_as_new_data.h"
#include "foundation/error_state.h"
#include "os/headless/headless.h"
#include "platform/desktop_icon_area.h"
#include "platform/event_queue.h"
#include "platform/pictures.h"
#include "platform/popup_menus.h"
#include "platform/scrap.h"
#include "platform/window_opening.h"
#include "platform/window_walks.h"
#include "plots/small_window_popups.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/cell_space.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/object_kinds.h"
#include "store/object_types.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "testing/counted_text.h"
#include "testing/document_for_test.h"

namespace korvel {
namespace {

// Makes picture windows from blocks of pixels and reads back their properties, window rectangle
// and popup. A picture object holds its pixels in -132 or a Library name in -110: setting a name
// drops the old picture, setting a picture drops the name, and EnsurePicture fills in -132 when it
// is missing. EnsurePicture, SetPicture, SetLibraryName, GetLibraryName and RefreshPicture take no
// object and act on the current window, so the tests call EnterWindowPort before them. The last
// test carries both forms, and a link to one of them, through a save.
constexpr PropertyKey kPictureKey = -132;
constexpr PropertyKey kLibraryNameKey = -110;

class PictureWindows : public DocumentTestBase {
 protected:
  // A failed ASSERT here keeps the test body from running, so no test makes objects without a
  // document.
  void SetUp() override {
    DocumentTestBase::SetUp();
    ASSERT_TRUE(NewDocument());
  }
  // Each side is widened to size_t before the multiplication, so the product is not worked out in
  // 32 bits. A failure is reported with EXPECT, since ASSERT cannot be used in a function that
  // returns a value.
  static BlockId Picture(int32_t width, int32_t height) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height),
                                 0x00FF0000);
    BlockId block = kNoBlock;
    EXPECT_TRUE(BitmapToPicture(ImageView{width, height, pixels, {}}, &block));
    return block;
  }
  // An object without -132 answers kNoBlock; an object whose load failed answers a real block of
  // size 0, so the two states can be told apart.
  static BlockId PictureOf(CellId object) {
    int32_t block = kNoBlock;
    return GetProperty(object, kPictureKey, &block) ? block : kNoBlock;
  }
};

TEST_F(PictureWindows, APastedPictureGetsAWindowOfItsSizeAndAMargin) {
  CellId object = kNoCell;
  ASSERT_TRUE(NewPictureFromPicture(Picture(40, 30), &object));
  PixelRect rect;
  GetOpenOrSavedWindowRect(object, &rect);
  // The margin is 8 over the whole width and 8 over the whole height: a 40 by 30 picture gets a 48
  // by 38 window.
  EXPECT_EQ(rect.right - rect.left, 40 + 8);
  EXPECT_EQ(rect.bottom - rect.top, 30 + 8);
  // The board starts as kNoCell, so an object without a -22 property is not compared against an
  // uninitialised id.
  EXPECT_TRUE(IsCorkboard(static_cast<CellId>([&] {
    int32_t board = kNoCell;
    GetProperty(object, -22, &board);
    return board;
  }())));
}

// An image another program put on the clipboard, pasted where no window takes it, becomes a
// picture window of its size in a corkboard.
TEST_F(PictureWindows, AnImagePastedAsNewDataMakesAPictureWindow) {
  std::vector<uint8_t> rgba(static_cast<size_t>(40 * 30 * 4), 0);
  // The bytes start at zero, and each fourth one, the alpha, is raised to 255: the image is 1200
  // opaque black pixels.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  os::Headless().OtherProgramOffersImage(os::ClipboardImageData{40, 30, rgba});
  ClipboardChangedExternally();
  // The new picture is found by comparing the objects before and after the paste, so this list
  // must be taken first. The test on PictureOf passes over new objects that hold no picture.
  const std::vector<CellId> before = DocumentObjects();
  PasteAsNewData();
  EXPECT_FALSE(ErrorPending());
  std::vector<CellId> made;
  for (CellId object : DocumentObjects()) {
    if (std::find(before.begin(), before.end(), object) == before.end() &&
        PictureOf(object) != kNoBlock) {
      made.push_back(object);
    }
  }
  ASSERT_EQ(made.size(), 1u);
  PixelRect rect;
  GetOpenOrSavedWindowRect(made[0], &rect);
  EXPECT_EQ(rect.right - rect.left, 40 + 8);
  EXPECT_EQ(rect.bottom - rect.top, 30 + 8);
}

TEST_F(PictureWindows, APictureLargerThanTheIconAreaIsCutToItLessEight) {
  PixelRect area;
  GetDesktopIconArea(&area);
  const int32_t width = area.right - area.left;
  const int32_t height = area.bottom - area.top;
  CellId object = kNoCell;
  ASSERT_TRUE(NewPictureFromPicture(Picture(width + 50, height + 50), &object));
  PixelRect rect;
  GetOpenOrSavedWindowRect(object, &rect);
  // The picture is cut to the area less 8 and the window adds its 8 again, so the window is as
  // large as the area. With an area 640 wide, a picture of 690 is cut to 632 and its window is 640
  // wide.
  EXPECT_EQ(rect.right - rect.left, width - 8 + 8);
  EXPECT_EQ(rect.bottom - rect.top, height - 8 + 8);
}

// A block that is short of its rows, or no picture at all, draws the empty-picture mark.
TEST_F(PictureWindows, ABlockThatIsNoWholePictureCountsAsAFailedLoad) {
  CellId object = kNoCell;
  ASSERT_TRUE(NewPictureFromPicture(Picture(8, 8), &object));
  EnterWindowPort(object);
  BlockId picture = kNoBlock;
  // The untouched block must pass first; otherwise the failures below would not show that the
  // damage caused them.
  EXPECT_TRUE(EnsurePicture(&picture));
  const BlockId block = PictureOf(object);
  // The header stays whole and still promises 8 rows, but only 8 bytes are left behind it.
  ASSERT_TRUE(ResizeBlock(block, kPictureHeaderBytes + 8));
  EXPECT_FALSE(EnsurePicture(&picture));
  // These bytes are no picture header, so this case fails by its content where the one above
  // failed by its length.
  const std::vector<uint8_t> junk(64, 0x41);
  BlockId other = kNoBlock;
  ASSERT_TRUE(NewBlockFromBytes(junk, 64, &other));
  SetPicture(other);
  EXPECT_FALSE(EnsurePicture(&picture));
}

TEST_F(PictureWindows, TheSameLibraryNameDoesNotReloadAndRefreshDoes) {
  CellId object = kNoCell;
  ASSERT_TRUE(NewPictureFromPicture(Picture(8, 8), &object));
  EnterWindowPort(object);
  const CountedString name = fixtures::Counted("nowhere");
  SetLibraryName(name);
  EXPECT_TRUE(HasProperty(object, kLibraryNameKey));
  // The new name only drops the old picture; the load waits until EnsurePicture asks for it.
  EXPECT_FALSE(HasProperty(object, kPictureKey));
  BlockId picture = kNoBlock;
  // No such Library picture: an empty block stands for the failed load.
  EXPECT_FALSE(EnsurePicture(&picture));
  const BlockId failed = PictureOf(object);
  ASSERT_NE(failed, kNoBlock);
  EXPECT_EQ(BlockSize(failed), 0);
  // Had the same name counted as a change, -132 would have been dropped as above. The same block
  // still being there shows that the failed load is remembered and not tried again.
  SetLibraryName(name);
  EXPECT_EQ(PictureOf(object), failed);
  // Refresh drops the remembered result but keeps the name, which leaves the object as it was just
  // after SetLibraryName.
  RefreshPicture();
  EXPECT_FALSE(HasProperty(object, kPictureKey));
  CountedString stored;
  ASSERT_TRUE(GetLibraryName(&stored));
  EXPECT_EQ(CompareCountedStrings(stored, name), 0);
  SetPicture(Picture(4, 4));
  EXPECT_FALSE(HasProperty(object, kLibraryNameKey));
}

// The picture popup's items, read off the popup the headless backend was shown, the item
// (1-based, 0 none) chosen.
std::vector<std::string> PicturePopupItems(CellId picture, int choose = 0) {
  EnterWindowPort(picture);
  // The answer must be scripted before the popup runs, because RunPopupAtPoint takes it while it
  // runs.
  os::Headless().ScriptPopupAnswer({choose});
  const size_t before = os::Headless().PopupLog().size();
  RunPopupAtPoint(10, 10, BuildPicturePopup);
  std::vector<std::string> texts;
  // If no popup was shown the list stays empty; reading the log's last entry would otherwise give
  // an earlier popup's items, or read from an empty log.
  if (os::Headless().PopupLog().size() == before) return texts;
  for (const os::MenuItem& entry : os::Headless().PopupLog().back().popup.menus.front().items) {
    texts.push_back(entry.text);
  }
  return texts;
}

// Unlocked: "Paste", then the Library items by whether a name is set, then the note-like
// windows' items; locked, the popup starts with the Lock/Unlock item.
TEST_F(PictureWindows, ThePopupOffersTheLibraryItemsByTheNameAndNoneWhenLocked) {
  CellId object = kNoCell;
  ASSERT_TRUE(NewPictureFromPicture(Picture(8, 8), &object));
  std::vector<std::string> items = PicturePopupItems(object);
  ASSERT_GE(items.size(), 3u);
  EXPECT_EQ(items[0], "Paste");
  EXPECT_EQ(items[1], "Choose Lib");
  EXPECT_EQ(items[2], "Lock");
  EnterWindowPort(object);
  SetLibraryName(fixtures::Counted("nowhere"));
  // The texts are those of the popup as it was shown, so this list is still the unlocked one; the
  // choice of item 4 shows only in the next popup.
  items = PicturePopupItems(object, 4);  // Lock
  ASSERT_GE(items.size(), 4u);
  EXPECT_EQ(items[1], "Change Lib");
  EXPECT_EQ(items[2], "Refresh");
  EXPECT_EQ(items[3], "Lock");
  items = PicturePopupItems(object);
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items[0], "Unlock");
  for (const std::string& text : items) {
    EXPECT_NE(text, "Paste");
    EXPECT_NE(text.find("Lib"), 0u) << text;
  }
}

// The bytes are copied out while the block is locked, so the result can be kept after the lock
// ends and compared with another document's block. A block that cannot be locked gives an empty
// vector.
std::vector<uint8_t> BlockBytes(BlockId block) {
  const LockedBlock locked(block, LockedBlock::Access::Read);
  if (!locked.ok()) return {};
  return {locked.bytes().begin(), locked.bytes().end()};
}

// Over a save and reopen: a picture keeps its pixels (-132), a Library picture its name
// (-110), and a link its target (-35).
TEST_F(PictureWindows, PicturesAndALinkKeepWhatTheyHoldOverASave) {
  CellId pixels = kNoCell;
  ASSERT_TRUE(NewPictureFromPicture(Picture(3, 2), &pixels));
  const std::vector<uint8_t> bytes = BlockBytes(PictureOf(pixels));
  // BlockBytes answers a failure with an empty vector, so without this check two failed reads
  // would compare as equal pictures.
  ASSERT_FALSE(bytes.empty());
  CellId named = kNoCell;
  ASSERT_TRUE(NewPictureFromPicture(Picture(4, 4), &named));
  EnterWindowPort(named);
  SetLibraryName(fixtures::Counted("nowhere"));
  LeaveWindowPort();
  constexpr int32_t kLinkTypeCode = 267;
  CellId link = kNoCell;
  ASSERT_TRUE(NewObjectOfType(kLinkTypeCode, &link));
  ASSERT_TRUE(SetProperty(link, kLinkTargetKey, pixels));
  PlaceAndQueueNewObject(link);

  ASSERT_TRUE(SaveAsAndReopenForTest(folder_.PathOf("pictures.kvl"))) << GetErrorState().errorCode;
  CellId reopenedPixels = kNoCell;
  CellId reopenedNamed = kNoCell;
  CellId reopenedLink = kNoCell;
  // The ids from before the save are not used again; the objects are found by their window kind.
  // Both pictures are of kind 33 and are told apart by the property they hold, as the named one
  // lost its -132 to SetLibraryName.
  for (CellId id = 0; id < GetCellSpaceState().cellCount; ++id) {
    if (!IsObjectCell(id)) continue;
    if (WindowKindOfObject(id) == 16) reopenedLink = id;
    if (WindowKindOfObject(id) != 33) continue;
    if (HasProperty(id, kLibraryNameKey)) reopenedNamed = id;
    if (HasProperty(id, kPictureKey)) reopenedPixels = id;
  }
  ASSERT_NE(reopenedPixels, kNoCell);
  ASSERT_NE(reopenedNamed, kNoCell);
  ASSERT_NE(reopenedLink, kNoCell);
  EXPECT_EQ(BlockBytes(PictureOf(reopenedPixels)), bytes);
  EnterWindowPort(reopenedNamed);
  CountedString name;
  ASSERT_TRUE(GetLibraryName(&name));
  LeaveWindowPort();
  EXPECT_EQ(fixtures::TextOf(name), "nowhere");
  // The target is compared with the picture's id in the reopened document, so the link must name
  // the picture as it was read back.
  EXPECT_EQ(GetPropertyOr(reopenedLink, kLinkTargetKey, kNoCell), reopenedPixels);
}

}  // namespace
}  // namespace korvel
