#pragma once
// The program's name and version as the About box, the main window's caption and the
// file problem alerts show it.

#include "foundation/counted_strings.h"

namespace korvel {

inline constexpr int32_t kVersionMajor = 6;
inline constexpr int32_t kVersionMinor = 3;
inline constexpr int32_t kVersionRevision = 1;

// "Korvel® 6.3.1".
void VersionText(CountedString* destination);
inline constexpr char kPlatformName[] = " (Linux)";

// The version text and the platform, "Korvel® 6.3.1 (Linux)".
void VersionTextWithPlatform(CountedString* destination);

}  // namespace korvel
