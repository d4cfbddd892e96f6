#include "os/clipboard.h"

#include <cerrno>

#include "os/backend.h"

namespace korvel::os {

bool Backend::PutClipboardText(const std::string&) {
  errno = ENOSYS;
  return false;
}
std::optional<std::string> Backend::ClipboardText() { return std::nullopt; }
bool Backend::OwnsClipboard() { return false; }

bool PutClipboardText(const std::string& text) { return CurrentBackend().PutClipboardText(text); }
std::optional<std::string> ClipboardText() { return CurrentBackend().ClipboardText(); }
bool OwnsClipboard() { return CurrentBackend().OwnsClipboard(); }

}  // namespace korvel::os
