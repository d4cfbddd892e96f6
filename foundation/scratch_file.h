#pragma once
// The scratch file: one file in the temporary folder for as long as the program runs. The
// block store sets its end to reserve disk room for blocks that live only in memory. Its
// name is removed as soon as it is open, so it disappears when it is closed or the process
// ends, and no other process can reach it through the folder.

#include <cstdint>
#include <string>

#include "foundation/counted_strings.h"

namespace korvel {

// How many names CreateScratchFile tries before it gives up.
inline constexpr int kScratchNameTries = 1000;

// The temporary folder, then "KVTmp" and the low three decimal digits of the process id.
void ScratchFilePath(std::string* destination);
// Creates the file exclusively (mode 0600, never through an existing name or link), trying
// the names ScratchFilePath, then ScratchFilePath + ".1", ".2", ... while a name is taken.
bool CreateScratchFile();
// The folder of the scratch file (as a Mac Roman counted string, without its final '/'
// unless it is the root) and the bytes free on its file system.
bool ScratchDriveFreeSpace(CountedString* drive, uint64_t* bytes);
void CloseScratchFile();

}  // namespace korvel
