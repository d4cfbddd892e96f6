/*
 * Builds the main window's menu bar from constant tables and the rows of CommandTable().
 * BuildMenuResource() makes one ResourceBuilder, which takes the bar's menus in order and, for
 * each, gathers commands, then placeholders, then submenus by item number, building a submenu when
 * it meets its slot. The result is a flat list of menus that refer to one another by index. Texts
 * turn from Mac Roman into UTF-8 on the way.
 */
#include "platform/menu_resource.h"

#include <map>

#include "foundation/text_encoding.h"
#include "platform/command_table.h"

namespace korvel {

namespace {

// Left to right on the bar, so Help, menu 1, comes last.
constexpr int16_t kBarMenus[] = {2, 3, 4, 5, 6, 7, 8, 9, 1};

// Menus 172 to 174 share one title, so a menu is known by its number, not by its title.
constexpr MenuTitle kMenuTitles[] = {
    {2, "&File"},
    {3, "&Edit"},
    {4, "&Data"},
    {5, "&Special"},
    {6, "&Manip"},
    {7, "&Calc"},
    {8, "&Plot"},
    {9, "M&odify"},
    {1, "&Help"},
    {33, "Find..."},
    {34, "Go To..."},
    {41, "Close All"},
    {42, "New"},
    {51, "&Windows"},
    {52, "Arrange"},
    {53, "Locate"},
    {55, "Selector"},
    {56, "Group"},
    {57, "Results Log"},
    {60, "Transform"},
    {61, "Manipulation Options"},
    {62, "Arithmetic"},
    {63, "Exponentials"},
    {64, "Logical"},
    {65, "Rounding"},
    {66, "Summary"},
    {68, "Trigonometric"},
    {69, "Misc"},
    {70, "Dynamic"},
    {71, "Calculation Options"},
    {72, "Summaries"},
    {73, "Correlations"},
    {74, "ANOVA"},
    {75, "Date and Time"},
    {76, "Action"},
    {82, "Plot Options"},
    {83, "Smoothing"},
    {91, "Symbols"},
    {92, "Colors"},
    {93, "Dimensions"},
    {94, "Axes"},
    {95, "Scale"},
    {96, "Visibility"},
    {98, "Lines"},
    {99, "Selection"},
    {102, "Equations"},
    {172, "Add"},
    {173, "Add"},
    {174, "Add"},
};

// Columns: the parent menu, the item number the submenu stands at, the submenu.
constexpr SubmenuSlot kSubmenuSlots[] = {
    {3, 12, 33},  {3, 13, 34},                                            // Edit
    {4, 1, 42},   {4, 6, 41},                                             // Data
    {5, 1, 51},   {5, 6, 52},   {5, 7, 53},  {5, 9, 55},  {5, 10, 56},    // Special
    {5, 11, 57},                                                          //
    {6, 1, 60},   {6, 2, 76},   {6, 19, 61},                              // Manip
    {60, 7, 62},  {60, 8, 63},  {60, 9, 64}, {60, 10, 65}, {60, 11, 66},  // Transform
    {60, 12, 68}, {60, 13, 69}, {60, 14, 70}, {60, 15, 75},               //
    {7, 1, 72},   {7, 2, 73},   {7, 6, 74},  {7, 17, 71},                 // Calc
    {8, 20, 82},  {8, 21, 83},                                            // Plot
    {9, 4, 91},   {9, 5, 92},   {9, 6, 98},  {9, 7, 99},  {9, 9, 94},     // Modify
    {9, 10, 95},  {9, 11, 96},  {9, 12, 93}, {9, 13, 102},                //
    {91, 4, 174}, {92, 4, 172}, {98, 2, 173},                             // the Add submenus
};

// The Windows submenu holds this item until the menu bar's first update fills it.
constexpr PlaceholderItem kPlaceholderItems[] = {
    {51, 1, 161, "* not implemented *"},
};

std::string Utf8(const char* macRoman) {
  std::string_view text(macRoman);
  return MacRomanToUtf8({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

const char* TitleOf(int16_t menu) {
  for (const MenuTitle& title : kMenuTitles) {
    if (title.menu == menu) return title.title;
  }
  return "";
}

// Holds the bar while it grows. Build() moves it out, so a builder serves one call.
class ResourceBuilder {
 public:
  os::MenuBar Build() {
    for (int16_t menu : kBarMenus) {
      os::MenuHandle handle = AddMenu(menu);
      bar_.bar.push_back({Utf8(TitleOf(menu)), handle});
    }
    return std::move(bar_);
  }

 private:
  // Adds the menu and, by recursion, those below it, and returns its index in bar_.menus. The
  // submenu slots must form no cycle, or the recursion would not end.
  os::MenuHandle AddMenu(int16_t menu) {
    // The index is taken before any submenu is added, so a parent comes before its submenus in the
    // list.
    os::MenuHandle handle = static_cast<os::MenuHandle>(bar_.menus.size());
    bar_.menus.emplace_back();
    // Keeps the entries sorted by item number, whatever order the tables give.
    std::map<int16_t, os::MenuItem> slots;
    for (const CommandRow& row : CommandTable()) {
      int16_t item = static_cast<int16_t>(row.id & 31);
      // Id 164 is 5 * 32 + 4: menu 5, item 4. Rows without a text stay out, and of several rows
      // for one item the first with a text counts.
      if ((row.id >> 5) != menu || row.item == nullptr || slots.contains(item)) continue;
      os::MenuItem entry;
      entry.id = row.id;
      entry.text = Utf8(row.item);
      slots[item] = entry;
    }
    for (const PlaceholderItem& placeholder : kPlaceholderItems) {
      if (placeholder.menu != menu) continue;
      os::MenuItem entry;
      entry.id = placeholder.id;
      entry.text = Utf8(placeholder.text);
      slots[placeholder.item] = entry;
    }
    for (const SubmenuSlot& slot : kSubmenuSlots) {
      if (slot.menu != menu) continue;
      os::MenuItem entry;
      entry.kind = os::MenuItemKind::Submenu;
      entry.text = Utf8(TitleOf(slot.submenu));
      // This call may grow bar_.menus and move its elements, so no reference into it is held
      // across the call; the items go in by index at the end.
      entry.submenu = AddMenu(slot.submenu);
      slots[slot.item] = entry;
    }
    std::vector<os::MenuItem> items;
    int16_t last = -1;
    for (auto& [item, entry] : slots) {
      // Items 1, 2 and 5 give one separator, before 5. While last is still -1 the first entry gets
      // none.
      if (last >= 0 && item > last + 1) {
        os::MenuItem separator;
        separator.kind = os::MenuItemKind::Separator;
        items.push_back(separator);
      }
      items.push_back(std::move(entry));
      last = item;
    }
    bar_.menus[static_cast<size_t>(handle)].items = std::move(items);
    return handle;
  }

  os::MenuBar bar_;
};

}  // namespace

std::span<const int16_t> MenuBarMenus() { return kBarMenus; }
std::span<const MenuTitle> MenuTitles() { return kMenuTitles; }
std::span<const SubmenuSlot> SubmenuSlots() { return kSubmenuSlots; }
std::span<const PlaceholderItem> PlaceholderItems() { return kPlaceholderItems; }

os::MenuBar BuildMenuResource() { return ResourceBuilder().Build(); }

}  // namespace korvel
