#pragma once
// Small routines that many subsystems share: the centre of a rectangle, the program-wide
// edit state, the work cursor, and two aliases kept under their own names. The clamps and
// the saturating double-to-integer conversion are in foundation/clamps.h.

#include <cstdint>

#include "foundation/counted_strings.h"
#include "foundation/handles.h"
#include "foundation/pixel_geometry.h"

namespace korvel {

// Which part of the program owns Undo: 0 none, 1 text editing, then the kinds of editing
// that icons, the variable window and layouts distinguish.
struct EditStateRecord {
  int16_t state = 0;
};

// {(top + bottom) / 2, (left + right) / 2}, each truncated toward zero.
PixelPoint RectCentre(const PixelRect* rect);
// Leaving state 1 empties the text engine's saved text. Answers the previous state.
int16_t SetEditState(int16_t state);
void ClearEditState();
int16_t GetEditState();
void ResetEditState();

// The cursor shown while a computation runs.
void ShowWorkCursor();

// A new object (kind 49) for the caller to make and name, and its default name: the item of
// string list 4, made unique with a number when another object has it. FIXME: filing the
// object into the container comes with the folders.
bool NewObjectWithDefaultName(int32_t container, int16_t item, int32_t* out,
                              CountedString* name);

bool AppendLongToMemHandleAlias(int32_t value, MemHandle handle);
bool ErrorPendingAlias();

}  // namespace korvel
