#pragma once
// Display settings shared by the windows of every kind: whether plots print black on white.
// The two masks under which a window takes over a relation's case-state words are the
// case-state blocks' (store/case_state_blocks.h).

#include <cstdint>

namespace korvel {

struct DisplayGlobals {
  bool printBlackOnWhite = false;
};

const DisplayGlobals& GetDisplayGlobals();
void ResetDisplayGlobals();

bool PrintBlackOnWhite();
void SetPrintBlackOnWhite(bool flag);

}  // namespace korvel
