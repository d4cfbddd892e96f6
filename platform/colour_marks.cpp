/*
 * Recounts, from the case-state words of one relation, which of 64 colours occur and which occur
 * on a selected case. Two drivers feed it: the case-flag broadcast, which recounts the tables its
 * change bits call for, and the idle pass, which recounts when the front window has another
 * relation. Both end by redrawing the palette if the one shared record is dirty. A recount clears
 * a whole byte table, so it needs the words of all the cases, not just the changed ones.
 */
#include "platform/colour_marks.h"

#include <algorithm>

#include "platform/floating_palettes.h"
#include "platform/palette_records.h"
#include "store/block_views.h"
#include "store/callback_context.h"
#include "store/case_flags.h"
#include "store/case_state_blocks.h"
#include "store/cell_space_passes.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/owned_value.h"
#include "store/relation_case_records.h"
#include "store/relation_finding.h"

namespace korvel {

namespace {

constexpr int32_t kCountUsed = kColourFlags;
// A colour change recounts the selected bytes too, because recolouring a selected case moves its
// mark to another colour.
constexpr int32_t kCountSelected = kSelectionFlags | kColourFlags;
constexpr int32_t kCountAll = kSelectionFlags | kColourFlags;
// 63, the low six bits: a word whose low byte is 0x45 marks colour 5.
constexpr uint16_t kMarkBits = kColourMarkCount - 1;

ColourMarks marks;

// Both byte tables are written through the one pass, so the words are read once.
void CountUsedAndSelected(std::span<const uint16_t> words) {
  for (const uint16_t word : words) {
    const size_t colour = word & kMarkBits;
    marks.used[colour] = 1;
    // Or-ed in, so that a later unselected case of the same colour does not wipe the mark.
    marks.selected[colour] |= static_cast<uint8_t>((word & kCaseSelectedBit) != 0);
  }
}

void CountSelected(std::span<const uint16_t> words) {
  for (const uint16_t word : words) {
    if ((word & kCaseSelectedBit) != 0) marks.selected[word & kMarkBits] = 1;
  }
}

void RedrawDirtyPalette() {
  if (!marks.dirty) return;
  RedrawPalette(kColoursPalette);
  marks.dirty = false;
}

}  // namespace

const ColourMarks& GetColourMarks() { return marks; }

void UpdateColourMarksFromWords(int32_t flags, std::span<const uint16_t> words) {
  const bool countUsed = (flags & kCountUsed) != 0;
  const bool countSelected = (flags & kCountSelected) != 0;
  if (countUsed) marks.used.fill(0);
  if (countSelected) marks.selected.fill(0);
  if (countUsed && countSelected) {
    CountUsedAndSelected(words);
  } else if (countSelected) {
    CountSelected(words);
  }
  marks.dirty = true;
}

void UpdateColourMarks(int32_t flags, BlockId states, int32_t count) {
  // A negative count must not reach the cast to size_t below, where it would become huge.
  if (count <= 0 || states == kNoBlock) {
    UpdateColourMarksFromWords(flags, {});
    return;
  }
  LockedBlock locked(states, LockedBlock::Access::Read);
  if (!locked.ok()) {
    UpdateColourMarksFromWords(flags, {});
    return;
  }
  const std::span<const uint16_t> words = ElementsOf<const uint16_t>(locked.bytes());
  UpdateColourMarksFromWords(flags, words.first(std::min(words.size(), static_cast<size_t>(count))));
}

void ColourMarksFromBroadcast() {
  // Changes made while the palette is closed go uncounted, so the marks have to be invalidated
  // when it opens.
  if (!IsPaletteOpen(kColoursPalette)) return;
  const auto* change = CallbackRecord<CaseFlagChangeRecord>(CallbackRecordKind::CaseFlagChange);
  if (change == nullptr) return;
  if (change->relation != marks.relation) {
    marks.relation = change->relation;
    UpdateColourMarks(kCountAll, change->states, change->caseCount);
  } else {
    UpdateColourMarks(change->changeBits, change->states, change->caseCount);
  }
  RedrawDirtyPalette();
}

void FollowCurrentVariable() {
  if (!IsPaletteOpen(kColoursPalette) || !GetDocumentState().documentOpen ||
      !IsWindowObjectCurrent()) {
    return;
  }
  OwnedValue relation;
  if (GetFrontWindowStoredRelation(relation.out()) && relation.id() != marks.relation) {
    marks.relation = relation.id();
    BlockId states = kNoBlock;
    int32_t count = 0;
    if (GetRelationCaseStates(relation.id(), &count, &states)) {
      UpdateColourMarks(kCountAll, states, count);
    } else {
      UpdateColourMarksFromWords(kCountAll, {});
    }
  }
  // Outside the test above, so marks made dirty elsewhere are redrawn even if the relation is the
  // same or none was found.
  RedrawDirtyPalette();
}

void ForgetColourMarks() { marks = ColourMarks{}; }

void InvalidateColourMarks() {
  marks.relation = kNoCell;
  marks.dirty = true;
}

void RenumberColourMarks() { RenumberCellId(&marks.relation); }

void ForgetDiscardedColourRelation(CellId object) {
  if (object >= 0 && object == marks.relation) InvalidateColourMarks();
}

}  // namespace korvel
