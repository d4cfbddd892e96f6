// The system's message boxes. Each runs its own loop, as the system's did; what reaches the
// main window meanwhile is queued, and the client area keeps drawing itself from the surface.

#include <string>

#include "os/gtk/gtk_backend.h"
#include "os/gtk/gtk_text.h"
#include "os/gtk/gtk_window_fit.h"

namespace korvel::os {

MessageBoxAnswer GtkBackend::ShowMessageBox(MessageBoxKind kind, const std::string& text,
                                            const std::string& title) {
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
  // A title bar of its own, as the system's boxes had: the program's name unless titled.
  gtk_window_set_title(GTK_WINDOW(dialog), ValidUtf8(title.empty() ? programName_ : title).c_str());
  MakeFixedSizeDialog(GTK_WINDOW(dialog));
  KeepInsideWorkArea(GTK_WINDOW(dialog), window_ != nullptr ? GTK_WINDOW(window_) : nullptr);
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

}  // namespace korvel::os
