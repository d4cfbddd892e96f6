// The Windows submenu on the screen: the program's open windows, front to back, listed each
// time the Special menu opens.

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/scratch_file.h"
#include "os/gtk/testing/gtk_test_fixture.h"
#include "os/gtk/testing/menu_bar_reading.h"
#include "platform/menu_bar.h"
#include "platform/menu_state.h"
#include "platform/window_manager.h"
#include "platform/window_walks.h"
#include "store/document.h"
#include "testing/object_store.h"
#include "testing/window_records_for_test.h"

namespace korvel::os {
namespace {

class GtkWindowsSubmenu : public ProgramOnGtkTest {
 protected:
  void SetUp() override {
    ProgramOnGtkTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(InitWindowManager());
    ASSERT_TRUE(CreateScratchFile());
    ASSERT_TRUE(NewDocument());
    InstallMenuBar();
    SetMenuOpeningHandler(AdjustMenus);
  }
  void TearDown() override {
    CloseDocument();
    CloseScratchFile();
    ProgramOnGtkTest::TearDown();
  }

  const ShownMenuItem* SpecialMenu() {
    bar_ = ReadMenuBar(gtk().MenuBarWidget());
    return bar_.size() > 3 ? &bar_[3] : nullptr;
  }
  bool SpecialShows() {
    const ShownMenuItem* special = SpecialMenu();
    if (special == nullptr) return false;
    GtkWidget* menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(special->widget));
    return menu != nullptr && gtk_widget_get_mapped(menu);
  }

  ShownBar bar_;
};

TEST_F(GtkWindowsSubmenu, ListsTheOpenWindowsFrontToBackAndFoldersWithoutBlanks) {
  // Opened in this order, so the list holds them the other way round.
  OpenWindowRecordForTest(korvel::NamedObjectForTest("Plot of y", 22));
  OpenWindowRecordForTest(korvel::NamedObjectForTest("Data", 11));
  OpenWindowRecordForTest(korvel::NamedObjectForTest("Notes", 13));
  ASSERT_EQ(PlainWindowObjects().size(), 3U);

  // A bar given after the window showed is laid out by the loop; until it is, the
  // mnemonic finds no title to open.
  ASSERT_TRUE(PumpUntil([this] {
    const ShownMenuItem* special = SpecialMenu();
    return special != nullptr && gtk_widget_get_mapped(special->widget) &&
           gtk_widget_get_allocated_width(special->widget) > 1;
  })) << "the menu bar was not laid out";
  x().PressKey(GDK_KEY_Alt_L);
  x().TapKey(GDK_KEY_s);
  x().ReleaseKey(GDK_KEY_Alt_L);
  ASSERT_TRUE(PumpUntil([this] { return SpecialShows(); })) << "Special did not open";
  const ShownMenuItem* special = SpecialMenu();
  ASSERT_NE(special, nullptr);
  EXPECT_EQ(special->label, "_Special");
  ASSERT_FALSE(special->submenu.empty());
  const ShownMenuItem& windows = special->submenu[0];
  EXPECT_EQ(windows.label, "_Windows");
  std::vector<std::string> labels;
  std::vector<unsigned> ids;
  for (const ShownMenuItem& item : windows.submenu) {
    labels.push_back(item.label);
    ids.push_back(item.id);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"  Notes", "Data", "  Plot of y"}));
  EXPECT_EQ(ids, (std::vector<unsigned>{51 * 32 + 1, 51 * 32 + 2, 51 * 32 + 3}));
  EXPECT_EQ(ReadMenuBar(gtk().MenuBarWidget()), ExpectedMenuBar(CurrentMenuBar()));
  gtk_menu_shell_deactivate(GTK_MENU_SHELL(gtk().MenuBarWidget()));
}

}  // namespace
}  // namespace korvel::os
