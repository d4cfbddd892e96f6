/*
 * Turns a hit mask into changes of one bit in a relation's case flag words. The outer routine
 * finds the front window's relation, opens its flags, checks the mask against the case count,
 * combines the two under a write lock and then sends the change notice. The combining loop works
 * on plain spans, so it needs neither a window nor a block.
 */
#include "plots/case_selection.h"

#include <algorithm>

#include "foundation/error_state.h"
#include "foundation/preferences_record.h"
#include "platform/shell_state.h"
#include "store/block_views.h"
#include "store/case_flags.h"
#include "store/owned_value.h"
#include "store/relation_finding.h"

namespace korvel {

namespace {

constexpr uint16_t kSelectedBit = 0x0100;

}  // namespace

SelectionMode SelectionModeFor(bool shiftDown) {
  if (shiftDown) return SelectionMode::Toggle;
  const int16_t mode = GetPreferenceOptions().selectedSelectionMode;
  // The range is checked before the cast, so a stored 9 or -1 gives Replace and not an unnamed
  // enumerator.
  return mode >= 0 && mode <= 4 ? static_cast<SelectionMode>(mode) : SelectionMode::Replace;
}

void CombineSelection(std::span<const uint8_t> mask, std::span<uint16_t> flags, SelectionMode mode) {
  // The shorter span sets the limit: a mask of 2 over 5 flags touches the first 2 words.
  const size_t n = std::min(mask.size(), flags.size());
  for (size_t i = 0; i < n; ++i) {
    const bool hit = mask[i] == 0;
    uint16_t& word = flags[i];
    switch (mode) {
      case SelectionMode::Toggle:
        if (hit) word ^= kSelectedBit;
        break;
      case SelectionMode::Add:
        if (hit) word |= kSelectedBit;
        break;
      case SelectionMode::Remove:
        if (hit) word = static_cast<uint16_t>(word & ~kSelectedBit);
        break;
      case SelectionMode::Intersect:
        // The one mode that acts on misses alone: a missed 0x0107 becomes 0x0007, while hits keep
        // whatever bit they had.
        if (!hit) word = static_cast<uint16_t>(word & ~kSelectedBit);
        break;
      case SelectionMode::Replace:
      default:
        word = static_cast<uint16_t>(hit ? word | kSelectedBit : word & ~kSelectedBit);
        break;
    }
  }
}

bool ApplyCaseSelection(std::span<const uint8_t> mask) {
  OwnedValue relation;
  if (!GetFrontWindowRelation(relation.out())) return false;
  BlockId states = kNoBlock;
  int32_t count = 0;
  if (!OpenCaseFlagsForChange(relation.id(), &states, &count)) return false;
  // An empty mask for a relation without cases passes here, skips the lock and still sends the
  // notice.
  if (mask.size() != static_cast<size_t>(count)) return RefuseBadArgument();
  if (count > 0) {
    LockedBlock locked(states, LockedBlock::Access::Write);
    if (!locked.ok()) return false;
    const std::span<uint16_t> flags = ElementsOf<uint16_t>(locked.bytes());
    if (flags.size() < static_cast<size_t>(count)) return RefuseBadArgument();
    CombineSelection(mask, flags.first(static_cast<size_t>(count)),
                     SelectionModeFor(GetInputState().shiftKeyDown));
  }
  // The write lock ended with the block above, so listeners are told after this routine has let go
  // of the words.
  NotifyCaseFlagChange(relation.id(), kSelectionFlags, states, count);
  return true;
}

}  // namespace korvel
