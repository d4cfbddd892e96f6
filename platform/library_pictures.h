#pragma once
// The Library's palette bitmaps as pictures.

#include "foundation/counted_strings.h"
#include "foundation/library_picture.h"
#include "store/block_store.h"

namespace korvel {

// The bitmap's pixels through its colour table, then the conversion of any outside image;
// false (posting the unknown system error) when it cannot be converted.
bool LibraryBitmapToPicture(const LibraryBitmap& bitmap, BlockId* out);
// The Library's "name.bmp" as a new picture; false when it cannot be read or converted.
bool LoadLibraryPicture(const CountedString& name, BlockId* out);

}  // namespace korvel
