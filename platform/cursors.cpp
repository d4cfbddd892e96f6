#include "platform/cursors.h"

namespace korvel {

namespace {

CursorState state;

}  // namespace

const CursorState& GetCursorState() { return state; }

void SelectCursor(CursorId id) {
  if (id != state.lastCursorId) state.lastCursorId = id;
  state.cursorChosen = true;
}

void ForgetShownCursor() { state.lastCursorId = kNoCursorShown; }
void ClearCursorChosen() { state.cursorChosen = false; }
bool CursorWasChosen() { return state.cursorChosen; }
void ReapplyCursor() {}
void ResetCursorState() { state = CursorState{}; }

}  // namespace korvel
