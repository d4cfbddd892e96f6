#pragma once
// Writes a surface as a PNG file (8-bit RGB): the screenshots of tests and tools.

#include <string>

#include "os/surface.h"

namespace korvel::os {

// False when the surface is empty or the file cannot be written; nothing is left behind
// then but what the failed write may have created.
bool WriteSurfaceToPng(const Surface& surface, const std::string& path);

}  // namespace korvel::os
