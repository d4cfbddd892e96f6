// The clipboard's text, through GTK's text targets. The text the program puts is served from
// a copy while the program owns the clipboard; another program taking it, or changing what
// it holds, reaches the program as a ClipboardChanged event. Line ends outside are LF.

#include <cerrno>
#include <string>

#include "os/gtk/gtk_backend.h"
#include "os/gtk/gtk_text.h"

namespace korvel::os {

namespace {

// CR LF and a lone CR become LF.
std::string WithLfLineEnds(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      result.push_back(text[i]);
    } else {
      result.push_back('\n');
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
  }
  return result;
}

}  // namespace

bool GtkBackend::PutClipboardText(const std::string& text) {
  GtkTargetList* list = gtk_target_list_new(nullptr, 0);
  gtk_target_list_add_text_targets(list, 0);
  gint count = 0;
  GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
  gtk_target_list_unref(list);
  // Replacing its own text is no change of owner.
  replacingClipboard_ = true;
  bool taken = gtk_clipboard_set_with_data(clipboard_, targets, static_cast<guint>(count),
                                           GetClipboardText, ClearClipboardText, this) == TRUE;
  replacingClipboard_ = false;
  gtk_target_table_free(targets, count);
  if (!taken) {
    errno = EBUSY;
    return false;
  }
  clipboardText_ = WithLfLineEnds(ValidUtf8(text));
  ownsClipboard_ = true;
  return true;
}

std::optional<std::string> GtkBackend::ClipboardText() {
  if (ownsClipboard_) return clipboardText_;
  // The owner is asked, and answers through the loop, which runs meanwhile.
  gchar* text = gtk_clipboard_wait_for_text(clipboard_);
  if (text == nullptr) return std::nullopt;
  std::string result = WithLfLineEnds(text);
  g_free(text);
  return result;
}

bool GtkBackend::OwnsClipboard() { return ownsClipboard_; }

void GtkBackend::GetClipboardText(GtkClipboard*, GtkSelectionData* data, guint, gpointer self) {
  const std::string& text = static_cast<GtkBackend*>(self)->clipboardText_;
  gtk_selection_data_set_text(data, text.c_str(), static_cast<gint>(text.size()));
}

void GtkBackend::ClearClipboardText(GtkClipboard*, gpointer self) {
  auto* backend = static_cast<GtkBackend*>(self);
  if (backend->replacingClipboard_) return;
  backend->ownsClipboard_ = false;
  backend->clipboardText_.clear();
}

// Every change of owner is reported except the program's own taking of it. The new owner is
// a window of this process exactly when the program took it; a display that does not name
// the owner leaves the program's own belief standing.
void GtkBackend::OnClipboardOwnerChange(GtkClipboard*, GdkEvent* event, gpointer self) {
  auto* backend = static_cast<GtkBackend*>(self);
  GdkWindow* owner = event->owner_change.owner;
  bool ours = owner != nullptr ? gdk_window_get_window_type(owner) != GDK_WINDOW_FOREIGN
                               : backend->ownsClipboard_;
  if (ours) return;
  backend->ownsClipboard_ = false;
  backend->clipboardText_.clear();
  Event changed;
  changed.kind = EventKind::ClipboardChanged;
  backend->QueueEvent(changed);
}

}  // namespace korvel::os
