/*
 * Keeps the widgets of a GTK menu bar in step with a MenuBar model and hands chosen commands to a
 * sink. Present stores the model and Sync carries it over: bar entries are added or dropped at the
 * end, a menu is rebuilt only when the kinds of its items differ, and the rest is updated in
 * place. Each command widget carries its id and its wanted mark as object data, which OnActivate
 * reads back. While quiet_ is above zero, activations come from the update itself and are not
 * passed on.
 */
#include "os/gtk/gtk_menu_bar.h"

#include <utility>

#include "os/gtk/gtk_text.h"

namespace korvel::os {

namespace {

constexpr const char* kCommandKey = "korvel-command";
// Has to match the class named in the selector of kCommandCss.
constexpr const char* kCommandClass = "korvel-command";
// A command's mark shows only when it is checked, as menus have it; the theme would draw an
// empty box beside every other command.
constexpr const char* kCommandCss =
    "menuitem.korvel-command check:not(:checked) {"
    " -gtk-icon-source: none; background: none; border-color: transparent; box-shadow: none; }";

void InstallCommandStyle() {
  // The style belongs to the screen, not to a view, so it is added once however many views are
  // made.
  static bool installed = false;
  GdkScreen* screen = gdk_screen_get_default();
  // Without a screen the flag stays false, so a later view tries again.
  if (installed || screen == nullptr) return;
  installed = true;
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, kCommandCss, -1, nullptr);
  gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // The screen holds its own reference, so this one can go.
  g_object_unref(provider);
}
// The mark the program asked for, kept apart from the widget's own, which a click changes.
constexpr const char* kCheckedKey = "korvel-checked";
// Deeper than any menu the program builds; the model's own pruning already ends every walk.
constexpr int kMaxDepth = 32;

bool ValidHandle(const MenuBar& bar, MenuHandle handle) {
  // The sign is tested before the cast, since a negative handle would turn into a large index.
  return handle >= 0 && static_cast<size_t>(handle) < bar.menus.size();
}

// The mnemonic character of a label written with underscores, 0 when it has none.
gunichar MnemonicOf(const std::string& label) {
  // Stops one short of the end, so a trailing underscore is no mnemonic and an empty label is
  // never read.
  for (size_t i = 0; i + 1 < label.size(); ++i) {
    if (label[i] != '_') continue;
    if (label[i + 1] == '_') {
      // A doubled underscore stands for a plain one and both are skipped: a__b_c gives c.
      ++i;
      continue;
    }
    return g_utf8_get_char_validated(label.c_str() + i + 1, -1);
  }
  return 0;
}

// A label with its mnemonic, left, and the shortcut's text, right and dimmed.
GtkWidget* LabelBox(GtkWidget** label, GtkWidget** shortcut) {
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 24);
  *label = gtk_label_new(nullptr);
  gtk_label_set_xalign(GTK_LABEL(*label), 0.0F);
  gtk_widget_set_hexpand(*label, TRUE);
  gtk_box_pack_start(GTK_BOX(box), *label, TRUE, TRUE, 0);
  gtk_widget_show(*label);
  if (shortcut != nullptr) {
    *shortcut = gtk_label_new(nullptr);
    gtk_label_set_xalign(GTK_LABEL(*shortcut), 1.0F);
    gtk_style_context_add_class(gtk_widget_get_style_context(*shortcut), "dim-label");
    // Keeps a show-all on a parent from revealing an empty shortcut; SetLabel decides whether it
    // shows.
    gtk_widget_set_no_show_all(*shortcut, TRUE);
    gtk_box_pack_end(GTK_BOX(box), *shortcut, FALSE, FALSE, 0);
  }
  gtk_widget_show(box);
  return box;
}

void SetLabel(GtkWidget* label, GtkWidget* shortcut, const std::string& text) {
  // Made valid first, since GTK labels take only UTF-8.
  MenuLabel split = SplitMenuText(ValidUtf8(text));
  gtk_label_set_text_with_mnemonic(GTK_LABEL(label), split.mnemonicLabel.c_str());
  if (shortcut == nullptr) return;
  gtk_label_set_text(GTK_LABEL(shortcut), split.shortcutLabel.c_str());
  gtk_widget_set_visible(shortcut, !split.shortcutLabel.empty());
}

}  // namespace

