#pragma once
// The GTK menu bar read back from its widgets, and what it should show for a model, so that
// tests can compare the two whole.

#include <gtk/gtk.h>

#include <ostream>
#include <string>
#include <vector>

#include "os/menu.h"

namespace korvel::os {

struct ShownMenuItem {
  MenuItemKind kind = MenuItemKind::Command;
  unsigned id = 0;              // commands
  std::string label;            // with its underscore mnemonic
  std::string shortcut;         // the text at the right, empty when none shows
  bool sensitive = true;
  bool checked = false;         // commands
  std::vector<ShownMenuItem> submenu;
  GtkWidget* widget = nullptr;  // not compared
  friend bool operator==(const ShownMenuItem& a, const ShownMenuItem& b) {
    return a.kind == b.kind && a.id == b.id && a.label == b.label && a.shortcut == b.shortcut &&
           a.sensitive == b.sensitive && a.checked == b.checked && a.submenu == b.submenu;
  }
};

// A title of the bar with its menu.
using ShownBar = std::vector<ShownMenuItem>;

ShownBar ReadMenuBar(GtkWidget* menuBar);
// The bar as a mirror of the model shows it.
ShownBar ExpectedMenuBar(const MenuBar& model);
// The first command item with the id, nullptr when none.
const ShownMenuItem* FindShown(const ShownBar& bar, unsigned id);

void PrintTo(const ShownMenuItem& item, std::ostream* out);

}  // namespace korvel::os
