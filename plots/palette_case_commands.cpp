/*
 * Gives the palette's stored symbol or colour to the selected cases, or selects the cases that
 * carry it. A case has one 16-bit word that packs its selected bit, symbol and colour, so both
 * jobs are masked work on the front relation's words. ApplyToSelected writes the words and
 * announces the change; SelectMatching just reads them and leaves the new selection to
 * ApplyCaseSelection.
 */
#include "plots/palette_case_commands.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/floating_palettes.h"
#include "plots/case_selection.h"
#include "store/block_views.h"
#include "store/case_flags.h"
#include "store/case_state_blocks.h"
#include "store/owned_value.h"
#include "store/relation_case_records.h"
#include "store/relation_finding.h"

namespace korvel {

namespace {

constexpr uint16_t kNoColourByte = 0xFF;
constexpr uint16_t kColourMatchBits = 63;

uint16_t SymbolBits() {
  return static_cast<uint16_t>((GetPaletteCaseChoice().symbol & 7) << kCaseSymbolShift);
}

// A negative choice means no colour and gives 255, which SelectCasesWithPaletteColour cuts down to
// 63 before comparing.
uint16_t ColourByte() {
  const int16_t colour = GetPaletteCaseChoice().colour;
  return colour < 0 ? kNoColourByte : static_cast<uint16_t>(colour & kCaseColourBits);
}

// Every selected word of the front relation takes the bits in place of those of the mask.
void ApplyToSelected(uint16_t mask, uint16_t bits, int32_t changeBits) {
  OwnedValue relation;
  BlockId states = kNoBlock;
  int32_t count = 0;
  if (!GetFrontWindowRelation(relation.out()) ||
      !OpenCaseFlagsForChange(relation.id(), &states, &count)) {
    return;
  }
  {
    // The write lock ends with this scope, before the notification hands the same block on.
    LockedBlock locked(states, LockedBlock::Access::Write);
    if (!locked.ok()) return;
    const std::span<uint16_t> words = ElementsOf<uint16_t>(locked.bytes());
    for (uint16_t& word : words.first(std::min(words.size(), static_cast<size_t>(count)))) {
      // The old field is cleared first, so 7 can become 2. The bits must lie inside the mask, or
      // other fields of the word would change.
      if ((word & kCaseSelectedBit) != 0) word = static_cast<uint16_t>((word & ~mask) | bits);
    }
  }
  NotifyCaseFlagChange(relation.id(), changeBits, states, count);
}

// The cases whose bits under the mask equal the value are the hits of a new selection.
void SelectMatching(uint16_t mask, uint16_t value) {
  OwnedValue relation;
  BlockId states = kNoBlock;
  int32_t count = 0;
  if (!GetFrontWindowRelation(relation.out()) ||
      !GetRelationCaseStates(relation.id(), &count, &states) || count < 0) {
    return;
  }
  // A zero marks a match. Cases start at 1, so those beyond the end of the words stay unmatched.
  std::vector<uint8_t> hits(static_cast<size_t>(count), 1);
  {
    LockedBlock locked(states, LockedBlock::Access::Read);
    if (!locked.ok()) return;
    const std::span<const uint16_t> words = ElementsOf<const uint16_t>(locked.bytes());
    for (size_t i = 0; i < hits.size() && i < words.size(); ++i) {
      if ((words[i] & mask) == value) hits[i] = 0;
    }
  }
  ApplyCaseSelection(hits);
}

}  // namespace

void ApplyPaletteSymbolToSelection() { ApplyToSelected(kCaseSymbolBits, SymbolBits(), kSymbolFlags); }

void SelectCasesWithPaletteSymbol() { SelectMatching(kCaseSymbolBits, SymbolBits()); }

void ApplyPaletteColourToSelection() {
  ApplyToSelected(kCaseColourBits, ColourByte(), kColourFlags);
}

void SelectCasesWithPaletteColour() {
  SelectMatching(kColourMatchBits, static_cast<uint16_t>(ColourByte() & kColourMatchBits));
}

}  // namespace korvel
