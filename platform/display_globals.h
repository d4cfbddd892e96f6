#pragma once
// Display settings shared by the windows of every kind: the two masks under which a window
// takes over a relation's case-state words (the bits it copies and the bits of its own words
// it keeps), and whether plots print black on white.

#include <cstdint>

namespace korvel {

inline constexpr uint16_t kDefaultCaseStateCopyMask = 0x0FFF;
inline constexpr uint16_t kDefaultCaseStateKeepMask = 0xF000;

struct DisplayGlobals {
  uint16_t caseStateCopyMask = kDefaultCaseStateCopyMask;
  uint16_t caseStateKeepMask = kDefaultCaseStateKeepMask;
  bool printBlackOnWhite = false;
};

const DisplayGlobals& GetDisplayGlobals();
void ResetDisplayGlobals();

uint16_t CaseStateCopyMask();
uint16_t CaseStateKeepMask();
void SetCaseStateMasks(uint16_t copyMask, uint16_t keepMask);
bool PrintBlackOnWhite();
void SetPrintBlackOnWhite(bool flag);

}  // namespace korvel
