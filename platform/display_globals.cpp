/*
 * Holds the one DisplayGlobals of the program; a reset restores its defaults, so black-on-white
 * printing is off again.
 */
#include "platform/display_globals.h"

namespace korvel {

namespace {

DisplayGlobals state;

}  // namespace

const DisplayGlobals& GetDisplayGlobals() { return state; }
void ResetDisplayGlobals() { state = DisplayGlobals{}; }

bool PrintBlackOnWhite() { return state.printBlackOnWhite; }
void SetPrintBlackOnWhite(bool flag) { state.printBlackOnWhite = flag; }

}  // namespace korvel
