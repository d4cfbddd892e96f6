#pragma once
// The About box: the version, the free space where the scratch file lies and the size of the
// open datafile. Its Help and Credits buttons act once it has closed.

#include <cstdint>

#include "foundation/counted_strings.h"
#include "platform/modal_dialogs.h"

namespace korvel {

struct AboutBoxRecord : DialogDescriptor {
  bool helpAsked = false;
  bool creditsAsked = false;
};

void AboutCommand();
void AboutBoxHandler(DialogDescriptor& descriptor);

// "<bytes / 1024>K free in <folder>", the division in 64 bits.
void FreeSpaceLine(uint64_t freeBytes, const CountedString& folder, CountedString* text);
// "<bytes / 1024>" and the item's own text, or "No current datafile".
void DatafileLine(bool documentOpen, uint32_t estimatedBytes, const CountedString& itemText,
                  CountedString* text);

}  // namespace korvel
