#include "os/gtk/gtk_window_fit.h"

#include <algorithm>
#include <cstdint>

#include "os/gtk/gtk_window_rect.h"

namespace korvel::os {

namespace {

constexpr const char* kAreaKey = "korvel-work-area";

// After every placement: a window any part of which lies outside the work area is moved
// back in, its top left corner first, so that its title bar can always be reached.
gboolean OnConfigure(GtkWidget* widget, GdkEventConfigure* /*event*/, gpointer data) {
  const auto* area = static_cast<const GdkRectangle*>(data);
  GtkWindow* window = GTK_WINDOW(widget);
  const WindowRect placed = PlacedWindowRect(window);
  const int32_t width = placed.right - placed.left;
  const int32_t height = placed.bottom - placed.top;
  const int32_t left = std::max(area->x, std::min(placed.left, area->x + area->width - width));
  const int32_t top = std::max(area->y, std::min(placed.top, area->y + area->height - height));
  if (left != placed.left || top != placed.top) gtk_window_move(window, left, top);
  return FALSE;
}

}  // namespace

bool OwnerWorkArea(GtkWindow* owner, GdkRectangle* area) {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return false;
  GdkMonitor* monitor = nullptr;
  if (owner != nullptr && gtk_widget_get_realized(GTK_WIDGET(owner))) {
    monitor = gdk_display_get_monitor_at_window(display, gtk_widget_get_window(GTK_WIDGET(owner)));
  }
  if (monitor == nullptr) monitor = gdk_display_get_primary_monitor(display);
  if (monitor == nullptr && gdk_display_get_n_monitors(display) > 0) {
    monitor = gdk_display_get_monitor(display, 0);
  }
  if (monitor == nullptr) return false;
  gdk_monitor_get_workarea(monitor, area);
  return area->width > 0 && area->height > 0;
}

void KeepInsideWorkArea(GtkWindow* window, GtkWindow* owner) {
  auto* area = g_new0(GdkRectangle, 1);
  if (!OwnerWorkArea(owner, area)) {
    g_free(area);
    return;
  }
  // A window of fixed size keeps the size of its contents, which its own hints hold; the
  // size of a resizable one (the chooser keeps its own from one run to the next) is capped.
  if (gtk_window_get_resizable(window)) {
    GdkGeometry hints{};
    hints.max_width = area->width;
    hints.max_height = area->height;
    gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MAX_SIZE);
    gint width = 0;
    gint height = 0;
    gtk_window_get_default_size(window, &width, &height);
    if (width > area->width || height > area->height) {
      gtk_window_set_default_size(window, std::min(width, area->width),
                                  std::min(height, area->height));
    }
  }
  g_object_set_data_full(G_OBJECT(window), kAreaKey, area, g_free);
  g_signal_connect(window, "configure-event", G_CALLBACK(OnConfigure), area);
}

void MakeFixedSizeDialog(GtkWindow* window) {
  gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_window_set_resizable(window, FALSE);
  g_signal_connect(window, "realize", G_CALLBACK(+[](GtkWidget* widget, gpointer) {
                     GdkWindow* gdk = gtk_widget_get_window(widget);
                     gdk_window_set_functions(gdk, static_cast<GdkWMFunction>(GDK_FUNC_MOVE |
                                                                              GDK_FUNC_CLOSE));
                     gdk_window_set_decorations(
                         gdk, static_cast<GdkWMDecoration>(GDK_DECOR_BORDER | GDK_DECOR_TITLE |
                                                           GDK_DECOR_MENU));
                   }),
                   nullptr);
}

}  // namespace korvel::os