GtkMenuBarView::GtkMenuBarView(CommandSink sink) : sink_(std::move(sink)) {
  InstallCommandStyle();
}

GtkMenuBarView::~GtkMenuBarView() { Attach(nullptr); }

void GtkMenuBarView::Attach(GtkWidget* menuBar) {
  // This touches the old bar, so it must still exist when another one, or null, is attached.
  if (bar_ != nullptr) g_signal_handlers_disconnect_by_data(bar_, this);
  bar_ = menuBar;
  // Only the records are dropped; Sync then builds new items for the new bar.
  entries_.clear();
  if (bar_ == nullptr) return;
  g_signal_connect(bar_, "button-press-event", G_CALLBACK(OnBarPress), this);
  Sync();
}

void GtkMenuBarView::Present(const MenuBar& model) {
  // Kept even when no bar is attached, so that a later Attach can show it.
  model_ = model;
  Sync();
}

void GtkMenuBarView::Sync() {
  if (bar_ == nullptr) return;
  // A counter and not a flag, because SetChecked raises and lowers it again inside this call.
  ++quiet_;
  // Surplus entries go from the end. Those left are matched to the model by position and get their
  // titles and menus below.
  while (entries_.size() > model_.bar.size()) {
    gtk_widget_destroy(entries_.back().widget);
    entries_.pop_back();
  }
  while (entries_.size() < model_.bar.size()) {
    ShownEntry entry;
    entry.widget = gtk_menu_item_new();
    gtk_container_add(GTK_CONTAINER(entry.widget), LabelBox(&entry.label, nullptr));
    entry.menu.menu = gtk_menu_new();
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(entry.widget), entry.menu.menu);
    gtk_menu_shell_append(GTK_MENU_SHELL(bar_), entry.widget);
    gtk_widget_show(entry.widget);
    entries_.push_back(std::move(entry));
  }
  for (size_t i = 0; i < entries_.size(); ++i) {
    SetLabel(entries_[i].label, nullptr, model_.bar[i].title);
    SyncMenu(entries_[i].menu, model_.bar[i].menu, 0);
  }
  --quiet_;
}

void GtkMenuBarView::SyncMenu(ShownMenu& shown, MenuHandle handle, int depth) {
  static const Menu kEmpty;
  // A handle that points at no menu is shown as an empty one.
  const Menu& model =
      ValidHandle(model_, handle) ? model_.menus[static_cast<size_t>(handle)] : kEmpty;
  bool sameShape = shown.items.size() == model.items.size();
  // The size comparison comes first, so the loop never indexes past the shown items.
  for (size_t i = 0; sameShape && i < model.items.size(); ++i) {
    sameShape = shown.items[i].kind == model.items[i].kind;
  }
  // A change of text, mark or enabled state alone keeps the widgets. After a rebuild the two lists
  // match index by index, which the next line needs.
  if (!sameShape) RebuildMenu(shown, model);
  for (size_t i = 0; i < model.items.size(); ++i) UpdateItem(shown.items[i], model.items[i], depth);
}

void GtkMenuBarView::RebuildMenu(ShownMenu& shown, const Menu& model) {
  // Clearing the list frees only the records, so the widgets are destroyed first.
  for (ShownItem& item : shown.items) gtk_widget_destroy(item.widget);
  shown.items.clear();
  for (const MenuItem& item : model.items) {
    shown.items.push_back(MakeItem(item.kind));
    gtk_menu_shell_append(GTK_MENU_SHELL(shown.menu), shown.items.back().widget);
  }
}

GtkMenuBarView::ShownItem GtkMenuBarView::MakeItem(MenuItemKind kind) {
  ShownItem item;
  item.kind = kind;
  switch (kind) {
    case MenuItemKind::Separator:
      item.widget = gtk_separator_menu_item_new();
      break;
    case MenuItemKind::Command:
      // A check item even for commands without a mark, so that a mark can come and go without a
      // rebuild.
      item.widget = gtk_check_menu_item_new();
      gtk_style_context_add_class(gtk_widget_get_style_context(item.widget), kCommandClass);
      gtk_container_add(GTK_CONTAINER(item.widget), LabelBox(&item.label, &item.shortcut));
      g_signal_connect(item.widget, "activate", G_CALLBACK(OnActivate), this);
      break;
    case MenuItemKind::Submenu:
      item.widget = gtk_menu_item_new();
      gtk_container_add(GTK_CONTAINER(item.widget), LabelBox(&item.label, nullptr));
      item.submenu = std::make_unique<ShownMenu>();
      item.submenu->menu = gtk_menu_new();
      gtk_menu_item_set_submenu(GTK_MENU_ITEM(item.widget), item.submenu->menu);
      break;
  }
  gtk_widget_show(item.widget);
  return item;
}

