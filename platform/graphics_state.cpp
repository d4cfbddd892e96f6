#include "platform/graphics_state.h"

#include "foundation/task_levels.h"
#include "platform/text_styles.h"

namespace korvel {

namespace {

constexpr TaskLevel kScreenPaletteLevel = 16;

GraphicsState state;

}  // namespace

const GraphicsState& GetGraphicsState() { return state; }
GraphicsState& MutableGraphicsState() { return state; }
// The text styles are part of the graphics layer's text state.
void ResetGraphicsState() {
  state = GraphicsState{};
  ResetTextStyles();
}
bool IsScreenColour() { return state.screenColourFlag; }

void PostScreenPaletteTask() { PostTask(kScreenPaletteLevel); }

void MarkScreenPaletteRealised() {
  state.screenColourFlag = true;
  ClearTask(kScreenPaletteLevel);
}

}  // namespace korvel
