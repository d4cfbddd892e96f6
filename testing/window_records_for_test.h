#pragma once
// Windows for tests, made as opening an object's window makes them until that exists: a
// record behind the palettes (or at the given place) in layer 0 owned by the object, named
// by its runtime attribute 5, shown.

#include "foundation/pixel_geometry.h"
#include "platform/window_records.h"
#include "store/cell_space.h"

namespace korvel {

inline constexpr PixelRect kTestWindowRect{40, 60, 200, 300};

// The object's window record, of its icon kind; kNoWindowRecord when it cannot be made.
WindowRecordId OpenWindowRecordForTest(CellId object, const PixelRect& rect = kTestWindowRect);
WindowRecordId OpenWindowRecordBehindForTest(CellId object, WindowRecordId behind,
                                             const PixelRect& rect = kTestWindowRect);
// The record made the active window and entered, as a window brought to the front is.
WindowRecordId OpenFrontWindowForTest(CellId object);
// The record hidden and freed, the attribute removed.
void CloseWindowRecordForTest(CellId object);

}  // namespace korvel
