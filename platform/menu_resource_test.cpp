/*
 * Checks the built menu bar against the command table and the resource's own tables.
 * CollectCommands() walks the bar by handles alone, to count commands and menus, while CheckMenu()
 * carries the menu number along and works out the item number of each entry, to check order and
 * separators. Both go down into submenus, and the number of menus they met is compared with the
 * number of titles. The last test holds the slot table against a written list of parents.
 */
#include "platform/menu_resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/text_encoding.h"
#include "platform/command_table.h"

namespace korvel {
namespace {

std::string Utf8(const char* macRoman) {
  std::string_view text(macRoman);
  return MacRomanToUtf8({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

// Every command of the bar by id, and how often it was met.
void CollectCommands(const os::MenuBar& bar, os::MenuHandle menu,
                     std::map<uint16_t, std::vector<std::string>>* commands,
                     std::vector<os::MenuHandle>* reached) {
  // Noted on each visit, so a menu standing in two places appears twice here, which the caller's
  // comparison with a set brings out.
  reached->push_back(menu);
  for (const os::MenuItem& item : bar.menus[static_cast<size_t>(menu)].items) {
    if (item.kind == os::MenuItemKind::Command) (*commands)[item.id].push_back(item.text);
    if (item.kind == os::MenuItemKind::Submenu) {
      CollectCommands(bar, item.submenu, commands, reached);
    }
  }
}

TEST(MenuResource, TheBarHasItsNineMenusWithSpecialFourth) {
  os::MenuBar bar = BuildMenuResource();
  std::vector<std::string> titles;
  for (const os::MenuBarEntry& entry : bar.bar) titles.push_back(entry.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Edit", "&Data", "&Special", "&Manip",
                                              "&Calc", "&Plot", "M&odify", "&Help"}));
  const os::Menu& special = bar.menus[static_cast<size_t>(bar.bar[3].menu)];
  const os::MenuItem& windows = special.items.at(0);
  ASSERT_EQ(windows.kind, os::MenuItemKind::Submenu);
  EXPECT_EQ(windows.text, "&Windows");
  const os::Menu& windowsMenu = bar.menus[static_cast<size_t>(windows.submenu)];
  ASSERT_EQ(windowsMenu.items.size(), 1u);
  EXPECT_EQ(windowsMenu.items[0].id, 161);
  EXPECT_EQ(windowsMenu.items[0].text, "* not implemented *");
}

TEST(MenuResource, EveryCommandWithATextIsInTheBarOnceWithThatText) {
  os::MenuBar bar = BuildMenuResource();
  // A list of texts for each id, so that an id standing in two places shows up with two texts.
  std::map<uint16_t, std::vector<std::string>> commands;
  std::vector<os::MenuHandle> reached;
  for (const os::MenuBarEntry& entry : bar.bar) {
    CollectCommands(bar, entry.menu, &commands, &reached);
  }
  std::set<uint16_t> withText;
  for (const CommandRow& row : CommandTable()) {
    if (row.item == nullptr) {
      EXPECT_FALSE(commands.contains(row.id)) << row.id;
      continue;
    }
    withText.insert(row.id);
    // This has to stop the test, because commands[row.id] below would insert a missing id and
    // upset the count after the loop.
    ASSERT_TRUE(commands.contains(row.id)) << row.id;
    EXPECT_EQ(commands[row.id], std::vector<std::string>{Utf8(row.item)}) << row.id;
  }
  // Id 161 is the placeholder's and no row with a text has it, which makes the one extra.
  EXPECT_EQ(commands.size(), withText.size() + 1);  // and the placeholder
  EXPECT_EQ(commands[164], std::vector<std::string>{"Slide Sho&w"});
  // Every menu is reached once: the bar's nine and each titled submenu.
  EXPECT_EQ(reached.size(), MenuTitles().size());
  EXPECT_EQ(std::set<os::MenuHandle>(reached.begin(), reached.end()).size(), reached.size());
}

const char* TitleOf(int16_t menu) {
  for (const MenuTitle& title : MenuTitles()) {
    if (title.menu == menu) return title.title;
  }
  return nullptr;
}

// The item numbers of a menu's entries, walking the built bar: a command's from its id, a
// placeholder's and a submenu's from the resource's tables, the submenus taken in the order
// of their item numbers. Separators are -1.
void CheckMenu(const os::MenuBar& bar, os::MenuHandle handle, int16_t menu,
               std::set<int16_t>* seen) {
  seen->insert(menu);
  std::vector<SubmenuSlot> slots;
  for (const SubmenuSlot& slot : SubmenuSlots()) {
    if (slot.menu == menu) slots.push_back(slot);
  }
  // The builder gives a submenu entry no id to read a number from, so the first submenu met is
  // matched with the lowest slot, the next with the second, and so on.
  std::sort(slots.begin(), slots.end(),
            [](const SubmenuSlot& a, const SubmenuSlot& b) { return a.item < b.item; });
  size_t nextSlot = 0;
  std::vector<int> numbers;
  for (const os::MenuItem& item : bar.menus[static_cast<size_t>(handle)].items) {
    switch (item.kind) {
      case os::MenuItemKind::Separator:
        numbers.push_back(-1);
        break;
      case os::MenuItemKind::Command: {
        int number = item.id & 31;
        bool placeholder = false;
        for (const PlaceholderItem& entry : PlaceholderItems()) {
          // Id 161 would read as menu 5, item 1, although it stands in menu 51, so a placeholder
          // takes its number from the table and skips the menu check.
          if (entry.menu == menu && entry.id == item.id) {
            number = entry.item;
            placeholder = true;
          }
        }
        if (!placeholder) {
          EXPECT_EQ(item.id >> 5, menu) << item.id;
        }
        numbers.push_back(number);
        break;
      }
      case os::MenuItemKind::Submenu: {
        // Guards the index below. A failure ends only this call, and the walk of the parent menu
        // goes on.
        ASSERT_LT(nextSlot, slots.size()) << menu;
        const SubmenuSlot& slot = slots[nextSlot++];
        EXPECT_EQ(item.text, TitleOf(slot.submenu)) << slot.submenu;
        numbers.push_back(slot.item);
        CheckMenu(bar, item.submenu, slot.submenu, seen);
        break;
      }
    }
  }
  // A slot left over is a submenu that the built menu lacks.
  EXPECT_EQ(nextSlot, slots.size()) << menu;
  // Entries in increasing item numbers, and a separator exactly where the numbers skip.
  ASSERT_FALSE(numbers.empty()) << menu;
  EXPECT_NE(numbers.front(), -1) << menu;
  EXPECT_NE(numbers.back(), -1) << menu;
  // Stays -1 until the first entry, which has nothing before it to compare with.
  int previous = -1;
  bool separated = false;
  for (int number : numbers) {
    if (number == -1) {
      EXPECT_FALSE(separated) << menu << ": two separators";
      separated = true;
      continue;
    }
    if (previous >= 0) {
      EXPECT_GT(number, previous) << menu;
      // From item 4 to 6 there must be a separator, from 4 to 5 none.
      EXPECT_EQ(separated, number > previous + 1) << menu << " before item " << number;
    }
    previous = number;
    separated = false;
  }
}

TEST(MenuResource, EntriesStandByItemNumberWithSeparatorsWhereNumbersSkip) {
  os::MenuBar bar = BuildMenuResource();
  std::set<int16_t> seen;
  ASSERT_EQ(bar.bar.size(), MenuBarMenus().size());
  for (size_t i = 0; i < bar.bar.size(); ++i) {
    EXPECT_EQ(bar.bar[i].title, TitleOf(MenuBarMenus()[i]));
    CheckMenu(bar, bar.bar[i].menu, MenuBarMenus()[i], &seen);
  }
  // CheckMenu() adds a number to the set for each menu it walks, so a titled menu that hangs
  // nowhere leaves the set too small.
  EXPECT_EQ(seen.size(), MenuTitles().size());
}

TEST(MenuResource, SubmenusStandUnderTheParentsTheirNamesGive) {
  struct Case {
    int16_t parent;
    int16_t submenu;
  };
  const Case cases[] = {{3, 33},  {3, 34},  {4, 41},  {4, 42},  {5, 51},  {5, 52},
                        {5, 53},  {5, 55},  {5, 56},  {5, 57},  {6, 60},  {6, 61},
                        {6, 76},  {60, 62}, {60, 63}, {60, 64}, {60, 65}, {60, 66},
                        {60, 68}, {60, 69}, {60, 70}, {60, 75}, {7, 71},  {7, 72},
                        {7, 73},  {7, 74},  {8, 82},  {8, 83},  {9, 91},  {9, 92},
                        {9, 93},  {9, 94},  {9, 95},  {9, 96},  {9, 98},  {9, 99},
                        {9, 102}, {92, 172}, {98, 173}, {91, 174}};
  // Equal sizes, together with exactly one match for each of the distinct submenus below, leave no
  // slot outside the list.
  ASSERT_EQ(SubmenuSlots().size(), std::size(cases));
  for (const Case& c : cases) {
    int found = 0;
    for (const SubmenuSlot& slot : SubmenuSlots()) {
      if (slot.submenu != c.submenu) continue;
      ++found;
      EXPECT_EQ(slot.menu, c.parent) << c.submenu;
      // A submenu takes an item number that no command of its parent shows.
      for (const CommandRow& row : CommandTable()) {
        // For submenu 33 the id is 3 * 32 + 12 = 108. A row may have that id as long as it has no
        // text.
        EXPECT_FALSE(row.item != nullptr && row.id == c.parent * 32 + slot.item) << c.submenu;
      }
    }
    EXPECT_EQ(found, 1) << c.submenu;
  }
}

}  // namespace
}  // namespace korvel
