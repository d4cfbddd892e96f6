#pragma once
// An icon's picture as the bytes of a PNG file (8-bit RGBA), for the desktop's icon theme.

#include <string>

#include "os/system.h"

namespace korvel::os {

// False when the picture is not size x size pixels or cannot be encoded.
bool EncodeIconPng(const IconImage& image, std::string* png);

}  // namespace korvel::os
