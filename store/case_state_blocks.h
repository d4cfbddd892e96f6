#pragma once
// Case-state blocks: one `CaseStateWord` per case of a relation, whose bits hold the colour,
// the selection, the point symbol, the hidden flag and bits that plots rebuild for their own
// use. Brushing writes these words and every plot of the relation reads them.
//
// Every operation locks its blocks (the state block for writing) and answers success; a
// count, index or range that the blocks do not hold fails with 712. Where an exclusion mask
// is passed, a case is included when its byte is 0.

#include <cstdint>

#include "store/block_store.h"

namespace korvel {

inline constexpr uint16_t kCaseColourBits = 0x00FF;
inline constexpr uint16_t kCaseSelectedBit = 0x0100;
inline constexpr uint16_t kCaseSymbolBits = 0x0E00;
inline constexpr int kCaseSymbolShift = 9;
inline constexpr uint16_t kCaseHiddenBit = 0x2000;
// Extending a selection by colour looks at bits 0-5 only.
inline constexpr uint16_t kCaseColourMatchBits = 0x003F;

// The bits a copy between case-state blocks takes from the source and keeps of the target:
// these at start-up; a plot sets others for the time of one copy and restores them.
inline constexpr uint16_t kDefaultCaseStateCopyMask = 0x0FFF;
inline constexpr uint16_t kDefaultCaseStateKeepMask = 0xF000;

struct CaseStateMasks {
  uint16_t copyMask = kDefaultCaseStateCopyMask;
  uint16_t keepMask = kDefaultCaseStateKeepMask;
};
void ResetCaseStateMasks();
uint16_t CaseStateCopyMask();
uint16_t CaseStateKeepMask();
void SetCaseStateMasks(uint16_t copyMask, uint16_t keepMask);

// What CopyCaseStateBitsReportChanges saw change.
inline constexpr int32_t kSelectionChanged = 1;
inline constexpr int32_t kSymbolsChanged = 2;
inline constexpr int32_t kColoursChanged = 4;

bool DeselectAllInStateBlock(BlockId states, int32_t n);
bool SelectAllInStateBlock(BlockId states, int32_t n);
bool ToggleAllInStateBlock(BlockId states, int32_t n);
bool ToggleCaseSelection(BlockId states, int32_t index);
// Words first ... end - 1.
bool ToggleSelectionInStateBlock(BlockId states, int32_t first, int32_t end);
bool SelectRangeInStateBlock(BlockId states, int32_t first, int32_t end);
// False also when the block cannot be locked.
bool AnySelectedInStateBlock(BlockId states, int32_t n);
// target[i] := (source[i] AND CaseStateCopyMask) OR (target[i] AND CaseStateKeepMask).
bool CopyCaseStateBits(int32_t n, BlockId source, BlockId target);
// As CopyCaseStateBits, writing only the words whose copied bits differ; flags: 1 selection,
// 2 symbols, 4 colours changed.
bool CopyCaseStateBitsReportChanges(int32_t n, BlockId source, BlockId target, int32_t* flags);
bool SetSymbolForIncluded(BlockId mask, BlockId states, int32_t n, int32_t symbol);
bool SetColourForIncluded(BlockId mask, BlockId states, int32_t n, int32_t colour);
bool HideIncludedCases(BlockId mask, BlockId states, int32_t n);
bool HideExcludedCases(BlockId mask, BlockId states, int32_t n);
bool ShowAllCases(BlockId states, int32_t n);
bool ToggleHiddenCases(BlockId states, int32_t n);
// Selects every case, included or not, whose symbol (colour bits 0-5) some selected included
// case has.
bool SelectCasesSharingSymbol(BlockId mask, BlockId states, int32_t n);
bool SelectCasesSharingColour(BlockId mask, BlockId states, int32_t n);

}  // namespace korvel
