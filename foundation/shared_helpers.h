#pragma once
// Small routines that many subsystems share: the centre of a rectangle, the program-wide
// edit state, and two aliases kept under their own names. The clamps and the saturating
// double-to-integer conversion are in foundation/clamps.h; the work cursor is the cursors'
// (platform/cursors.h), and the object made under a default name the formula language's
// (lang/default_names.h).

#include <cstdint>

#include "foundation/handles.h"
#include "foundation/hooks.h"
#include "foundation/pixel_geometry.h"

namespace korvel {

// Which part of the program owns Undo: 0 none, 1 text editing, then the kinds of editing
// that icons, the variable window and layouts distinguish.
struct EditStateRecord {
  int16_t state = 0;
};

// {(top + bottom) / 2, (left + right) / 2}, each truncated toward zero.
PixelPoint RectCentre(const PixelRect* rect);
// Leaving state 1 tells TextEditingEndedHook (the text engine empties its saved texts).
// Answers the previous state.
int16_t SetEditState(int16_t state);
void ClearEditState();
int16_t GetEditState();
void ResetEditState();

// The edit state left text editing (state 1) for another.
Hook<>& TextEditingEndedHook();

bool AppendLongToMemHandleAlias(int32_t value, MemHandle handle);
bool ErrorPendingAlias();

}  // namespace korvel
