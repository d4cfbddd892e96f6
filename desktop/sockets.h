#pragma once
// Sockets (window kind 21, type code 30): named placeholders holding one variable as their
// first argument (-36). A socket window has no state block and a thin frame.

#include <cstdint>

#include "store/cell_space.h"

namespace korvel {

inline constexpr uint16_t kSocketKind = 21;

// The window kind's creator: a windowless window object with the thin frame (style 3).
bool CreateSocketWindow(CellId object, int32_t typeCode);
// The object becomes what the socket holds, unless it is the socket or already uses it.
bool PutObjectInSocket(CellId socket, CellId object);

}  // namespace korvel
