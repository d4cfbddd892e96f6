#pragma once
// A picture window read from an interchange stream. Its picture comes as a sub-object: a call
// of GetNamedPictLib (286) names a Library picture, a call of function 166 gives the picture
// in pixels; either replaces the picture and name read before it.

#include "store/cell_space.h"

namespace korvel {

// Once the window is made: the calls above into -110 or -132, the other properties common.
// A frame whose sides are not 0-32767, or whose pixels the second argument does not hold, is
// skipped and the read says it ignored something (753).
void ReadPictureProperties(CellId picture);

}  // namespace korvel
