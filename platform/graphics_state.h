#pragma once
// The graphics layer's global state and the screen palette's task level.

namespace korvel {

struct GraphicsState {
  bool screenColourFlag = false;  // the interface palette has been realised on the screen
};

const GraphicsState& GetGraphicsState();
void ResetGraphicsState();
bool IsScreenColour();

void PostScreenPaletteTask();
void MarkScreenPaletteRealised();

}  // namespace korvel
