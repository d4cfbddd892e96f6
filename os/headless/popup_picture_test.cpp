/*
 * Checks popup drawing at single pixels, with a font of plain blocks so that text positions can be
 * worked out by hand. One test runs the tracking call and captures the client surface from the
 * headless backend's open hook; the others measure and draw on surfaces of their own. The fixture
 * sets the client size and the menu font before each test.
 */
#include "os/headless/popup_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "os/client_surface.h"
#include "os/headless/headless.h"
#include "os/surface_damage.h"
#include "testing/menu_items.h"

namespace korvel::os {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

// A font of boxes: each character a 3 by 7 block of ink above the baseline, 5 apart.
int32_t MeasureBoxes(std::string_view text) { return 5 * static_cast<int32_t>(text.size()); }
void DrawBoxes(Surface& surface, std::string_view text, int32_t h, int32_t v, uint32_t rgb) {
  for (size_t i = 0; i < text.size(); ++i) {
    const int32_t left = h + 5 * static_cast<int32_t>(i);
    FillSurfaceRect(surface, v - 7, left, v, left + 3, rgb);
  }
}
constexpr MenuFont kBoxes{MeasureBoxes, DrawBoxes};

// Rows are 17 high below a 1-pixel frame; a row's text starts 17 pixels right of the panel's
// left edge, its baseline 13 below the row's top, so its boxes cover rows 6 to 12 of it.
struct Row {
  int32_t left;
  int32_t top;
  // The panel's frame and the 16 pixels of text margin lead to the first box; 1 more is its middle
  // column.
  int32_t InkH() const { return left + 17 + 1; }
  // The frame, then the baseline, then 3 back up, which lands inside the 7 rows of a box.
  int32_t InkV() const { return top + 1 + 12 - 3; }
  // Offset 2 within the row lies above the boxes, which start at offset 5.
  int32_t PaperV() const { return top + 1 + 2; }
};

class PopupPicture : public testing::Test {
 protected:
  void SetUp() override {
    Headless().SetClientSize(160, 120);
    SetMenuFont(kBoxes);
  }
};

TEST_F(PopupPicture, TheOpenPopupShowsItsItemsOnTheClientSurfaceUntilItCloses) {
  PopupMenu popup;
  popup.menus.push_back(Menu{{Command(1, "Close"), Command(2, "All", false), Separator(),
                              Command(3, "Throw")}});
  PopupPlacement placement;
  placement.h = 10;
  placement.v = 20;
  // Static, so that the hook's lambda can fill it without a capture. It keeps the picture taken
  // while the popup was open, to be examined after the popup has closed.
  static Surface seen;
  Headless().SetPopupOpenHook([] { seen = ClientSurface(); });
  Headless().ScriptPopupAnswer({4});
  TakeSurfaceDamage();
  const std::optional<MenuCommandId> chosen = TrackPopupMenu(popup, placement);
  Headless().SetPopupOpenHook(nullptr);
  // The answer 4 counts the separator as an item, so it means Throw, whose command id is 3.
  EXPECT_EQ(chosen, 3);
  // 2 of frame, 16 either side of the widest text (the least, 32), 4 rows: {20, 10, 90, 76}.
  struct Pixel {
    const char* what;
    int32_t h;
    int32_t v;
    uint32_t rgb;
  };
  // Tops are 17 apart, counted from the panel's own top: 20, 37, 54 for the separator, 71.
  const Row close{10, 20};
  const Row all{10, 37};
  const Row thrown{10, 71};
  const Pixel pixels[] = {
      {"frame top left", 10, 20, kBlack},
      {"frame bottom right", 75, 89, kBlack},
      {"shadow right", 76, 21, kBlack},
      {"shadow bottom", 11, 90, kBlack},
      {"no shadow at the top right", 76, 20, kWhite},
      {"no shadow at the bottom left", 10, 90, kWhite},
      {"outside", 77, 50, kWhite},
      {"paper", 60, close.PaperV(), kWhite},
      {"an item's text", close.InkH(), close.InkV(), kBlack},
      {"a disabled item's text", all.InkH(), all.InkV(), kStockGrey},
      {"the separator's rule", 40, 20 + 1 + 34 + 8, kStockGrey},
      {"above the rule", 40, 20 + 1 + 34 + 7, kWhite},
      {"the chosen item's paper, inverted", 60, thrown.PaperV(), kBlack},
      {"the chosen item's text, inverted", thrown.InkH(), thrown.InkV(), kWhite},
      {"the frame beside the chosen item", 10, thrown.PaperV(), kBlack},
  };
  for (const Pixel& pixel : pixels) {
    EXPECT_EQ(SurfacePixel(seen, pixel.h, pixel.v), pixel.rgb) << pixel.what;
  }
  const Surface& after = ClientSurface();
  EXPECT_TRUE(std::all_of(after.pixels.begin(), after.pixels.end(),
                          [](uint32_t rgb) { return rgb == kWhite; }));
  EXPECT_TRUE(Headless().PendingDamage().rects.empty());
}

TEST_F(PopupPicture, APanelThatWouldLeaveTheSurfaceMovesBackOntoIt) {
  const Menu menu{{Command(1, "x")}};
  // 66 wide and 19 high with the shadow one more each way.
  EXPECT_EQ(PopupPanelRect(menu, 0, 0, kBoxes), (RegionRect{0, 0, 19, 66}));
  struct Case {
    int32_t h;
    int32_t v;
    RegionRect panel;
  };
  // At (100, 80) the right edge with its shadow would be 167, so the panel moves left by 7. At
  // (150, 110) it moves left by 57 and up by 10, since 110 + 19 + 1 = 130 against a height of 120.
  // Negative positions are raised to 0.
  const Case cases[] = {
      {100, 80, {80, 93, 99, 159}},
      {150, 110, {100, 93, 119, 159}},
      {-5, -9, {0, 0, 19, 66}},
  };
  for (const Case& c : cases) {
    Surface surface = MakeSurface(160, 120, kWhite);
    PopupMenu popup;
    popup.menus.push_back(menu);
    PopupPlacement placement;
    placement.h = c.h;
    placement.v = c.v;
    DrawOpenPopup(surface, popup, placement, {}, kBoxes);
    EXPECT_EQ(SurfacePixel(surface, c.panel.left, c.panel.top), kBlack) << c.h;
    EXPECT_EQ(SurfacePixel(surface, c.panel.right - 1, c.panel.bottom - 1), kBlack) << c.h;
    // Right and bottom are the first column and row past the panel, so this is the shadow's
    // corner.
    EXPECT_EQ(SurfacePixel(surface, c.panel.right, c.panel.bottom), kBlack) << c.h;
    if (c.panel.left > 0) {
      EXPECT_EQ(SurfacePixel(surface, c.panel.left - 1, c.panel.top + 5), kWhite) << c.h;
    }
  }
}

TEST_F(PopupPicture, TheScriptsSubmenuOpensBesideItsItemAndADisabledChoiceStaysPlain) {
  PopupMenu popup;
  popup.menus.push_back(Menu{{Command(1, "A"), Submenu(1, "B")}});
  popup.menus.push_back(Menu{{Command(2, "C"), Command(3, "D", false)}});
  Surface surface = MakeSurface(160, 120, kWhite);
  PopupPlacement placement;
  placement.h = 10;
  placement.v = 10;
  // The first 2 picks B and opens its submenu; the second picks D there, which is disabled.
  const int path[] = {2, 2};
  DrawOpenPopup(surface, popup, placement, path, kBoxes);
  // The top panel {10, 10, 46, 76}; the submenu's over its right edge, level with B's row:
  // {27, 75, 63, 141}.
  const Row b{10, 27};
  // B is the choice at its level, so its row is inverted and the paper there is black.
  EXPECT_EQ(SurfacePixel(surface, 40, b.PaperV()), kBlack);
  EXPECT_EQ(SurfacePixel(surface, 75, 27), kBlack);
  EXPECT_EQ(SurfacePixel(surface, 140, 62), kBlack);
  EXPECT_EQ(SurfacePixel(surface, 141, 28), kBlack);  // its shadow
  const Row c{75, 27};
  const Row d{75, 44};
  EXPECT_EQ(SurfacePixel(surface, c.InkH(), c.InkV()), kBlack);
  EXPECT_EQ(SurfacePixel(surface, d.InkH(), d.InkV()), kStockGrey);
  // D is chosen too, but a disabled item is not highlighted, so its paper stays white.
  EXPECT_EQ(SurfacePixel(surface, 120, d.PaperV()), kWhite);
}

}  // namespace
}  // namespace korvel::os
