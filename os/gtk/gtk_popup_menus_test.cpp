// Popup menus on the screen: the program's builders shown as GTK menus at the point asked
// for, chosen with the pointer through XTest, left with Escape or a click outside.

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "os/gtk/testing/gtk_test_fixture.h"
#include "os/gtk/testing/screen_script.h"
#include "platform/popup_menus.h"
#include "platform/shell_state.h"
#include "platform/window_manager.h"
#include "testing/counted_text.h"

namespace korvel::os {
namespace {

using fixtures::Counted;

// Opens the program's popups on an X display and works them with pointer and keys. A popup runs a
// loop of its own and RunPopupAtPoint returns only when it has closed, so a test first hands
// ScreenScript a step, a condition on a window and an action, which is carried out inside that
// loop. The items' routines note their names in this list, and the test compares it after the
// popup is gone. A timer closes a popup that no step has closed.
std::vector<std::string> ran;

// GTK shows a menu inside a toplevel window that has the menu as its only child, which tells a
// popup from the program's other windows.
bool IsPopupWindow(GtkWindow* window) {
  GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
  return child != nullptr && GTK_IS_MENU(child);
}

// The shown popup window whose menu holds the item with the label.
std::function<bool(GtkWindow*)> PopupHolding(const std::string& label) {
  // The label is captured by value because the condition is tried long after this call has
  // returned.
  return [label](GtkWindow* window) {
    if (!IsPopupWindow(window)) return false;
    GtkWidget* menu = gtk_bin_get_child(GTK_BIN(window));
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
    bool found = false;
    for (GList* at = children; at != nullptr; at = at->next) {
      const gchar* text = gtk_menu_item_get_label(GTK_MENU_ITEM(at->data));
      if (text != nullptr && label == text) found = true;
    }
    g_list_free(children);
    // A menu that is built but not yet mapped does not count, so a step never clicks before the
    // popup is up.
    return found && gtk_widget_get_mapped(menu);
  };
}

// Null when no item has exactly this label. ClickWidget needs a widget, so a step asks only for
// items its popup holds.
GtkWidget* ItemLabelled(GtkWindow* window, const std::string& label) {
  GtkWidget* menu = gtk_bin_get_child(GTK_BIN(window));
  GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
  GtkWidget* found = nullptr;
  for (GList* at = children; at != nullptr; at = at->next) {
    const gchar* text = gtk_menu_item_get_label(GTK_MENU_ITEM(at->data));
    if (text != nullptr && label == text) found = GTK_WIDGET(at->data);
  }
  g_list_free(children);
  return found;
}

// The texts hold characters with a special meaning elsewhere: the byte c9 must come out as an
// ellipsis, and the ampersand and underscore must show as they stand instead of marking a
// mnemonic.
void ThreeItems() {
  AppendPopupItemFlagged(Counted("Prob Plots of \xc9"), [] { ran.push_back("prob"); });
  AppendPopupSeparator();
  AppendPopupItemFlagged(Counted("R&D_1"), [] { ran.push_back("r&d"); });
  AppendPopupItemFlagged(Counted("third"), [] { ran.push_back("third"); });
}

class GtkPopups : public ProgramOnGtkTest {
 protected:
  void SetUp() override {
    ProgramOnGtkTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(InitWindowManager());
    script_ = std::make_unique<ScreenScript>(x());
    ran.clear();
    // A popup the script never reached is closed, so that its loop ends.
    guard_ = g_timeout_add_seconds(30, CloseOpenPopup, this);
  }
  void TearDown() override {
    // The timer holds a pointer to this test, so it goes before the test does. The id is still 0
    // when SetUp returned early.
    if (guard_ != 0) g_source_remove(guard_);
    // The script was made on the fixture's display connection and is released before the base
    // class ends.
    script_.reset();
    ProgramOnGtkTest::TearDown();
  }

  // Deactivating the menu quits the popup's loop with nothing chosen. Between popups there is no
  // open menu and nothing to do.
  static gboolean CloseOpenPopup(gpointer self) {
    auto* test = static_cast<GtkPopups*>(self);
    if (GtkWidget* menu = test->gtk().OpenPopupMenu()) {
      gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
    }
    // The source stays alive, so a second popup in the same test is guarded too and the id
    // TearDown removes is still valid.
    return G_SOURCE_CONTINUE;
  }

