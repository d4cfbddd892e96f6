// Popup menus: a GtkMenu built from the model, opened on the client area at the program's
// point, in a loop of its own while the rest of the window keeps being served. The program
// places its popups for items 17 pixels high; the menu is moved so that the item asked for
// lies under the point whatever the theme makes of the items' height.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <vector>

#include "os/gtk/gtk_backend.h"

namespace korvel::os {

namespace {

constexpr int32_t kProgramItemHeight = 17;
constexpr char kIdKey[] = "korvel-popup-id";

struct PopupRun {
  GMainLoop* loop = nullptr;
  MenuCommandId chosen = 0;
};

void OnItemActivated(GtkMenuItem* item, gpointer data) {
  auto* run = static_cast<PopupRun*>(data);
  run->chosen = static_cast<MenuCommandId>(
      GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(item), kIdKey)));
}

void OnMenuDeactivated(GtkMenuShell*, gpointer data) {
  g_main_loop_quit(static_cast<PopupRun*>(data)->loop);
}

// The menu at the place, its submenus below it; each menu reached once.
GtkWidget* BuildMenu(const PopupMenu& popup, size_t place, PopupRun* run,
                     std::vector<bool>& reached) {
  GtkWidget* menu = gtk_menu_new();
  if (place >= popup.menus.size() || reached[place]) return menu;
  reached[place] = true;
  for (const MenuItem& item : popup.menus[place].items) {
    GtkWidget* widget = nullptr;
    switch (item.kind) {
      case MenuItemKind::Separator:
        widget = gtk_separator_menu_item_new();
        break;
      case MenuItemKind::Command:
        widget = gtk_menu_item_new_with_label(item.text.c_str());
        g_object_set_data(G_OBJECT(widget), kIdKey, GUINT_TO_POINTER(item.id));
        g_signal_connect(widget, "activate", G_CALLBACK(OnItemActivated), run);
        gtk_widget_set_sensitive(widget, item.enabled);
        break;
      case MenuItemKind::Submenu:
        widget = gtk_menu_item_new_with_label(item.text.c_str());
        if (item.submenu >= 0) {
          gtk_menu_item_set_submenu(
              GTK_MENU_ITEM(widget),
              BuildMenu(popup, static_cast<size_t>(item.submenu), run, reached));
        }
        break;
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), widget);
  }
  return menu;
}

int NaturalHeight(GtkWidget* widget) {
  int minimum = 0;
  int natural = 0;
  gtk_widget_get_preferred_height(widget, &minimum, &natural);
  return natural;
}

// How far below the menu's top the middle of item s (1-based) lies.
int ItemMiddle(GtkWidget* menu, int32_t s) {
  GtkStyleContext* style = gtk_widget_get_style_context(menu);
  GtkBorder padding{};
  GtkBorder border{};
  gtk_style_context_get_padding(style, gtk_style_context_get_state(style), &padding);
  gtk_style_context_get_border(style, gtk_style_context_get_state(style), &border);
  int offset = padding.top + border.top;
  GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
  int index = 1;
  for (GList* at = children; at != nullptr; at = at->next, ++index) {
    const int height = NaturalHeight(GTK_WIDGET(at->data));
    if (index == s || at->next == nullptr) {
      offset += height / 2;
      break;
    }
    offset += height;
  }
  g_list_free(children);
  return offset;
}

}  // namespace

std::optional<MenuCommandId> GtkBackend::TrackPopupMenu(const PopupMenu& popup,
                                                        const PopupPlacement& placement) {
  GdkWindow* areaWindow = area_ != nullptr ? gtk_widget_get_window(area_) : nullptr;
  if (areaWindow == nullptr || popup.menus.empty() || openPopup_ != nullptr) {
    errno = EBADF;
    return std::nullopt;
  }
  // What the program drew for the popup (its highlight) shows before the menu opens.
  PresentClientSurface();
  PopupRun run;
  std::vector<bool> reached(popup.menus.size(), false);
  GtkWidget* menu = BuildMenu(popup, 0, &run, reached);
  gtk_menu_attach_to_widget(GTK_MENU(menu), area_, nullptr);
  gtk_widget_show_all(menu);
  g_signal_connect(menu, "deactivate", G_CALLBACK(OnMenuDeactivated), &run);

  // The point the program meant lies 17 s - 16 pixels below the top it passed.
  const int32_t s = std::max<int32_t>(placement.itemUnderPoint, 1);
  const int pointV = placement.v + kProgramItemHeight * s - (kProgramItemHeight - 1);
  GdkRectangle at{placement.h, pointV - ItemMiddle(menu, s), 1, 1};

  GdkEvent* trigger = gdk_event_new(GDK_BUTTON_PRESS);
  trigger->button.window = GDK_WINDOW(g_object_ref(areaWindow));
  trigger->button.button = placement.rightButton ? 3 : 1;
  trigger->button.time = GDK_CURRENT_TIME;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(areaWindow));
  if (seat != nullptr) gdk_event_set_device(trigger, gdk_seat_get_pointer(seat));
  g_object_set(menu, "anchor-hints", GDK_ANCHOR_SLIDE | GDK_ANCHOR_RESIZE, nullptr);

  run.loop = g_main_loop_new(nullptr, FALSE);
  openPopup_ = menu;
  gtk_menu_popup_at_rect(GTK_MENU(menu), areaWindow, &at, GDK_GRAVITY_NORTH_WEST,
                         GDK_GRAVITY_NORTH_WEST, trigger);
  gdk_event_free(trigger);
  if (gtk_widget_get_visible(menu)) g_main_loop_run(run.loop);
  openPopup_ = nullptr;
  g_main_loop_unref(run.loop);
  gtk_widget_destroy(menu);
  return run.chosen;
}

}  // namespace korvel::os
