#include "platform/graphics_state.h"

#include "foundation/task_levels.h"

namespace korvel {

namespace {

constexpr TaskLevel kScreenPaletteLevel = 16;

GraphicsState state;

}  // namespace

const GraphicsState& GetGraphicsState() { return state; }
void ResetGraphicsState() { state = GraphicsState{}; }
bool IsScreenColour() { return state.screenColourFlag; }

void PostScreenPaletteTask() { PostTask(kScreenPaletteLevel); }

void MarkScreenPaletteRealised() {
  state.screenColourFlag = true;
  ClearTask(kScreenPaletteLevel);
}

}  // namespace korvel
