#include "platform/version_text.h"

#include "foundation/number_text.h"
#include "foundation/string_lists.h"

namespace korvel {

void VersionText(CountedString* destination) {
  CopyListString(destination, 11, 1);
  AppendListString(destination, 81, 3);
  AppendInteger(destination, kVersionMajor);
  AppendListString(destination, 81, 4);
  AppendInteger(destination, kVersionMinor);
  AppendListString(destination, 81, 4);
  AppendInteger(destination, kVersionRevision);
  AppendListString(destination, 81, 6);
}

// The platform's name is our own text: list 81 keeps the names of the older platforms.
void VersionTextWithPlatform(CountedString* destination) {
  VersionText(destination);
  AppendListString(destination, 81, 19);
  CountedString platform;
  CountedFromBytes({reinterpret_cast<const uint8_t*>(kPlatformName), sizeof kPlatformName - 1},
                   &platform);
  AppendCountedString(destination, platform);
}

}  // namespace korvel
