#pragma once
// The system clipboard, for text. Text crosses as UTF-8 with LF line ends; the program
// converts to and from its own Mac Roman with CR. Putting text makes the program the
// clipboard's owner; when another program takes the clipboard, the owner is told by a
// ClipboardChanged event.

#include <optional>
#include <string>

namespace korvel::os {

// False (errno set) when the clipboard could not be taken.
bool PutClipboardText(const std::string& text);
// The clipboard's text, nullopt when it holds none.
std::optional<std::string> ClipboardText();
// Whether the text on the clipboard is the program's own.
bool OwnsClipboard();

}  // namespace korvel::os
