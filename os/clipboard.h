#pragma once
// The system clipboard, for text and images, and another program's data in a format of its
// own. Text crosses as UTF-8 with LF line ends; the program converts to and from its own Mac
// Roman with CR. Putting text or an image makes the program the clipboard's owner; when
// another program takes the clipboard, the owner is told by a ClipboardChanged event.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korvel::os {

// False (errno set) when the clipboard could not be taken.
bool PutClipboardText(const std::string& text);
// The clipboard's text, nullopt when it holds none.
std::optional<std::string> ClipboardText();
// Whether what the clipboard holds is the program's own.
bool OwnsClipboard();

// An image: rows from the top, four bytes a pixel (red, green, blue, alpha).
struct ClipboardImageData {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgba;
};
// Puts an image of 0x00RRGGBB pixels, rows from the top, offered as image/png; false (errno
// set) when the clipboard could not be taken.
bool PutClipboardImage(int32_t width, int32_t height, std::span<const uint32_t> rgb);
// The clipboard's image, nullopt when it holds none.
std::optional<ClipboardImageData> ClipboardImage();
// The bytes the clipboard offers under the target (another program's own format), nullopt
// when it offers none.
std::optional<std::string> ClipboardTargetData(const std::string& target);

// What the clipboard offers now: text, an image, the target.
struct ClipboardOffer {
  bool text = false;
  bool image = false;
  bool target = false;
};
ClipboardOffer ClipboardOffers(const std::string& target);

}  // namespace korvel::os
