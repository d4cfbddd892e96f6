/*
 * Passes the program's clipboard calls to whichever backend CurrentBackend answers at the time of
 * the call, keeping no state here. The Backend members come first and serve a backend that has no
 * clipboard of its own: puts fail with ENOSYS, reads answer nullopt, and ownership and the three
 * offer flags are false.
 */
#include "os/clipboard.h"

#include <cerrno>

#include "os/backend.h"

namespace korvel::os {

bool Backend::PutClipboardText(const std::string&) {
  errno = ENOSYS;
  return false;
}
// Unlike the puts, the reads leave errno alone, so a backend without a clipboard reads just like
// an empty clipboard.
std::optional<std::string> Backend::ClipboardText() { return std::nullopt; }
bool Backend::OwnsClipboard() { return false; }
bool Backend::PutClipboardImage(int32_t, int32_t, std::span<const uint32_t>) {
  errno = ENOSYS;
  return false;
}
std::optional<ClipboardImageData> Backend::ClipboardImage() { return std::nullopt; }
std::optional<std::string> Backend::ClipboardTargetData(const std::string&) {
  return std::nullopt;
}
ClipboardOffer Backend::ClipboardOffers(const std::string&) { return ClipboardOffer{}; }

bool PutClipboardText(const std::string& text) { return CurrentBackend().PutClipboardText(text); }
std::optional<std::string> ClipboardText() { return CurrentBackend().ClipboardText(); }
bool OwnsClipboard() { return CurrentBackend().OwnsClipboard(); }
bool PutClipboardImage(int32_t width, int32_t height, std::span<const uint32_t> rgb) {
  return CurrentBackend().PutClipboardImage(width, height, rgb);
}
std::optional<ClipboardImageData> ClipboardImage() { return CurrentBackend().ClipboardImage(); }
std::optional<std::string> ClipboardTargetData(const std::string& target) {
  return CurrentBackend().ClipboardTargetData(target);
}
ClipboardOffer ClipboardOffers(const std::string& target) {
  return CurrentBackend().ClipboardOffers(target);
}

}  // namespace korvel::os
