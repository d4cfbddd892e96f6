/*
 * Turns a live GTK menu bar and a menu model into trees of the same type, so that a test can
 * compare them with a plain ==. One path walks the widgets down from the bar, the other walks the
 * bar entries of the model and the menus they index. Both leave the fields that do not apply to a
 * kind of item at their defaults, which the comparison relies on. The search and the printer work
 * on either tree.
 */
#include "os/gtk/testing/menu_bar_reading.h"

namespace korvel::os {

namespace {

std::vector<GtkWidget*> Children(GtkWidget* container) {
  std::vector<GtkWidget*> children;
  // Null and non-containers give an empty list, so ReadItem can pass on whatever child an item
  // has.
  if (container == nullptr || !GTK_IS_CONTAINER(container)) return children;
  GList* list = gtk_container_get_children(GTK_CONTAINER(container));
  for (GList* at = list; at != nullptr; at = at->next) children.push_back(GTK_WIDGET(at->data));
  g_list_free(list);
  return children;
}

ShownMenuItem ReadItem(GtkWidget* widget) {
  ShownMenuItem item;
  item.widget = widget;
  if (GTK_IS_SEPARATOR_MENU_ITEM(widget)) {
    item.kind = MenuItemKind::Separator;
    return item;
  }
  item.sensitive = gtk_widget_get_sensitive(widget) == TRUE;
  // The labels are expected inside a container, the text first and the shortcut second. A bare
  // GtkLabel is no container and leaves both strings empty.
  std::vector<GtkWidget*> labels = Children(gtk_bin_get_child(GTK_BIN(widget)));
  // get_label keeps the mnemonic underscores, which ExpectedItem has too.
  if (!labels.empty()) item.label = gtk_label_get_label(GTK_LABEL(labels[0]));
  if (labels.size() > 1 && gtk_widget_get_visible(labels[1])) {
    item.shortcut = gtk_label_get_text(GTK_LABEL(labels[1]));
  }
  GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(widget));
  if (submenu != nullptr) {
    item.kind = MenuItemKind::Submenu;
    for (GtkWidget* child : Children(submenu)) item.submenu.push_back(ReadItem(child));
    return item;
  }
  item.kind = MenuItemKind::Command;
  item.id = GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(widget), "korvel-command"));
  item.checked = GTK_IS_CHECK_MENU_ITEM(widget) &&
                 gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(widget)) == TRUE;
  return item;
}

ShownMenuItem ExpectedItem(const MenuBar& model, const MenuItem& item, int depth) {
  ShownMenuItem shown;
  shown.kind = item.kind;
  if (item.kind == MenuItemKind::Separator) return shown;
  MenuLabel label = SplitMenuText(item.text);
  shown.label = label.mnemonicLabel;
  shown.sensitive = item.enabled;
  if (item.kind == MenuItemKind::Command) {
    shown.id = item.id;
    shown.shortcut = label.shortcutLabel;
    shown.checked = item.checked;
  } else if (depth < 32 && item.submenu >= 0 &&
             static_cast<size_t>(item.submenu) < model.menus.size()) {
    // A title starts at depth 0 and nothing expands from depth 32 on, so menus that refer to each
    // other in a circle still end.
    for (const MenuItem& sub : model.menus[static_cast<size_t>(item.submenu)].items) {
      shown.submenu.push_back(ExpectedItem(model, sub, depth + 1));
    }
  }
  return shown;
}

}  // namespace

ShownBar ReadMenuBar(GtkWidget* menuBar) {
  ShownBar bar;
  for (GtkWidget* child : Children(menuBar)) bar.push_back(ReadItem(child));
  return bar;
}

ShownBar ExpectedMenuBar(const MenuBar& model) {
  ShownBar bar;
  for (const MenuBarEntry& entry : model.bar) {
    MenuItem title;
    title.kind = MenuItemKind::Submenu;
    title.text = entry.title;
    title.submenu = entry.menu;
    bar.push_back(ExpectedItem(model, title, 0));
  }
  return bar;
}

const ShownMenuItem* FindShown(const ShownBar& bar, unsigned id) {
  for (const ShownMenuItem& item : bar) {
    // The kind is tested because separators and submenus carry id 0. The pointer leads into the
    // bar and lasts only as long as its items.
    if (item.kind == MenuItemKind::Command && item.id == id) return &item;
    if (const ShownMenuItem* found = FindShown(item.submenu, id)) return found;
  }
  return nullptr;
}

void PrintTo(const ShownMenuItem& item, std::ostream* out) {
  *out << "{" << static_cast<int>(item.kind) << " " << item.id << " \"" << item.label << "\" \""
       << item.shortcut << "\"" << (item.sensitive ? "" : " grey") << (item.checked ? " checked" : "");
  if (!item.submenu.empty()) {
    *out << " [";
    for (const ShownMenuItem& sub : item.submenu) {
      PrintTo(sub, out);
      *out << " ";
    }
    *out << "]";
  }
  *out << "}";
}

}  // namespace korvel::os
