#include "desktop/icon_pictures.h"

#include <gtest/gtest.h>

#include <set>

#include "foundation/glyph_store.h"

namespace korvel {
namespace {

// Every piece that the icon glyphs provide is drawn by some picture, and every glyph a
// picture names is in the pool: a misnumbered part shows up as one or the other.
TEST(IconPictures, EveryIconPieceIsDrawnAndEveryPartExists) {
  std::set<int> used;
  for (int p = 0; p < kIconPictureCount; ++p) {
    const auto picture = static_cast<IconPicture>(p);
    SCOPED_TRACE(IconPictureName(picture));
    ASSERT_FALSE(IconPictureParts(picture).empty());
    for (const IconPart& part : IconPictureParts(picture)) {
      EXPECT_NE(GlyphAddress(part.glyph), nullptr) << part.glyph;
      used.insert(part.glyph);
      const bool coloured =
          part.manner == IconManner::Colour || part.manner == IconManner::ColourOnly;
      EXPECT_EQ(coloured, part.colour != 0) << part.glyph;
      if (coloured) {
        EXPECT_GE(part.colour, 0);
        EXPECT_LE(part.colour, 91);
      }
    }
  }
  for (int glyph = 72; glyph <= 183; ++glyph) {
    if (glyph >= 153 && glyph <= 160) continue;  // the slide-show palette's buttons
    EXPECT_EQ(used.count(glyph), 1u) << "icon piece " << glyph << " is drawn by no picture";
  }
}

// A picture starts with its body, so the parts drawn after it land on something.
TEST(IconPictures, PicturesStartWithAPlainBodyAndMarksAreSeparate) {
  for (int p = 0; p < kIconPictureCount; ++p) {
    const auto picture = static_cast<IconPicture>(p);
    SCOPED_TRACE(IconPictureName(picture));
    EXPECT_EQ(IconPictureParts(picture).front().manner, IconManner::Plain);
  }
  EXPECT_EQ(IconPictureMarks(IconPicture::Relation), IconMarks::SharedThenRole);
  EXPECT_EQ(IconPictureMarks(IconPicture::RelationVariable), IconMarks::RoleThenShared);
  EXPECT_EQ(IconPictureMarks(IconPicture::Folder), IconMarks::Role);
  EXPECT_EQ(IconPictureMarks(IconPicture::EmptyTrash), IconMarks::None);
}

}  // namespace
}  // namespace korvel
