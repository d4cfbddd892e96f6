/*
 * Finds the current window's own case words through its state block, checks them against the
 * window's relation, and only then lets ApplySelectorToCaseWords write to them.
 */
#include "store/window_case_flags.h"

#include <cstring>
#include <span>

#include "store/cell_readers.h"
#include "store/current_window.h"
#include "store/object_values.h"
#include "store/owned_value.h"
#include "store/relation_case_records.h"
#include "store/relation_finding.h"

namespace korvel {

bool ApplyFrontWindowCaseFlagsReportingChanges(int32_t* changes) {
  *changes = 0;
  const std::span<uint8_t> state = GetCurrentWindowState();
  // The block id is the last field read, so a state that reaches its end also holds the count
  // before it.
  if (state.size() < static_cast<size_t>(kWindowCaseWordsOffset) + sizeof(BlockId)) return false;
  int32_t count = 0;
  BlockId words = kNoBlock;
  std::memcpy(&count, state.data() + kWindowCaseCountOffset, sizeof count);
  std::memcpy(&words, state.data() + kWindowCaseWordsOffset, sizeof words);
  const CellId window = GetCurrentWindow();
  OwnedValue relation;
  if (!GetWindowRelation(window, relation.out()) && !RelationOfObject(window, relation.out())) {
    return false;
  }
  int32_t cases = 0;
  BlockId states = kNoBlock;
  if (!GetRelationCaseStates(relation.id(), &cases, &states)) return false;
  // Each case takes a two-byte word, so 3 cases need 6 bytes. The product is widened to 64 bits so
  // that a large count cannot wrap.
  if (cases != count || !HoldsBlock(words) || int64_t{BlockSize(words)} < int64_t{cases} * 2) {
    return false;
  }
  return ApplySelectorToCaseWords(relation.id(), words, changes);
}

bool ApplyFrontWindowCaseFlags() {
  int32_t changes = 0;
  return ApplyFrontWindowCaseFlagsReportingChanges(&changes);
}

}  // namespace korvel
