#pragma once
// Text handed to GTK must be valid UTF-8.

#include <string>

namespace korvel::os {

// The text itself when it is valid UTF-8; else with each invalid sequence replaced.
std::string ValidUtf8(const std::string& text);

}  // namespace korvel::os
