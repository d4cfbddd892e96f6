/*
 * Presses a button in one of this process's own GTK windows by its visible label, searching the
 * widget tree depth first and emitting the button's clicked signal directly, without pointer or
 * keyboard.
 */
#include "os/gtk/testing/dialog_buttons.h"

#include <gtk/gtk.h>

#include <string>

#include "os/gtk/testing/screen_script.h"

namespace korvel::os {

namespace {

std::string WithoutMnemonics(const char* text) {
  std::string out;
  for (const char* at = text; *at != '\0'; ++at) {
    // Each underscore goes, so "_Save" matches "Save".
    if (*at != '_') out.push_back(*at);
  }
  return out;
}

GtkWidget* FindButton(GtkWidget* widget, const std::string& label) {
  if (GTK_IS_BUTTON(widget)) {
    const char* text = gtk_button_get_label(GTK_BUTTON(widget));
    if (text != nullptr && WithoutMnemonics(text) == label) return widget;
  }
  // A GtkButton is itself a container, so one whose label differs is still searched inside.
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  GtkWidget* found = nullptr;
  for (GList* at = children; at != nullptr && found == nullptr; at = at->next) {
    found = FindButton(GTK_WIDGET(at->data), label);
  }
  // Frees only the list; the widgets still belong to their container.
  g_list_free(children);
  return found;
}

}  // namespace

bool ClickButtonOfShownWindow(const char* title, const char* label) {
  GtkWindow* window = ShownWindowTitled(title);
  GtkWidget* button = window != nullptr ? FindButton(GTK_WIDGET(window), label) : nullptr;
  if (button == nullptr) return false;
  gtk_button_clicked(GTK_BUTTON(button));
  return true;
}

}  // namespace korvel::os
