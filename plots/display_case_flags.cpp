/*
 * Answers a case-flag broadcast for one window: it matches the window's relation with the changed
 * one, reads the window's state, merges the changed flags into the window's own words and redraws.
 * A check that fails on the way ends the reaction without a redraw.
 */
#include "plots/display_case_flags.h"

#include <cstring>
#include <span>

#include "desktop/window_state_blocks.h"
#include "platform/kind_switchboard.h"
#include "store/callback_context.h"
#include "store/case_flags.h"
#include "store/case_state_blocks.h"
#include "store/current_window.h"
#include "store/property_table.h"
#include "store/window_case_flags.h"

namespace korvel {

void DisplayCaseFlagsReaction(CellId window) {
  const auto* change = CallbackRecord<CaseFlagChangeRecord>(CallbackRecordKind::CaseFlagChange);
  if (change == nullptr) return;
  int32_t relation = kNoCell;
  if (!GetProperty(window, kShownRelationKey, &relation) || relation != change->relation) return;
  // Has to come before the state is fetched, since GetCurrentWindowState takes no window and
  // answers for the current one.
  EnterWindowPort(window);
  const std::span<uint8_t> state = GetCurrentWindowState();
  if (state.size() < static_cast<size_t>(kWindowCaseWordsOffset) + sizeof(BlockId)) return;
  WindowStateBlock head;
  std::memcpy(&head, state.data(), sizeof head);
  if (head.status != 0) return;
  int32_t count = 0;
  BlockId words = kNoBlock;
  std::memcpy(&count, state.data() + kWindowCaseCountOffset, sizeof count);
  std::memcpy(&words, state.data() + kWindowCaseWordsOffset, sizeof words);
  // Block sizes are in bytes and a word takes two, so 10 cases need 20 bytes in both blocks.
  if (count != change->caseCount || count <= 0 || !HoldsBlock(words) ||
      BlockSize(words) / 2 < count || !HoldsBlock(change->states) ||
      BlockSize(change->states) / 2 < count) {
    return;
  }
  if (!CopyCaseStateBits(count, change->states, words)) return;
  RedrawFrontPlotArea();
}

}  // namespace korvel