  // The root point of a client point.
  void RootOf(int h, int v, int* x, int* y) {
    int left = 0;
    int top = 0;
    ClientOrigin(&left, &top);
    *x = left + h;
    *y = top + v;
  }
  // The toplevel is the popup's own window, not the main one, so the root point starts from that
  // window's origin.
  void ClickWidget(GtkWidget* widget, unsigned button = 1) {
    GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    int dx = 0;
    int dy = 0;
    gtk_widget_translate_coordinates(widget, toplevel, allocation.width / 2,
                                     allocation.height / 2, &dx, &dy);
    int left = 0;
    int top = 0;
    x().WindowOrigin(ToplevelXWindow(toplevel), &left, &top);
    x().MovePointer(left + dx, top + dy);
    x().PressButton(button);
    x().ReleaseButton(button);
  }

  ScreenScript& Script() { return *script_; }

  std::unique_ptr<ScreenScript> script_;
  guint guard_ = 0;
};

TEST_F(GtkPopups, AClickedItemRunsItsRoutineAndTextsShowAsTheyStand) {
  std::vector<std::string> labels;
  bool underline = true;
  Script().WhenWindow(PopupHolding("third"), [&](const ScreenScript::Shown& shown) {
    GtkWidget* menu = gtk_bin_get_child(GTK_BIN(shown.window));
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
    for (GList* at = children; at != nullptr; at = at->next) {
      if (GTK_IS_SEPARATOR_MENU_ITEM(at->data)) continue;
      labels.push_back(gtk_menu_item_get_label(GTK_MENU_ITEM(at->data)));
      underline = underline && gtk_menu_item_get_use_underline(GTK_MENU_ITEM(at->data));
    }
    g_list_free(children);
    ClickWidget(ItemLabelled(shown.window, "R&D_1"));
  });
  RunPopupAtPoint(60, 40, ThreeItems);
  EXPECT_FALSE(Script().TimedOut());
  EXPECT_EQ(labels, (std::vector<std::string>{"Prob Plots of \u2026", "R&D_1", "third"}));
  EXPECT_FALSE(underline);
  EXPECT_EQ(ran, (std::vector<std::string>{"r&d"}));
}

TEST_F(GtkPopups, EscapeOrAClickOutsideChoosesNothing) {
  Script().WhenWindow(PopupHolding("third"), [this](const ScreenScript::Shown&) {
    x().TapKey(GDK_KEY_Escape);
  });
  RunPopupAtPoint(60, 40, ThreeItems);
  // Set only after the first popup has closed, since both steps wait for the same label.
  Script().WhenWindow(PopupHolding("third"), [this](const ScreenScript::Shown&) {
    int rootX = 0;
    int rootY = 0;
    // This client point has to lie outside the popup opened at (60, 40), or the click would choose
    // an item.
    RootOf(300, 250, &rootX, &rootY);
    x().MovePointer(rootX, rootY);
    x().PressButton(1);
    x().ReleaseButton(1);
  });
  RunPopupAtPoint(60, 40, ThreeItems);
  EXPECT_FALSE(Script().TimedOut());
  EXPECT_TRUE(ran.empty());
}

TEST_F(GtkPopups, ASubmenuItemIsChosenAndAPictureShowsThePopupOpen) {
  // The routine put into the table captures nothing, so the list is static; it is cleared because
  // it outlives one run of the test.
  static std::vector<int32_t> reached;
  reached.clear();
  PopupSubmenuRoutines& submenus = PopupSubmenus();
  // Puts a recording routine in row 0 of the choice table. It is a named variable so that it lasts
  // until the popup has run.
  const SwappedRow<decltype(submenus.choice), PopupChoiceRoutine> compute(
      submenus.choice, 0, [](int32_t index) { reached.push_back(index); });
  Script()
      .WhenWindow(PopupHolding("Compute"),
                  [this](const ScreenScript::Shown& shown) {
                    ClickWidget(ItemLabelled(shown.window, "Compute"));
                  })
      .WhenWindow(PopupHolding("Leverages"), [this](const ScreenScript::Shown& shown) {
        // The submenu is drawn and the server brought up to date before the pixels are read.
        for (int i = 0; i < 5; ++i) gtk().Pump();
        gdk_display_sync(gdk_display_get_default());
        int left = 0;
        int top = 0;
        x().WindowOrigin(Toplevel(), &left, &top);
        Surface picture;
        if (x().ReadPixels(x().Root(), left, top, 640, 400, &picture)) {
          WriteScreenshot(picture, "popup_with_submenu.png");
        }
        ClickWidget(ItemLabelled(shown.window, "Leverages"));
      });
  RunPopupAtPoint(60, 40, [] {
    AppendPopupItemFlagged(Counted("Print table"), [] { ran.push_back("print"); });
    AppendPopupSubmenu(239, [] {
      AppendPopupItem(Counted("Predicted"));
      AppendPopupItem(Counted("Residuals"));
      AppendPopupItem(Counted("Leverages"));
    });
  });
  EXPECT_FALSE(Script().TimedOut());
  EXPECT_TRUE(ran.empty());
  // The submenu's choices count from 0, so Leverages, the third, is 2.
  EXPECT_EQ(reached, (std::vector<int32_t>{2}));
}

// The popup must open with item 3 under the point. TrackPopupMenu turns a top of 165 into 165 + 17
// * 3 - 16 = 200, then moves the menu up by the distance to the item's middle. With items 25 high
// and no padding that is 25 + 25 + 12 = 62: the menu starts at 138 and item 3 covers 188 to 213.
TEST_F(GtkPopups, AnIndexPopupOpenedAtAPointAnswersTheSelectedIndexForAClickThere) {
  const int pointH = 120;
  const int pointV = 200;
  Script().WhenWindow(PopupHolding("fifth"), [this, pointH, pointV](const ScreenScript::Shown&) {
    int rootX = 0;
    int rootY = 0;
    RootOf(pointH, pointV, &rootX, &rootY);
    x().MovePointer(rootX, rootY);
    x().PressButton(1);
    x().ReleaseButton(1);
  });
  // Starts at a value that is no item's index, so an answer never written would show.
  int32_t index = -1;
  EXPECT_TRUE(ChoosePopupIndex(3, pointH, pointV,
                               [] {
                                 for (const char* text : {"first", "second", "third", "fourth",
                                                          "fifth"}) {
                                   AppendPopupItem(Counted(text));
                                 }
                               },
                               &index));
  EXPECT_FALSE(Script().TimedOut());
  EXPECT_EQ(index, 3);
}

TEST_F(GtkPopups, ARightButtonPressMoveAndReleaseChooses) {
  int rootX = 0;
  int rootY = 0;
  RootOf(60, 40, &rootX, &rootY);
  x().MovePointer(rootX, rootY);
  // The button goes down before the popup exists and stays down until the step lets it go over an
  // item.
  x().PressButton(3);
  x().Sync();
  MutableEventModifiers().rightButtonModifier = true;
  Script().WhenWindow(PopupHolding("third"), [this](const ScreenScript::Shown& shown) {
    GtkWidget* item = ItemLabelled(shown.window, "third");
    // ClickWidget would press again, so this step finds the item's middle itself and only moves
    // and releases.
    GtkWidget* toplevel = gtk_widget_get_toplevel(item);
    GtkAllocation allocation;
    gtk_widget_get_allocation(item, &allocation);
    int dx = 0;
    int dy = 0;
    gtk_widget_translate_coordinates(item, toplevel, allocation.width / 2,
                                     allocation.height / 2, &dx, &dy);
    int left = 0;
    int top = 0;
    x().WindowOrigin(ToplevelXWindow(toplevel), &left, &top);
    x().MovePointer(left + dx, top + dy);
    // GTK has to handle the motion first, because the release chooses the item selected at that
    // moment.
    x().Sync();
    for (int i = 0; i < 5; ++i) gtk().Pump();
    x().ReleaseButton(3);
  });
  RunPopupAtPoint(60, 40, ThreeItems);
  // The modifiers are shared by the whole program, so the flag is put back for the tests that
  // follow.
  MutableEventModifiers().rightButtonModifier = false;
  EXPECT_FALSE(Script().TimedOut());
  EXPECT_EQ(ran, (std::vector<std::string>{"third"}));
}

}  // namespace
}  // namespace korvel::os
