#pragma once
// Choosing the mouse cursor by its id. Drawing the cursor shapes comes with the cursor
// painter; until then a choice is only recorded.

#include <cstdint>

namespace korvel {

using CursorId = uint16_t;

inline constexpr CursorId kNoCursorShown = 65535;

struct CursorState {
  CursorId lastCursorId = 0;
  bool cursorChosen = false;
};

const CursorState& GetCursorState();
void SelectCursor(CursorId id);
// The next SelectCursor renders whatever it is given.
void ForgetShownCursor();
void ClearCursorChosen();
bool CursorWasChosen();
// Sets the current cursor again, after the system may have replaced it.
void ReapplyCursor();
void ResetCursorState();

}  // namespace korvel
