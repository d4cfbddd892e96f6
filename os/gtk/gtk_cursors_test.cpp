// Cursors made from the program's planes, as the X server shows them.

#include <gtest/gtest.h>

#include <cerrno>

#include "os/gtk/cursor_image.h"
#include "os/gtk/testing/gtk_test_fixture.h"

namespace korvel::os {
namespace {

// Rows 0-3 hold the four pairs of plane bits, each in columns 0-7; the rest is transparent.
CursorPlanes FourPairs() {
  CursorPlanes planes;
  planes.andPlane.fill(0xFFFFFFFF);
  planes.andPlane[0] = 0x00FFFFFF;  // AND 0 XOR 0: black
  planes.andPlane[1] = 0x00FFFFFF;  // AND 0 XOR 1: white
  planes.xorPlane[1] = 0xFF000000;
  planes.xorPlane[2] = 0xFF000000;  // AND 1 XOR 1: inverted, black here
  planes.hotH = 3;
  planes.hotV = 5;
  return planes;
}

TEST(CursorImage, EachPairOfPlaneBitsGivesItsPixel) {
  const auto image = CursorImage(FourPairs());
  auto at = [&image](int h, int v) { return image[static_cast<size_t>(v * kCursorSize + h)]; };
  EXPECT_EQ(at(0, 0), kCursorBlack);
  EXPECT_EQ(at(7, 0), kCursorBlack);
  EXPECT_EQ(at(8, 0), kCursorTransparent);  // bit 23: the ninth pixel
  EXPECT_EQ(at(0, 1), kCursorWhite);
  EXPECT_EQ(at(0, 2), kCursorBlack);
  EXPECT_EQ(at(0, 3), kCursorTransparent);
  EXPECT_EQ(at(31, 31), kCursorTransparent);
}

class GtkCursors : public GtkBackendTest {
 protected:
  void SetUp() override {
    GtkBackendTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    OpenWindow(0, 0, 300, 200);
    int rootX = 0;
    int rootY = 0;
    ClientOrigin(&rootX, &rootY);
    x().MovePointer(rootX + 100, rootY + 100);
    x().Sync();
  }

  bool CursorShows(const std::function<bool(const XClient::CursorShown&)>& wanted) {
    return PumpUntil([&] {
      XClient::CursorShown shown;
      return x().ShownCursor(&shown) && wanted(shown);
    });
  }
};

TEST_F(GtkCursors, TheServerShowsThePlanesWithTheirHotSpotAndHidesThePointer) {
  CursorHandle cursor = MakeCursorFromPlanes(FourPairs());
  ASSERT_NE(cursor, kNoCursorHandle);
  ASSERT_TRUE(SetCursor(cursor));
  const auto expected = CursorImage(FourPairs());
  EXPECT_TRUE(CursorShows([&](const XClient::CursorShown& shown) {
    return shown.width == kCursorSize && shown.height == kCursorSize && shown.hotX == 3 &&
           shown.hotY == 5 &&
           std::equal(shown.pixels.begin(), shown.pixels.end(), expected.begin());
  }));

  HideSystemCursor();
  HideSystemCursor();
  ShowSystemCursor();  // one hide more than shows: still hidden
  auto allTransparent = [](const XClient::CursorShown& shown) {
    return std::all_of(shown.pixels.begin(), shown.pixels.end(),
                       [](uint32_t p) { return (p >> 24) == 0; });
  };
  EXPECT_TRUE(CursorShows(allTransparent));
  ShowSystemCursor();
  EXPECT_TRUE(CursorShows([](const XClient::CursorShown& shown) { return shown.hotY == 5; }));

  // The cursor shown may be destroyed; it stays until another is set.
  EXPECT_TRUE(DestroyCursor(cursor));
  EXPECT_FALSE(DestroyCursor(cursor));
  EXPECT_FALSE(SetCursor(cursor));
  EXPECT_TRUE(SetCursor(kNoCursorHandle));
  EXPECT_TRUE(CursorShows([](const XClient::CursorShown& shown) { return shown.hotY != 5; }));
}

TEST_F(GtkCursors, AHotSpotOutsideTheCursorIsRefused) {
  CursorPlanes planes = FourPairs();
  planes.hotH = 32;
  errno = 0;
  EXPECT_EQ(MakeCursorFromPlanes(planes), kNoCursorHandle);
  EXPECT_EQ(errno, EINVAL);
}

}  // namespace
}  // namespace korvel::os
