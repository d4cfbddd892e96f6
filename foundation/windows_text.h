#pragma once
// Zero-terminated text in the Windows code page, which exists only where text crosses to
// outside controls, and the line-end conversions: CR inside, CR LF outside.

#include <array>
#include <cstdint>
#include <span>

#include "foundation/counted_strings.h"

namespace korvel {

inline constexpr uint8_t kCarriageReturn = 13;
inline constexpr uint8_t kLineFeed = 10;

// A buffer for zero-terminated outside text made from one counted string.
using WindowsText = std::array<char, 256>;

// 0 for no text.
int32_t CStringLength(const char* text);
// The first min(length, 255) bytes, unconverted.
void CountedFromCString(CountedString* destination, const char* text);
void CountedFromWindowsText(CountedString* destination, const char* text);
// Line ends expanded within 254 bytes, then the code page; at most 252 bytes before the 0.
void CountedToWindowsText(WindowsText* destination, const CountedString& string);
// The same for dialog items and popup menus, which cannot show curly quotes or the
// ellipsis: they become straight quotes and a blank.
void CountedToControlText(WindowsText* destination, const CountedString& string);

// CR becomes CR LF, LF is dropped. Before each source byte, when more than capacity - 4
// bytes have been written, the conversion stops; written and consumed let a caller go on
// with the rest. Capacity and source length are cut to the buffers' own sizes.
void ExpandLineEnds(std::span<uint8_t> destination, std::span<const uint8_t> source,
                    int32_t capacity, int32_t sourceLength, int32_t* written,
                    int32_t* consumed);
// CR LF, a lone CR and a lone LF each become one CR; stops as ExpandLineEnds does.
void CollapseLineEnds(std::span<uint8_t> destination, std::span<const uint8_t> source,
                      int32_t capacity, int32_t sourceLength, int32_t* written,
                      int32_t* consumed);

}  // namespace korvel
