#pragma once
// Reads a PNG file into a surface: the golden pictures of tests and tools.

#include <string>

#include "os/surface.h"

namespace korvel::os {

// False, with the surface left as it was, when the file is missing or is no PNG.
bool ReadSurfaceFromPng(const std::string& path, Surface* surface);

}  // namespace korvel::os
