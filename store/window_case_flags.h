#pragma once
// The per-case words a display window keeps of its own (the count at offset 20 of its state
// block, the block of CaseStateWords at offset 24), and the copy of its relation's case flags
// into them.

#include <cstdint>

#include "store/block_store.h"
#include "store/property_keys.h"

namespace korvel {

// The relation a display shows, held while it is computed.
inline constexpr PropertyKey kShownRelationKey = -46;
inline constexpr int32_t kWindowCaseCountOffset = 20;
inline constexpr int32_t kWindowCaseWordsOffset = 24;

// The case flags of the current window's relation (its stored relation, else its object's)
// copied into the window's own per-case words; false, nothing copied, when the window has no
// such words or they do not hold a word for every case of the relation. The variant hands
// back what changed: 1 the selection, 2 the symbols, 4 the colours.
bool ApplyFrontWindowCaseFlags();
bool ApplyFrontWindowCaseFlagsReportingChanges(int32_t* changes);

}  // namespace korvel
