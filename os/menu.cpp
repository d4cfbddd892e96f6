/*
 * Keeps the one menu model of the process, changes it by command id or by place, and hands it to
 * the current backend. SetMenuBar first prunes the bar so that no menu is reached twice, and the
 * recursive search by id relies on that to end. The item edits only mark the model as changed; the
 * backend sees them at the next PresentMenuBarIfChanged, which SetMenuBar and MenuAboutToOpen call
 * themselves. Splitting a menu text and tracking a popup leave the model alone.
 */
#include "os/menu.h"

#include <cerrno>
#include <vector>

#include "os/backend.h"

namespace korvel::os {

namespace {

struct MenuModelState {
  MenuBar bar;
  bool changed = false;
  MenuOpeningHandler openingHandler = nullptr;
  MenuFont font;
};

MenuModelState state;

// Tests only that the handle indexes the table, so a menu that no item leads to any more still
// counts as valid.
bool ValidMenu(MenuHandle menu) {
  return menu >= 0 && static_cast<size_t>(menu) < state.bar.menus.size();
}

// Keeps each menu reachable once: a submenu item that names no menu, or one already reached,
// goes, and so does a bar entry that does.
void PruneMenu(MenuBar& bar, MenuHandle menu, std::vector<bool>& reached) {
  // Marked before the descent, so that an item leading back to this menu or to one above it is
  // erased instead of followed without end.
  reached[static_cast<size_t>(menu)] = true;
  std::vector<MenuItem>& items = bar.menus[static_cast<size_t>(menu)].items;
  for (size_t i = 0; i < items.size();) {
    MenuItem& item = items[i];
    if (item.kind == MenuItemKind::Submenu) {
      MenuHandle sub = item.submenu;
      if (sub < 0 || static_cast<size_t>(sub) >= bar.menus.size() ||
          reached[static_cast<size_t>(sub)]) {
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
        // No step forward here: the erase has moved the next item into place i.
        continue;
      }
      PruneMenu(bar, sub, reached);
    }
    ++i;
  }
}

// Searches depth first and indexes with the handle unchecked, which holds because pruning left
// only submenu items that name a menu in the table.
MenuItem* FindIn(MenuHandle menu, MenuCommandId id) {
  for (MenuItem& item : state.bar.menus[static_cast<size_t>(menu)].items) {
    if (item.kind == MenuItemKind::Command && item.id == id) return &item;
    if (item.kind == MenuItemKind::Submenu) {
      if (MenuItem* found = FindIn(item.submenu, id)) return found;
    }
  }
  return nullptr;
}

MenuItem* FindMutable(MenuCommandId id) {
  for (const MenuBarEntry& entry : state.bar.bar) {
    if (MenuItem* found = FindIn(entry.menu, id)) return found;
  }
  return nullptr;
}

MenuItem* ItemOrFail(MenuCommandId id) {
  MenuItem* item = FindMutable(id);
  if (item == nullptr) errno = ENOENT;
  return item;
}

}  // namespace

void SetMenuBar(MenuBar bar) {
  // One list serves all bar entries, so a menu already reached as a submenu of an earlier entry
  // also costs a later entry its place.
  std::vector<bool> reached(bar.menus.size(), false);
  for (size_t i = 0; i < bar.bar.size();) {
    MenuHandle menu = bar.bar[i].menu;
    if (menu < 0 || static_cast<size_t>(menu) >= bar.menus.size() ||
        reached[static_cast<size_t>(menu)]) {
      bar.bar.erase(bar.bar.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    PruneMenu(bar, menu, reached);
    ++i;
  }
  state.bar = std::move(bar);
  // Set without comparing, so even an equal bar is presented again.
  state.changed = true;
  PresentMenuBarIfChanged();
}

const MenuBar& CurrentMenuBar() { return state.bar; }

void ClearMenuBar() { state = MenuModelState{}; }

// The pointer leads into the model's own vectors: adding or deleting items in that menu, or
// replacing the bar, can leave it dangling. A miss gives null and leaves errno alone.
const MenuItem* FindMenuItem(MenuCommandId id) { return FindMutable(id); }

bool EnableMenuItem(MenuCommandId id, bool enabled) {
  MenuItem* item = ItemOrFail(id);
  if (item == nullptr) return false;
  // Compared before the assignment, and only ever set to true, so an edit that alters nothing
  // keeps an earlier change pending.
  if (item->enabled != enabled) state.changed = true;
  item->enabled = enabled;
  return true;
}

bool CheckMenuItem(MenuCommandId id, bool checked) {
  MenuItem* item = ItemOrFail(id);
  if (item == nullptr) return false;
  if (item->checked != checked) state.changed = true;
  item->checked = checked;
  return true;
}

bool SetMenuItemText(MenuCommandId id, const std::string& text) {
  MenuItem* item = ItemOrFail(id);
  if (item == nullptr) return false;
  if (item->text != text) state.changed = true;
  item->text = text;
  return true;
}

// Positions count from 0 over the entries that pruning kept, so a dropped entry moves the later
// ones a place to the left.
MenuHandle BarMenu(int position) {
  if (position < 0 || static_cast<size_t>(position) >= state.bar.bar.size()) return kNoMenu;
  return state.bar.bar[static_cast<size_t>(position)].menu;
}

MenuHandle SubmenuAt(MenuHandle menu, int position) {
  if (!ValidMenu(menu)) return kNoMenu;
  const std::vector<MenuItem>& items = state.bar.menus[static_cast<size_t>(menu)].items;
  if (position < 0 || static_cast<size_t>(position) >= items.size()) return kNoMenu;
  const MenuItem& item = items[static_cast<size_t>(position)];
  return item.kind == MenuItemKind::Submenu ? item.submenu : kNoMenu;
}

int MenuItemCount(MenuHandle menu) {
  if (!ValidMenu(menu)) return -1;
  return static_cast<int>(state.bar.menus[static_cast<size_t>(menu)].items.size());
}

bool DeleteMenuItemAt(MenuHandle menu, int position) {
  if (!ValidMenu(menu)) {
    errno = EINVAL;
    return false;
  }
  std::vector<MenuItem>& items = state.bar.menus[static_cast<size_t>(menu)].items;
  if (position < 0 || static_cast<size_t>(position) >= items.size()) {
    errno = EINVAL;
    return false;
  }
  // A deleted submenu's own menu stays in the table, reached by nothing.
  items.erase(items.begin() + position);
  state.changed = true;
  return true;
}

bool AppendMenuCommand(MenuHandle menu, MenuCommandId id, const std::string& text) {
  if (!ValidMenu(menu)) {
    errno = EINVAL;
    return false;
  }
  MenuItem item;
  item.kind = MenuItemKind::Command;
  item.id = id;
  item.text = text;
  state.bar.menus[static_cast<size_t>(menu)].items.push_back(std::move(item));
  state.changed = true;
  return true;
}

void PresentMenuBarIfChanged() {
  if (!state.changed) return;
  // Cleared before the call, so that an edit made while the backend presents stays marked for the
  // next time.
  state.changed = false;
  CurrentBackend().PresentMenuBar(state.bar);
}

void SetMenuOpeningHandler(MenuOpeningHandler handler) { state.openingHandler = handler; }

void SetMenuFont(MenuFont font) { state.font = font; }
const MenuFont& CurrentMenuFont() { return state.font; }

void MenuAboutToOpen() {
  // The handler runs first so that its edits are in the bar presented next. If it calls
  // SetMenuBar, that has already presented, and the call below finds nothing to do.
  if (state.openingHandler != nullptr) state.openingHandler();
  PresentMenuBarIfChanged();
}

// For example, "Salt && Pe_p&per\tCtrl+P" gives "Salt & Pe__p_per" and "Ctrl+P". A second tab
// would stay in the shortcut label.
MenuLabel SplitMenuText(std::string_view text) {
  MenuLabel label;
  size_t tab = text.find('\t');
  std::string_view shown = text.substr(0, tab);
  if (tab != std::string_view::npos) label.shortcutLabel = std::string(text.substr(tab + 1));
  for (size_t i = 0; i < shown.size(); ++i) {
    char c = shown[i];
    if (c == '&') {
      if (i + 1 < shown.size() && shown[i + 1] == '&') {
        label.mnemonicLabel.push_back('&');
        // Steps over the second "&", which would otherwise be read as a mnemonic mark: "&&&x"
        // gives "&_x".
        ++i;
      } else if (i + 1 < shown.size()) {
        label.mnemonicLabel.push_back('_');
      }
      // A lone "&" at the end marks nothing and shows nothing.
    } else if (c == '_') {
      label.mnemonicLabel.append("__");
    } else {
      label.mnemonicLabel.push_back(c);
    }
  }
  return label;
}

}  // namespace korvel::os

namespace korvel::os {

void Backend::PresentMenuBar(const MenuBar&) {}

std::optional<MenuCommandId> Backend::TrackPopupMenu(const PopupMenu&, const PopupPlacement&) {
  errno = ENOSYS;
  return std::nullopt;
}

std::optional<MenuCommandId> TrackPopupMenu(const PopupMenu& popup,
                                            const PopupPlacement& placement) {
  // Without menus[0] there is no top level to show, so the backend is not asked.
  if (popup.menus.empty()) {
    errno = EINVAL;
    return std::nullopt;
  }
  return CurrentBackend().TrackPopupMenu(popup, placement);
}

}  // namespace korvel::os
