// Picture windows: what counts as a picture, the Library name's reload rules and the size of
// a window made for a pasted picture.

#include "desktop/picture_windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <vector>

#include "desktop/corkboards.h"
#include "desktop/document_objects.h"
#include "desktop/paste_as_new_data.h"
#include "foundation/error_state.h"
#include "os/headless/headless.h"
#include "platform/desktop_icon_area.h"
#include "platform/event_queue.h"
#include "platform/pictures.h"
#include "platform/scrap.h"
#include "platform/window_opening.h"
#include "platform/window_walks.h"
#include "store/block_content.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/property_table.h"
#include "testing/counted_text.h"
#include "testing/document_for_test.h"

namespace korvel {
namespace {

constexpr PropertyKey kPictureKey = -132;
constexpr PropertyKey kLibraryNameKey = -110;

class PictureWindows : public DocumentTestBase {
 protected:
  void SetUp() override {
    DocumentTestBase::SetUp();
    ASSERT_TRUE(NewDocument());
  }
  static BlockId Picture(int32_t width, int32_t height) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height),
                                 0x00FF0000);
    BlockId block = kNoBlock;
    EXPECT_TRUE(BitmapToPicture(ImageView{width, height, pixels, {}}, &block));
    return block;
  }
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
  EXPECT_EQ(rect.right - rect.left, 40 + 8);
  EXPECT_EQ(rect.bottom - rect.top, 30 + 8);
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
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  os::Headless().OtherProgramOffersImage(os::ClipboardImageData{40, 30, rgba});
  ClipboardChangedExternally();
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
  EXPECT_EQ(rect.right - rect.left, width - 8 + 8);
  EXPECT_EQ(rect.bottom - rect.top, height - 8 + 8);
}

// A block that is short of its rows, or no picture at all, draws the empty-picture mark.
TEST_F(PictureWindows, ABlockThatIsNoWholePictureCountsAsAFailedLoad) {
  CellId object = kNoCell;
  ASSERT_TRUE(NewPictureFromPicture(Picture(8, 8), &object));
  EnterWindowPort(object);
  BlockId picture = kNoBlock;
  EXPECT_TRUE(EnsurePicture(&picture));
  const BlockId block = PictureOf(object);
  ASSERT_TRUE(ResizeBlock(block, kPictureHeaderBytes + 8));
  EXPECT_FALSE(EnsurePicture(&picture));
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
  EXPECT_FALSE(HasProperty(object, kPictureKey));
  BlockId picture = kNoBlock;
  // No such Library picture: an empty block stands for the failed load.
  EXPECT_FALSE(EnsurePicture(&picture));
  const BlockId failed = PictureOf(object);
  ASSERT_NE(failed, kNoBlock);
  EXPECT_EQ(BlockSize(failed), 0);
  SetLibraryName(name);
  EXPECT_EQ(PictureOf(object), failed);
  RefreshPicture();
  EXPECT_FALSE(HasProperty(object, kPictureKey));
  CountedString stored;
  ASSERT_TRUE(GetLibraryName(&stored));
  EXPECT_EQ(CompareCountedStrings(stored, name), 0);
  SetPicture(Picture(4, 4));
  EXPECT_FALSE(HasProperty(object, kLibraryNameKey));
}

}  // namespace
}  // namespace korvel
