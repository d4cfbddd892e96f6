/*
 * Forwards the program's dialog calls to the current backend, and gives Backend the fallback
 * answers for a system without dialogs. The fallbacks set errno to ENOSYS and answer with the
 * failure value of their return type, except EndModalDialog, which does nothing. AnyCaseGlob
 * stands apart from both: it is a plain text conversion that needs no backend.
 */
#include "os/dialog.h"

#include <cerrno>

#include "os/backend.h"

namespace korvel::os {

namespace {

// Answers false so that the bool fallbacks can return it directly; those that answer an optional
// call it for errno alone and then return nullopt.
bool Unsupported() {
  errno = ENOSYS;
  return false;
}

}  // namespace

// The client is never called, so a caller that sets things up in DialogOpened must look for
// kDialogNotMade before relying on them.
int32_t Backend::RunModalDialog(const DialogTemplate&, DialogClient&) {
  errno = ENOSYS;
  return kDialogNotMade;
}
void Backend::EndModalDialog(DialogHandle, int32_t) {}
bool Backend::SetDialogItemText(DialogHandle, int16_t, const std::string&) {
  return Unsupported();
}
std::optional<std::string> Backend::DialogItemText(DialogHandle, int16_t) {
  Unsupported();
  return std::nullopt;
}
bool Backend::SetDialogItemChecked(DialogHandle, int16_t, bool) { return Unsupported(); }
bool Backend::ShowDialogItem(DialogHandle, int16_t, bool) { return Unsupported(); }
bool Backend::EnableDialogItem(DialogHandle, int16_t, bool) { return Unsupported(); }
bool Backend::FocusDialogItem(DialogHandle, int16_t, bool) { return Unsupported(); }
bool Backend::AddDialogListEntry(DialogHandle, int16_t, const std::string&) {
  return Unsupported();
}
bool Backend::SetDialogListSelection(DialogHandle, int16_t, int32_t) { return Unsupported(); }
// A list without a selection gives nullopt too, so the value alone does not tell the two cases
// apart.
std::optional<int32_t> Backend::DialogListSelection(DialogHandle, int16_t) {
  Unsupported();
  return std::nullopt;
}
// The rect is left untouched on failure; a caller may read it only after true.
bool Backend::DialogWindowRect(DialogHandle, WindowRect*) { return Unsupported(); }
bool Backend::DialogOwnerRect(DialogHandle, WindowRect*) { return Unsupported(); }
bool Backend::MoveDialogWindow(DialogHandle, int32_t, int32_t) { return Unsupported(); }
std::optional<std::string> Backend::RunSaveFileDialog(const SaveFileRequest&) {
  Unsupported();
  return std::nullopt;
}

// The client is called from inside this call, which returns only when the dialog has ended or
// could not be made.
int32_t RunModalDialog(const DialogTemplate& dialogTemplate, DialogClient& client) {
  return CurrentBackend().RunModalDialog(dialogTemplate, client);
}
void EndModalDialog(DialogHandle dialog, int32_t code) {
  CurrentBackend().EndModalDialog(dialog, code);
}
bool SetDialogItemText(DialogHandle dialog, int16_t item, const std::string& text) {
  return CurrentBackend().SetDialogItemText(dialog, item, text);
}
std::optional<std::string> DialogItemText(DialogHandle dialog, int16_t item) {
  return CurrentBackend().DialogItemText(dialog, item);
}
bool SetDialogItemChecked(DialogHandle dialog, int16_t item, bool checked) {
  return CurrentBackend().SetDialogItemChecked(dialog, item, checked);
}
bool ShowDialogItem(DialogHandle dialog, int16_t item, bool shown) {
  return CurrentBackend().ShowDialogItem(dialog, item, shown);
}
bool EnableDialogItem(DialogHandle dialog, int16_t item, bool enabled) {
  return CurrentBackend().EnableDialogItem(dialog, item, enabled);
}
bool FocusDialogItem(DialogHandle dialog, int16_t item, bool selectAll) {
  return CurrentBackend().FocusDialogItem(dialog, item, selectAll);
}
bool AddDialogListEntry(DialogHandle dialog, int16_t item, const std::string& text) {
  return CurrentBackend().AddDialogListEntry(dialog, item, text);
}
bool SetDialogListSelection(DialogHandle dialog, int16_t item, int32_t index) {
  return CurrentBackend().SetDialogListSelection(dialog, item, index);
}
std::optional<int32_t> DialogListSelection(DialogHandle dialog, int16_t item) {
  return CurrentBackend().DialogListSelection(dialog, item);
}
bool DialogWindowRect(DialogHandle dialog, WindowRect* rect) {
  return CurrentBackend().DialogWindowRect(dialog, rect);
}
bool DialogOwnerRect(DialogHandle dialog, WindowRect* rect) {
  return CurrentBackend().DialogOwnerRect(dialog, rect);
}
bool MoveDialogWindow(DialogHandle dialog, int32_t left, int32_t top) {
  return CurrentBackend().MoveDialogWindow(dialog, left, top);
}
std::optional<std::string> RunSaveFileDialog(const SaveFileRequest& request) {
  return CurrentBackend().RunSaveFileDialog(request);
}

// Goes through the pattern once, byte by byte. Digits, wildcards, the ';' between patterns and the
// bytes of non-ASCII letters are copied, so an accented letter still matches only in its own case.
// "a[bc]d?1" becomes "[aA][bc][dD]?1".
std::string AnyCaseGlob(std::string_view pattern) {
  std::string glob;
  bool inBrackets = false;
  for (char c : pattern) {
    // A pair put inside brackets would end the set at its own ']' and change what the pattern
    // matches, so letters here are copied. The first ']' closes the set; without one the rest of
    // the pattern is copied as it is.
    if (inBrackets) {
      glob.push_back(c);
      if (c == ']') inBrackets = false;
    } else if (c == '[') {
      glob.push_back(c);
      inBrackets = true;
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      // Either case is brought to lower first, so 'K' and 'k' both give "[kK]".
      char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
      char upper = static_cast<char>(lower - 'a' + 'A');
      glob.push_back('[');
      glob.push_back(lower);
      glob.push_back(upper);
      glob.push_back(']');
    } else {
      glob.push_back(c);
    }
  }
  return glob;
}

}  // namespace korvel::os
