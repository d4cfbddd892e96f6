#pragma once
// Picture windows (window kind 33, type code 266): one picture, pasted or loaded by name from
// the Library, kept in -132; a Library picture keeps its name in -110 (a counted string) so
// that it can be reloaded. An empty -132 marks a Library picture that failed to load.

#include <cstdint>

#include "foundation/counted_strings.h"
#include "store/block_store.h"
#include "store/cell_space.h"

namespace korvel {

inline constexpr uint16_t kPictureWindowKind = 33;
inline constexpr int32_t kPictureTypeCode = 266;

// The window kind's creator: a window object of kind 33 with the thin frame.
bool CreatePictureWindow(CellId object, int32_t typeCode);

// For the current window: its picture, loading it from the Library when it has a name and
// no -132 yet. A -132 that is not a whole picture counts as a failed load.
bool EnsurePicture(BlockId* out);
// The block (owned from here on) becomes the picture; the Library name goes.
void SetPicture(BlockId block);
void PastePicture();
// The picture block dropped, so that the next redraw loads the Library picture again.
void RefreshPicture();
void SetLibraryName(const CountedString& name);
// False when the window has none.
bool GetLibraryName(CountedString* out);
void ChooseLibraryPicture();

void NewPicture();
// A picture window sized to the picture (cut to the desktop icon area less 8), put into a
// corkboard; the block is the window's, or freed on failure.
bool NewPictureFromPicture(BlockId picture, CellId* out);

void DrawPictureWindow();
// A copy of the picture block, for the window-to-picture request.
bool PictureWindowToPicture(MemHandle* picture);

}  // namespace korvel
