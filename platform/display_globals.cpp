#include "platform/display_globals.h"

namespace korvel {

namespace {

DisplayGlobals state;

}  // namespace

const DisplayGlobals& GetDisplayGlobals() { return state; }
void ResetDisplayGlobals() { state = DisplayGlobals{}; }

uint16_t CaseStateCopyMask() { return state.caseStateCopyMask; }
uint16_t CaseStateKeepMask() { return state.caseStateKeepMask; }

void SetCaseStateMasks(uint16_t copyMask, uint16_t keepMask) {
  state.caseStateCopyMask = copyMask;
  state.caseStateKeepMask = keepMask;
}

bool PrintBlackOnWhite() { return state.printBlackOnWhite; }
void SetPrintBlackOnWhite(bool flag) { state.printBlackOnWhite = flag; }

}  // namespace korvel
