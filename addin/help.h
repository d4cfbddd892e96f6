#pragma once
// The add-in's help: an HTML page beside the library, named after it with the ending "html".
// The page has no topics: every help request opens it.

#include <cstdint>
#include <string>

#include "addin/failure_codes.h"

namespace tolvex {

// The library's own path with its file name's ending (or none) made ".html".
FailureCode GetHelpFilePath(std::string* path);
std::string HelpPathFor(const std::string& libraryPath);

// Opens the page over the window, the arrow cursor meanwhile; alerts "The help file is
// missing." when it is not there, and any failure to open it.
void ShowAddInHelp(uint32_t window);

}  // namespace tolvex
