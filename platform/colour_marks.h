#pragma once
// The colours palette's marks: which colours the cases of one relation use, and which of
// them a selected case uses, shown as dots in the palette's cells. The marks follow the front
// window's relation while the program idles and every change of the cases' flags. They hold
// only the relation's id, so a relation discarded or renumbered must tell them.

#include <array>
#include <cstdint>
#include <span>

#include "store/block_store.h"
#include "store/cell_space.h"

namespace korvel {

inline constexpr int32_t kColourMarkCount = 64;

struct ColourMarks {
  CellId relation = kNoCell;  // the relation whose marks are shown
  std::array<uint8_t, kColourMarkCount> used{};
  std::array<uint8_t, kColourMarkCount> selected{};
  bool dirty = false;
};

const ColourMarks& GetColourMarks();

// Flag 4: the used bytes recounted from the case-state words (their low 6 bits); flag 1 or
// 4: the selected bytes recounted from the selected words. Either way the marks are dirty.
void UpdateColourMarksFromWords(int32_t flags, std::span<const uint16_t> words);
// The same over a case-state block of count words; a block shorter than that counts what
// it holds.
void UpdateColourMarks(int32_t flags, BlockId states, int32_t count);

// The case-flag change broadcast (its record in the callback context), while the colours
// palette is open: another relation becomes the shown one, counted whole; the shown one is
// updated by the change's flags; a dirty palette is redrawn.
void ColourMarksFromBroadcast();
// Idle work while the colours palette is open: the marks follow the front window's relation.
void FollowCurrentVariable();

// No relation shown: clean (reset) or dirty (new document, the palette opened).
void ForgetColourMarks();
void InvalidateColourMarks();
// After compaction the shown relation takes its new id (none when it went).
void RenumberColourMarks();
// The object is going away: when it is the shown relation the marks are invalidated, so
// that a later relation given the same id does not show them.
void ForgetDiscardedColourRelation(CellId object);

}  // namespace korvel
