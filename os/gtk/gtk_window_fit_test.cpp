// Windows kept on the screen without a window manager: one larger than the work area, and
// one placed partly off it, each shown as the server sees it.

#include "os/gtk/gtk_window_fit.h"

#include <gtest/gtest.h>

#include "os/gtk/testing/gtk_test_fixture.h"

namespace korvel::os {
namespace {

class GtkWindowFit : public GtkBackendTest {};

TEST_F(GtkWindowFit, AWindowLargerThanTheWorkAreaOrPlacedOffItIsShownInsideIt) {
  GdkRectangle area{};
  ASSERT_TRUE(OwnerWorkArea(nullptr, &area));
  struct Case {
    int left;
    int top;
    int width;
    int height;
  };
  const Case cases[] = {
      {-50, -11, area.width + 480, area.height + 500},  // the chooser of a smaller screen
      {area.width - 100, area.height - 50, 400, 300},    // off the bottom right
      {100, 100, 400, 300},                              // inside: stays where it is
  };
  for (const Case& c : cases) {
    GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(widget);
    gtk_window_set_title(window, "Fitted");
    gtk_window_set_default_size(window, c.width, c.height);
    gtk_window_move(window, c.left, c.top);
    KeepInsideWorkArea(window, nullptr);
    gtk_widget_show(widget);
    const unsigned long xid = ToplevelXWindow(widget);
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    auto placed = [&] {
      return x().WindowOrigin(xid, &left, &top) && x().WindowSize(xid, &width, &height) &&
             left >= area.x && top >= area.y && left + width <= area.x + area.width &&
             top + height <= area.y + area.height;
    };
    EXPECT_TRUE(PumpUntil(placed, 5000))
        << c.left << "," << c.top << " " << c.width << "x" << c.height << ": shown at " << left
        << "," << top << " " << width << "x" << height;
    if (c.left == 100) {
      EXPECT_EQ(left, 100);
      EXPECT_EQ(top, 100);
    }
    gtk_widget_destroy(widget);
  }
}

}  // namespace
}  // namespace korvel::os
