// The system's modal windows: message boxes and the Open dialog. Each runs its own loop, as
// the system's did; what reaches the main window meanwhile is queued, and the client area
// keeps drawing itself from the surface.

#include <string>
#include <vector>

#include "os/gtk/gtk_backend.h"
#include "os/gtk/gtk_text.h"

namespace korvel::os {

namespace {

void AddFilterPatterns(GtkFileFilter* filter, const std::string& patterns) {
  size_t start = 0;
  while (start <= patterns.size()) {
    size_t end = patterns.find(';', start);
    if (end == std::string::npos) end = patterns.size();
    std::string pattern = patterns.substr(start, end - start);
    if (!pattern.empty()) gtk_file_filter_add_pattern(filter, pattern.c_str());
    start = end + 1;
  }
}

}  // namespace

MessageBoxAnswer GtkBackend::ShowMessageBox(MessageBoxKind kind, const std::string& text) {
  PresentClientSurface();
  bool question = kind == MessageBoxKind::WarningYesNo;
  // No format and no markup: the text is a property, shown as it stands.
  GtkWidget* dialog = gtk_message_dialog_new(
      window_ != nullptr ? GTK_WINDOW(window_) : nullptr,
      static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      question ? GTK_MESSAGE_WARNING : GTK_MESSAGE_ERROR,
      question ? GTK_BUTTONS_YES_NO : GTK_BUTTONS_OK, nullptr);
  if (dialog == nullptr) return MessageBoxAnswer::Failed;
  g_object_set(dialog, "text", ValidUtf8(text).c_str(), "use-markup", FALSE, nullptr);
  gtk_window_set_title(GTK_WINDOW(dialog), "");
  if (question) {
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_YES);
    GtkWidget* yes = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_YES);
    if (yes != nullptr) gtk_widget_grab_focus(yes);
  }
  gint response = gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  Pump();
  if (!question) return MessageBoxAnswer::Ok;
  // Escape and the close box end the dialog without a response of its buttons.
  return response == GTK_RESPONSE_YES ? MessageBoxAnswer::Yes : MessageBoxAnswer::No;
}

std::optional<std::string> GtkBackend::RunOpenFileDialog(const OpenFileRequest& request) {
  PresentClientSurface();
  dialogError_ = 0;
  GtkWidget* dialog = gtk_file_chooser_dialog_new(
      "Open", window_ != nullptr ? GTK_WINDOW(window_) : nullptr, GTK_FILE_CHOOSER_ACTION_OPEN,
      "_Cancel", GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
  if (dialog == nullptr) {
    dialogError_ = 0xFFFF;
    return std::nullopt;
  }
  gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), TRUE);
  for (size_t i = 0; i < request.filters.size(); ++i) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, ValidUtf8(request.filters[i].name).c_str());
    AddFilterPatterns(filter, request.filters[i].patterns);
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), filter);
    if (i == request.selectedFilter) gtk_file_chooser_set_filter(GTK_FILE_CHOOSER(dialog), filter);
  }
  std::optional<std::string> chosen;
  if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    gchar* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
    if (path != nullptr) {
      chosen = std::string(path);
      g_free(path);
    }
  }
  gtk_widget_destroy(dialog);
  Pump();
  return chosen;
}

}  // namespace korvel::os
