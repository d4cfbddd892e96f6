#pragma once
// The picture of a cursor made from the program's planes: 32 x 32 pixels of 32-bit ARGB, no
// palette. The system has no inverting pixels, so those show black.

#include <array>
#include <cstdint>

#include "os/window.h"

namespace korvel::os {

inline constexpr int kCursorSize = 32;
inline constexpr uint32_t kCursorTransparent = 0x00000000;
inline constexpr uint32_t kCursorBlack = 0xFF000000;
inline constexpr uint32_t kCursorWhite = 0xFFFFFFFF;

// Row after row from the top, the leftmost pixel of a row from bit 31 of its plane words.
std::array<uint32_t, kCursorSize * kCursorSize> CursorImage(const CursorPlanes& planes);

}  // namespace korvel::os
