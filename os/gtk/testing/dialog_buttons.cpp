#include "os/gtk/testing/dialog_buttons.h"

#include <gtk/gtk.h>

#include <string>

namespace korvel::os {

namespace {

std::string WithoutMnemonics(const char* text) {
  std::string out;
  for (const char* at = text; *at != '\0'; ++at) {
    if (*at != '_') out.push_back(*at);
  }
  return out;
}

GtkWidget* FindButton(GtkWidget* widget, const std::string& label) {
  if (GTK_IS_BUTTON(widget)) {
    const char* text = gtk_button_get_label(GTK_BUTTON(widget));
    if (text != nullptr && WithoutMnemonics(text) == label) return widget;
  }
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  GtkWidget* found = nullptr;
  for (GList* at = children; at != nullptr && found == nullptr; at = at->next) {
    found = FindButton(GTK_WIDGET(at->data), label);
  }
  g_list_free(children);
  return found;
}

}  // namespace

bool ClickButtonOfShownWindow(const char* title, const char* label) {
  GList* windows = gtk_window_list_toplevels();
  GtkWidget* button = nullptr;
  for (GList* at = windows; at != nullptr && button == nullptr; at = at->next) {
    GtkWindow* window = GTK_WINDOW(at->data);
    const char* shown = gtk_window_get_title(window);
    if (shown == nullptr || std::string(shown) != title ||
        !gtk_widget_get_visible(GTK_WIDGET(window))) {
      continue;
    }
    button = FindButton(GTK_WIDGET(window), label);
  }
  g_list_free(windows);
  if (button == nullptr) return false;
  gtk_button_clicked(GTK_BUTTON(button));
  return true;
}

}  // namespace korvel::os
