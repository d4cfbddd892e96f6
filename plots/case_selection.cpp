#include "plots/case_selection.h"

#include "platform/floating_palettes.h"
#include "platform/main_window.h"
#include "store/block_views.h"
#include "store/case_flags.h"
#include "store/case_state_blocks.h"
#include "store/owned_value.h"
#include "store/relation_finding.h"

namespace korvel {

SelectionCombine SelectionCombineFor(int32_t mode, bool shift) {
  if (shift) return SelectionCombine::Toggle;
  switch (mode) {
    case 1: return SelectionCombine::Toggle;
    case 2: return SelectionCombine::Add;
    case 3: return SelectionCombine::Remove;
    case 4: return SelectionCombine::Intersect;
    default: return SelectionCombine::Replace;
  }
}

bool CombinedSelection(SelectionCombine combine, bool selected, bool hit) {
  switch (combine) {
    case SelectionCombine::Replace: return hit;
    case SelectionCombine::Toggle: return selected != hit;
    case SelectionCombine::Add: return selected || hit;
    case SelectionCombine::Remove: return selected && !hit;
    case SelectionCombine::Intersect: return selected && hit;
  }
  return selected;
}

bool ApplyCaseSelection(std::span<const uint8_t> hits) {
  OwnedValue relation;
  BlockId states = kNoBlock;
  int32_t count = 0;
  if (!GetFrontWindowRelation(relation.out()) ||
      !OpenCaseFlagsForChange(relation.id(), &states, &count) ||
      hits.size() != static_cast<size_t>(count)) {
    return false;
  }
  const SelectionCombine combine = SelectionCombineFor(CurrentSelectionMode(), IsShiftKeyDown());
  {
    LockedBlock locked(states, LockedBlock::Access::Write);
    if (!locked.ok()) return false;
    const std::span<uint16_t> words = ElementsOf<uint16_t>(locked.bytes());
    if (words.size() < hits.size()) return false;
    for (size_t i = 0; i < hits.size(); ++i) {
      const bool selected = CombinedSelection(combine, (words[i] & kCaseSelectedBit) != 0, hits[i] == 0);
      words[i] = static_cast<uint16_t>(selected ? (words[i] | kCaseSelectedBit)
                                                : (words[i] & ~kCaseSelectedBit));
    }
  }
  NotifyCaseFlagChange(relation.id(), kSelectionFlags, states, count);
  return true;
}

}  // namespace korvel
