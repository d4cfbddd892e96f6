/*
 * Copies a value's truth elements into the selection bits of a relation's cases. The flags are
 * opened first, and if that fails nothing is read, changed or announced.
 */
#include "lang/case_selection_values.h"

#include <span>

#include "foundation/error_state.h"
#include "lang/value_coercions.h"
#include "store/block_views.h"
#include "store/case_flags.h"
#include "store/case_state_blocks.h"
#include "store/owned_value.h"

namespace korvel {

void SetCaseSelectionFromValue(CellId relation, CellId value) {
  BlockId states = kNoBlock;
  int32_t count = 0;
  if (!OpenCaseFlagsForChange(relation, &states, &count)) return;
  OwnedValue truths;
  BlockId block = kNoBlock;
  int32_t length = 0;
  // A value that reads as truths but has the wrong length goes to the beep as well.
  if (BooleanVectorParts(value, truths.out(), &block, &length) && length == count) {
    LockedBlock bytes(block, LockedBlock::Access::Read);
    LockedBlock words(states, LockedBlock::Access::Write);
    const std::span<uint16_t> target = ElementsOf<uint16_t>(words.bytes());
    if (bytes.ok() && words.ok() && bytes.bytes().size() >= static_cast<size_t>(count) &&
        target.size() >= static_cast<size_t>(count)) {
      for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
        // Any nonzero byte selects. Only kCaseSelectedBit changes, so the word's other flags
        // survive.
        target[i] = static_cast<uint16_t>(bytes.bytes()[i] != 0 ? (target[i] | kCaseSelectedBit)
                                                                : (target[i] & ~kCaseSelectedBit));
      }
    }
  } else {
    SoundBeep();
  }
  // Both locks are out of scope by now.
  NotifyCaseFlagChange(relation, kSelectionFlags, states, count);
}

}  // namespace korvel