void GtkMenuBarView::UpdateItem(ShownItem& item, const MenuItem& model, int depth) {
  // A separator has no label to set.
  if (item.kind == MenuItemKind::Separator) return;
  SetLabel(item.label, item.shortcut, model.text);
  gtk_widget_set_sensitive(item.widget, model.enabled);
  if (item.kind == MenuItemKind::Command) {
    // Written on every update, because after a change of model the same widget may stand for
    // another command.
    g_object_set_data(G_OBJECT(item.widget), kCommandKey, GUINT_TO_POINTER(model.id));
    SetChecked(item.widget, model.checked);
  } else if (depth < kMaxDepth) {
    // Menus on the bar have depth 0, and items at depth 32 no longer descend.
    SyncMenu(*item.submenu, model.submenu, depth + 1);
  }
}

// Setting a check item activates it, which the program must not take for a choice.
void GtkMenuBarView::SetChecked(GtkWidget* item, bool checked) {
  g_object_set_data(G_OBJECT(item), kCheckedKey, GINT_TO_POINTER(checked ? 1 : 0));
  // GTK emits the activation inside the call below, so OnActivate runs while the counter is
  // raised.
  ++quiet_;
  gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), checked ? TRUE : FALSE);
  --quiet_;
}

bool GtkMenuBarView::IsBarMnemonic(char32_t character) const {
  if (character == 0) return false;
  // Both sides are lowered, so f and F both match a title written _File.
  gunichar wanted = g_unichar_tolower(static_cast<gunichar>(character));
  for (const MenuBarEntry& entry : model_.bar) {
    gunichar mnemonic = MnemonicOf(SplitMenuText(ValidUtf8(entry.title)).mnemonicLabel);
    if (mnemonic != 0 && g_unichar_tolower(mnemonic) == wanted) return true;
  }
  return false;
}

bool GtkMenuBarView::MenuShowing() const {
  for (const ShownEntry& entry : entries_) {
    if (gtk_widget_get_mapped(entry.menu.menu)) return true;
  }
  return false;
}

// Runs before the bar's own handling of the press, which opens the menu under it; a press
// while a menu shows only moves between menus.
gboolean GtkMenuBarView::OnBarPress(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* view = static_cast<GtkMenuBarView*>(self);
  GtkWidget* target = gtk_get_event_widget(reinterpret_cast<GdkEvent*>(event));
  bool onTitle = false;
  for (const ShownEntry& entry : view->entries_) {
    // The press may land on the label inside the title, so descendants count too.
    if (target != nullptr && (target == entry.widget || gtk_widget_is_ancestor(target, entry.widget))) {
      onTitle = true;
    }
  }
  if (onTitle && !view->MenuShowing()) MenuAboutToOpen();
  // Lets the bar's own handler run and open the menu.
  return FALSE;
}

// A check item toggles itself when chosen; the program decides its mark, so it is put back.
void GtkMenuBarView::OnActivate(GtkMenuItem* item, gpointer self) {
  auto* view = static_cast<GtkMenuBarView*>(self);
  if (view->quiet_ > 0) return;
  GObject* object = G_OBJECT(item);
  auto id = static_cast<MenuCommandId>(GPOINTER_TO_UINT(g_object_get_data(object, kCommandKey)));
  // The id is already in a local and the mark is restored before the sink runs, since the sink may
  // present a new model and so destroy this item. An unmarked command that the click turned on
  // goes back to off here.
  view->SetChecked(GTK_WIDGET(item), GPOINTER_TO_INT(g_object_get_data(object, kCheckedKey)) != 0);
  view->sink_(id);
}

}  // namespace korvel::os
