#pragma once
// The main window's menu bar as GTK widgets that mirror the program's model. Every command
// item is a check item whose label holds the text with its mnemonic and, at the right, the
// shortcut's own text (GTK's accelerators play no part: the program's shortcuts run through
// its own table). A new model is shown by changing the widgets in place where a menu keeps
// its shape, so a menu being opened never loses the widget under the pointer; a menu whose
// shape changed is rebuilt. Before a menu of the bar opens, the program brings the model up
// to date: a press on the bar, Alt with a title's mnemonic and F10 first call
// MenuAboutToOpen.

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <vector>

#include "os/menu.h"

namespace korvel::os {

class GtkMenuBarView {
 public:
  using CommandSink = std::function<void(MenuCommandId)>;

  explicit GtkMenuBarView(CommandSink sink);
  ~GtkMenuBarView();
  GtkMenuBarView(const GtkMenuBarView&) = delete;
  GtkMenuBarView& operator=(const GtkMenuBarView&) = delete;

  // Shows the model in the window's GtkMenuBar; nullptr forgets the widgets, which their
  // window destroys. The last model given is shown in a bar attached later.
  void Attach(GtkWidget* menuBar);
  void Present(const MenuBar& model);

  // Whether Alt with the character opens a menu of the bar (its title's mnemonic, in any
  // case).
  bool IsBarMnemonic(char32_t character) const;
  // Whether a menu of the bar, or one of its submenus, is showing.
  bool MenuShowing() const;

 private:
  struct ShownMenu;
  struct ShownItem {
    MenuItemKind kind = MenuItemKind::Command;
    GtkWidget* widget = nullptr;
    GtkWidget* label = nullptr;
    GtkWidget* shortcut = nullptr;
    std::unique_ptr<ShownMenu> submenu;
  };
  struct ShownMenu {
    GtkWidget* menu = nullptr;
    std::vector<ShownItem> items;
  };
  struct ShownEntry {
    GtkWidget* widget = nullptr;
    GtkWidget* label = nullptr;
    ShownMenu menu;
  };

  void Sync();
  void SyncMenu(ShownMenu& shown, MenuHandle handle, int depth);
  void RebuildMenu(ShownMenu& shown, const Menu& model);
  ShownItem MakeItem(MenuItemKind kind);
  void UpdateItem(ShownItem& item, const MenuItem& model, int depth);
  void SetChecked(GtkWidget* item, bool checked);

  static gboolean OnBarPress(GtkWidget*, GdkEventButton* event, gpointer self);
  static void OnActivate(GtkMenuItem* item, gpointer self);

  CommandSink sink_;
  MenuBar model_;
  GtkWidget* bar_ = nullptr;
  std::vector<ShownEntry> entries_;
  int quiet_ = 0;  // the program's own changes are under way
};

}  // namespace korvel::os
