#include "desktop/icon_geometry.h"

#include <gtest/gtest.h>

#include <string>

#include "desktop/folder_windows.h"
#include "platform/text_drawing.h"
#include "store/id_lists.h"
#include "store/property_table.h"
#include "testing/counted_text.h"
#include "testing/window_manager_for_test.h"
#include "testing/window_records_for_test.h"

namespace korvel {
namespace {

using IconGeometry = WindowManagerTest;

// The label's half-width is width / 2 + 2 in integer division: a character of even width
// gets a rect 4 pixels wider than itself, one of odd width 3.
TEST_F(IconGeometry, AOneCharacterLabelFollowsTheFormula) {
  const PixelRect picture = {10, 19, 42, 51};
  bool sawEven = false;
  bool sawOdd = false;
  for (int c = 'A'; c <= 'z'; ++c) {
    const int32_t width = CharWidth(static_cast<uint8_t>(c));
    const PixelRect label = IconLabelRect(picture, width);
    EXPECT_EQ(label.right - label.left, width + (width % 2 == 0 ? 4 : 3)) << char(c);
    EXPECT_EQ(label.top, 43);
    EXPECT_EQ(label.bottom, 56);
    EXPECT_EQ(label.left, 35 - (width / 2 + 2));  // the picture's centre is 35
    (width % 2 == 0 ? sawEven : sawOdd) = true;
  }
  EXPECT_TRUE(sawEven && sawOdd);
}

// A name wider than 44 pixels ends in the ellipsis (Mac Roman 201) and fits; a short one is
// kept whole.
TEST_F(IconGeometry, ALabelIsFittedTo44Pixels) {
  CountedString name = fixtures::Counted("A name far too long for one icon");
  const int16_t width = FitIconLabel(&name);
  EXPECT_LE(width, 44);
  EXPECT_EQ(width, MeasurePascalText(name));
  EXPECT_EQ(name.bytes[CountedLength(name)], 201);
  CountedString shortName = fixtures::Counted("Data");
  FitIconLabel(&shortName);
  EXPECT_EQ(fixtures::TextOf(shortName), "Data");
}

// Positions in a folder are computed in 32 bits: the icon at 1,311 of a folder scrolled to 0
// lies far to the right (19 + 50 x 1311 = 65569, which 16 bits wrap to 33, inside the
// window); scrolled to it, it is the first. Only rects that meet the window are made.
TEST_F(IconGeometry, FolderPositionsDoNotWrapAtSixteenBits) {
  const PixelRect content = {0, 0, 100, 500};
  PixelRect picture;
  EXPECT_EQ(FolderIconPosition(1311, 0).h, 65569);
  EXPECT_FALSE(IconPictureRect(FolderIconPosition(1311, 0), content, &picture));
  ASSERT_TRUE(IconPictureRect(FolderIconPosition(1311, 5 * 1311), content, &picture));
  EXPECT_EQ(picture, (PixelRect{10, 19, 42, 51}));
  EXPECT_EQ(IconCellRect(picture), (PixelRect{10, 10, 42, 60}));
  // Far outside either way, no overflow.
  EXPECT_FALSE(IconPictureRect(FolderIconPosition(INT32_MAX, INT32_MIN), content, &picture));
  EXPECT_FALSE(IconPictureRect(FolderIconPosition(0, INT32_MAX), content, &picture));
}

// A folder of 1,000 variables: what its open window shows of the last icons is found where
// the window draws it, and an icon off to the right is not shown at all.
TEST_F(IconGeometry, AFolderOfAThousandIconsFindsEachWhereItIsDrawn) {
  const CellId folder = NamedObjectForTest("relation", kFolderKind);
  std::vector<CellId> icons;
  for (int i = 0; i < 1000; ++i) {
    icons.push_back(NamedObjectForTest("v", 25));
    ASSERT_TRUE(AddIdToProperty(folder, -6, icons.back()));
    ASSERT_TRUE(SetProperty(icons.back(), -2, folder));
  }
  OpenWindowRecordForTest(folder, PixelRect{40, 0, 140, 600});
  CellId window = kNoCell;
  PixelRect picture;
  ASSERT_TRUE(FindIconPicture(icons[10], &window, &picture));
  EXPECT_EQ(window, folder);
  EXPECT_EQ(picture, (PixelRect{10, 519, 42, 551}));
  EXPECT_FALSE(FindIconPicture(icons[656], &window, &picture));
  EXPECT_FALSE(FindIconPicture(icons[999], &window, &picture));
}

// The sensitive rects by shape class, relative to the picture.
TEST_F(IconGeometry, TheSensitiveRectFollowsTheShapeClass) {
  struct Case {
    uint16_t kind;
    PixelRect rect;  // top, left, bottom, right
  };
  const Case cases[] = {
      {11, {10, 0, 32, 32}}, {25, {0, 9, 32, 23}}, {14, {0, 9, 32, 23}},
      {34, {8, 0, 21, 32}},  {22, {0, 4, 32, 29}},
  };
  const PixelRect picture = {100, 200, 132, 232};
  for (const Case& c : cases) {
    const CellId object = NamedObjectForTest("x", c.kind);
    const PixelRect r = IconSensitiveRect(object, picture);
    EXPECT_EQ(r, (PixelRect{static_cast<int16_t>(100 + c.rect.top),
                            static_cast<int16_t>(200 + c.rect.left),
                            static_cast<int16_t>(100 + c.rect.bottom),
                            static_cast<int16_t>(200 + c.rect.right)}))
        << c.kind;
  }
}

}  // namespace
}  // namespace korvel
