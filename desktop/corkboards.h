#pragma once
// Corkboards (window kind 12, type code 28): windows that hold other windows. Their members
// are listed in the corkboard's -23 and name it in their -22; the corkboard itself draws only
// its cork.

#include <cstdint>

#include "foundation/handles.h"
#include "foundation/pixel_geometry.h"
#include "platform/window_records.h"
#include "store/cell_space.h"

namespace korvel {

inline constexpr int32_t kCorkboardTypeCode = 28;

// The window kind's creator: a window object of kind 12 without a state block.
bool CreateCorkboardWindow(CellId object, int32_t typeCode);
// A new corkboard, filed and queued to open.
bool NewCorkboard(CellId* out);
void NewCorkboardCommand();
bool IsCorkboard(CellId object);
// The front open corkboard, else one waiting to open, else a new one; false when none can be
// had.
bool FindOrMakeCorkboard(CellId* out);
// The object's window moved into that corkboard and fitted inside it.
void PutWindowIntoCorkboard(CellId object);
// Every member's rect fitted inside the corkboard (the AfterCreate step of code 28 and the
// reader's last step).
bool LayOutCorkboardObjects(CellId corkboard);

// Kind 12's interchange reader: the window objects of property 0 pinned, then laid out.
void ReadCorkboardProperties(CellId corkboard);

// The current corkboard's content as a new picture in a handle the caller owns: each member's
// window rendered and drawn at its place, at the picture's own size, over an erased board.
// The members' temporary pictures (runtime attribute 12) are gone afterwards, whatever
// failed. False, nothing made, without a record.
bool CorkboardToPicture(MemHandle* picture);

void DrawCorkboard();
void ClickCorkboard();
// Kinds 12, 21, 33 and 35: a window with a record has its content invalidated.
void InvalidateSmallWindowContent(const PixelRect& localRect);

}  // namespace korvel
