// The program's dialogs: each runs in a loop of its own, owned by the innermost dialog open
// or else by the main window, while the main window keeps drawing itself from the surface.

#include <cerrno>

#include "os/gtk/gtk_backend.h"

namespace korvel::os {

// Keeps the open dialogs in dialogs_ as a stack, outermost first. RunModalDialog adds an entry,
// blocks in the dialog's own loop and removes the entry afterwards, so a dialog run from another
// sits above it. Meanwhile the item calls look their dialog up by handle and pass the work on; a
// handle that is not open fails with errno set to ENOENT. EndModalDialog only tells the dialog to
// end, and the entry goes once its loop has returned.
GtkTemplateDialog* GtkBackend::OpenDialog(DialogHandle dialog) {
  for (const std::unique_ptr<GtkTemplateDialog>& open : dialogs_) {
    if (open->Handle() == dialog) return open.get();
  }
  return nullptr;
}

// The pointer stays owned by dialogs_ and dies when that dialog's run ends, so it must not be
// kept.
GtkTemplateDialog* GtkBackend::InnermostDialog() {
  return dialogs_.empty() ? nullptr : dialogs_.back().get();
}

GtkTemplateDialog* GtkBackend::DialogOrFail(DialogHandle dialog) {
  GtkTemplateDialog* open = OpenDialog(dialog);
  if (open == nullptr) errno = ENOENT;
  return open;
}

int32_t GtkBackend::RunModalDialog(const DialogTemplate& dialogTemplate, DialogClient& client) {
  // Puts what the program has drawn so far on the screen before the dialog's loop takes over.
  PresentClientSurface();
  GtkWindow* owner = nullptr;
  WindowRect ownerRect;
  if (GtkTemplateDialog* outer = InnermostDialog()) {
    owner = GTK_WINDOW(outer->Window());
    outer->Rect(&ownerRect);
  } else if (window_ != nullptr) {
    owner = GTK_WINDOW(window_);
    MainWindowRect(&ownerRect);
  }
  DialogHandle handle = nextDialog_++;
  // Steps over kNoDialog when the counter comes round to it, so that value is not handed out as a
  // handle.
  if (nextDialog_ == kNoDialog) nextDialog_ = 1;
  // Listed before Run, so that calls made with this handle from inside the loop find it. While the
  // constructor runs, the handle is not listed yet.
  dialogs_.push_back(
      std::make_unique<GtkTemplateDialog>(handle, dialogTemplate, client, owner, ownerRect));
  if (dialogs_.back()->Window() == nullptr) {
    dialogs_.pop_back();
    // Set after the entry is destroyed, so that the clean-up cannot overwrite it.
    errno = ENOMEM;
    return kDialogNotMade;
  }
  // Dialogs run from this one may grow the list meanwhile; the dialog itself does not move, since
  // the list holds only pointers.
  int32_t code = dialogs_.back()->Run();
  // The dialog is the innermost again: those it ran have ended.
  for (auto it = dialogs_.begin(); it != dialogs_.end(); ++it) {
    if ((*it)->Handle() == handle) {
      dialogs_.erase(it);
      break;
    }
  }
  // Pumped after the entry is gone, so that events handled here already see the outer dialog, if
  // any, as the innermost.
  Pump();
  return code;
}

// A handle that is no longer open is ignored, and errno is left alone.
void GtkBackend::EndModalDialog(DialogHandle dialog, int32_t code) {
  if (GtkTemplateDialog* open = OpenDialog(dialog)) open->End(code);
}

bool GtkBackend::SetDialogItemText(DialogHandle dialog, int16_t item, const std::string& text) {
  GtkTemplateDialog* open = DialogOrFail(dialog);
  // False has two causes: the dialog is not open, with errno ENOENT, or the dialog itself turned
  // the call down. The calls below answer in the same way.
  return open != nullptr && open->SetText(item, text);
}

std::optional<std::string> GtkBackend::DialogItemText(DialogHandle dialog, int16_t item) {
  GtkTemplateDialog* open = DialogOrFail(dialog);
  if (open == nullptr) return std::nullopt;
  return open->Text(item);
}

bool GtkBackend::SetDialogItemChecked(DialogHandle dialog, int16_t item, bool checked) {
  GtkTemplateDialog* open = DialogOrFail(dialog);
  return open != nullptr && open->SetChecked(item, checked);
}

bool GtkBackend::ShowDialogItem(DialogHandle dialog, int16_t item, bool shown) {
  GtkTemplateDialog* open = DialogOrFail(dialog);
  return open != nullptr && open->Show(item, shown);
}

bool GtkBackend::EnableDialogItem(DialogHandle dialog, int16_t item, bool enabled) {
  GtkTemplateDialog* open = DialogOrFail(dialog);
  return open != nullptr && open->Enable(item, enabled);
}

bool GtkBackend::FocusDialogItem(DialogHandle dialog, int16_t item, bool selectAll) {
  GtkTemplateDialog* open = DialogOrFail(dialog);
  return open != nullptr && open->Focus(item, selectAll);
}

bool GtkBackend::AddDialogListEntry(DialogHandle dialog, int16_t item, const std::string& text) {
  GtkTemplateDialog* open = DialogOrFail(dialog);
  return open != nullptr && open->AddEntry(item, text);
}

bool GtkBackend::SetDialogListSelection(DialogHandle dialog, int16_t item, int32_t index) {
  GtkTemplateDialog* open = DialogOrFail(dialog);
  return open != nullptr && open->SetSelection(item, index);
}

std::optional<int32_t> GtkBackend::DialogListSelection(DialogHandle dialog, int16_t item) {
  GtkTemplateDialog* open = DialogOrFail(dialog);
  if (open == nullptr) return std::nullopt;
  return open->Selection(item);
}

bool GtkBackend::DialogWindowRect(DialogHandle dialog, WindowRect* rect) {
  GtkTemplateDialog* open = DialogOrFail(dialog);
  return open != nullptr && open->Rect(rect);
}

// The dialog it was run from, or the main window, or the screen.
bool GtkBackend::DialogOwnerRect(DialogHandle dialog, WindowRect* rect) {
  // Searches by index because the owner is the entry just before: with dialogs 1 and 2 open,
  // asking for 2 gives the rectangle of 1.
  for (size_t i = 0; i < dialogs_.size(); ++i) {
    if (dialogs_[i]->Handle() != dialog) continue;
    if (i > 0) return dialogs_[i - 1]->Rect(rect);
    if (window_ != nullptr) return MainWindowRect(rect);
    // With no window at all the whole screen stands in, as top, left, bottom, right: a 1920 by
    // 1080 screen gives {0, 0, 1080, 1920}.
    int32_t width = 0;
    int32_t height = 0;
    if (!ScreenSize(&width, &height)) return false;
    *rect = WindowRect{0, 0, height, width};
    return true;
  }
  errno = ENOENT;
  return false;
}

bool GtkBackend::MoveDialogWindow(DialogHandle dialog, int32_t left, int32_t top) {
  GtkTemplateDialog* open = DialogOrFail(dialog);
  return open != nullptr && open->Move(left, top);
}

}  // namespace korvel::os
