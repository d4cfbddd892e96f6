/*
 * Checks the menu model through its public functions, and what the headless backend is shown of it
 * and sends back as events. The model tests that start from SmallBar use a bar in which id 1057
 * stands twice, so that the order of the search shows. The model outlives a single test, so each
 * model test sets its own bar first. SetMenuBar leaves the opening handler in place, and the test
 * that installs one clears it at its end.
 */
#include "os/menu.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "os/headless/headless.h"
#include "testing/menu_items.h"

namespace korvel::os {
namespace {

// File: New, -, Find > [Find, Again]; Help: About, and the submenu's id once more.
MenuBar SmallBar() {
  MenuBar bar;
  // Handles are places in this list: the third menu, 2, has no bar entry and is reached only
  // through the Find item.
  bar.menus = {
      Menu{{Command(65, "&New"), Separator(), Submenu(2, "Find")}},
      Menu{{Command(33, "&About"), Command(1057, "duplicate")}},
      Menu{{Command(1057, "Find...\tCtrl+F"), Command(1058, "Again")}},
  };
  bar.bar = {{"&File", 0}, {"&Help", 1}};
  return bar;
}

TEST(MenuText, SplitsIntoAMnemonicLabelAndTheShortcutText) {
  struct Case {
    const char* text;
    MenuLabel label;
  };
  const Case cases[] = {
      {"&Save Datafile\tCtrl+S", {"_Save Datafile", "Ctrl+S"}},
      {"Slide Sho&w", {"Slide Sho_w", ""}},
      {"Salt && Pepper", {"Salt & Pepper", ""}},
      {"snake_case &x", {"snake__case _x", ""}},
      {"Ev&aluate Derived Variable\tAlt+=", {"Ev_aluate Derived Variable", "Alt+="}},
      {"Select\tAlt+[", {"Select", "Alt+["}},
      {"trailing &", {"trailing ", ""}},
      {"", {"", ""}},
  };
  // The text is added to the message so that a failure names its row.
  for (const Case& c : cases) EXPECT_EQ(SplitMenuText(c.text), c.label) << c.text;
}

TEST(MenuModel, ItemsAreFoundByIdInBarOrderAndChangedInPlace) {
  SetMenuBar(SmallBar());
  // 1057 stands in File's submenu before Help's own copy of it.
  const MenuItem* find = FindMenuItem(1057);
  ASSERT_NE(find, nullptr);
  EXPECT_EQ(find->text, "Find...\tCtrl+F");

  EXPECT_TRUE(EnableMenuItem(1057, false));
  EXPECT_TRUE(CheckMenuItem(33, true));
  EXPECT_TRUE(SetMenuItemText(65, "&New DataFile"));
  const MenuBar& bar = CurrentMenuBar();
  EXPECT_FALSE(bar.menus[2].items[0].enabled);
  EXPECT_TRUE(bar.menus[1].items[1].enabled);  // the later copy is not touched
  EXPECT_TRUE(bar.menus[1].items[0].checked);
  EXPECT_EQ(bar.menus[0].items[0].text, "&New DataFile");

  // Successful edits leave errno as it was, so it is reset to show that the failing call sets it.
  errno = 0;
  EXPECT_FALSE(EnableMenuItem(4000, true));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(SetMenuItemText(4000, "x"));
  EXPECT_EQ(FindMenuItem(4000), nullptr);
}

TEST(MenuModel, SubmenusAreReachedByPlaceAndRebuilt) {
  SetMenuBar(SmallBar());
  MenuHandle file = BarMenu(0);
  EXPECT_EQ(BarMenu(2), kNoMenu);
  EXPECT_EQ(SubmenuAt(file, 0), kNoMenu);  // a command, not a submenu
  MenuHandle find = SubmenuAt(file, 2);
  ASSERT_EQ(find, 2);
  EXPECT_EQ(MenuItemCount(find), 2);
  // The last item goes first, because deleting place 0 would move the other item down to it.
  EXPECT_TRUE(DeleteMenuItemAt(find, 1));
  EXPECT_TRUE(DeleteMenuItemAt(find, 0));
  EXPECT_FALSE(DeleteMenuItemAt(find, 0));
  // The emptied menu keeps its place in the table, so the same handle still serves to fill it
  // again.
  EXPECT_TRUE(AppendMenuCommand(find, 1633, "  Plot"));
  EXPECT_EQ(MenuItemCount(find), 1);
  EXPECT_EQ(FindMenuItem(1633)->text, "  Plot");
  EXPECT_FALSE(AppendMenuCommand(7, 1, "x"));
  EXPECT_EQ(MenuItemCount(kNoMenu), -1);
}

TEST(MenuModel, SubmenusThatNameNoMenuOrLoopAreDropped) {
  MenuBar bar;
  bar.menus = {Menu{{Command(1, "a"), Submenu(1, "loop"), Submenu(9, "nowhere")}},
               Menu{{Command(2, "b"), Submenu(0, "back")}}};
  bar.bar = {{"A", 0}, {"B", 1}, {"C", 5}};
  // The walk from A keeps the item "loop", which leads to menu 1. There "back" names menu 0,
  // already reached, and goes; 9 lies outside the table of two and goes as well. That leaves two
  // items in menu 0 and one in menu 1.
  SetMenuBar(bar);
  const MenuBar& kept = CurrentMenuBar();
  ASSERT_EQ(kept.bar.size(), 1u);  // B is reached from A already, C names no menu
  ASSERT_EQ(kept.menus[0].items.size(), 2u);
  ASSERT_EQ(kept.menus[1].items.size(), 1u);
  EXPECT_EQ(FindMenuItem(2)->text, "b");
}

TEST(MenuModel, TheBackendIsShownTheBarOnlyWhenItChanged) {
  HeadlessBackend& headless = Headless();
  SetMenuBar(SmallBar());
  EXPECT_EQ(headless.MenuBarPresentations(), 1);
  EXPECT_EQ(headless.PresentedMenuBar(), CurrentMenuBar());
  EnableMenuItem(65, true);  // already enabled
  PresentMenuBarIfChanged();
  EXPECT_EQ(headless.MenuBarPresentations(), 1);
  EnableMenuItem(65, false);
  // The edit alone shows nothing: the backend still holds the bar as last presented.
  EXPECT_TRUE(headless.PresentedMenuBar().menus[0].items[0].enabled);
  PresentMenuBarIfChanged();
  EXPECT_EQ(headless.MenuBarPresentations(), 2);
  EXPECT_FALSE(headless.PresentedMenuBar().menus[0].items[0].enabled);
}

// Kept outside the test because the handler is a plain function pointer and can capture nothing.
int openings = 0;
void GreyNewOnOpening() {
  ++openings;
  EnableMenuItem(65, false);
}

TEST(MenuModel, OpeningAMenuRunsTheProgramFirstAndShowsWhatItLeft) {
  HeadlessBackend& headless = Headless();
  openings = 0;
  SetMenuBar(SmallBar());
  SetMenuOpeningHandler(GreyNewOnOpening);
  // The bar has only places 0 and 1, so nothing opens and the handler must not run.
  EXPECT_FALSE(headless.OpenMenu(2));
  EXPECT_EQ(openings, 0);
  ASSERT_TRUE(headless.OpenMenu(0));
  EXPECT_EQ(openings, 1);
  EXPECT_FALSE(headless.PresentedMenuBar().menus[0].items[0].enabled);

  // Only an enabled command of the bar as shown can be chosen.
  EXPECT_FALSE(headless.ChooseMenuItem(65));
  EXPECT_FALSE(headless.ChooseMenuItem(9999));
  EXPECT_EQ(headless.QueuedEventCount(), 0u);
  // 1058 stands in the Find submenu, so the choice has to reach below the top level.
  ASSERT_TRUE(headless.ChooseMenuItem(1058));
  std::optional<Event> event = headless.TakeEvent();
  ASSERT_TRUE(event);
  EXPECT_EQ(event->kind, EventKind::Command);
  EXPECT_EQ(event->command, 1058);

  ClearMenuBar();
  EXPECT_TRUE(CurrentMenuBar().bar.empty());
  MenuAboutToOpen();  // no handler any more
  EXPECT_EQ(openings, 1);
}

}  // namespace
}  // namespace korvel::os
