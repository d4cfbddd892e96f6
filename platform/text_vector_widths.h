#pragma once
// The drawn width of a text vector's items in the built-in font, which sizes the legends and
// columns that list them.

#include <cstdint>

#include "store/text_vectors.h"

namespace korvel {

// The largest drawn width among the items, at least that of the text "0".
int16_t WidestItemWidth(const TextVector& vector);

}  // namespace korvel
