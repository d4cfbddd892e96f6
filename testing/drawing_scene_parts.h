#pragma once
// What the golden scenes share: colours by name, and the window manager's part of a
// scene (the desktop, the clip, the origin) done by hand, with short forms of the drawing
// operations in a colour.

#include <cstdint>
#include <span>
#include <string_view>

#include "foundation/pixel_geometry.h"
#include "os/region.h"
#include "platform/graphics_state.h"

namespace korvel::scene_parts {

inline constexpr ColourIndex kCyan = 1;
inline constexpr ColourIndex kGreen = 11;
inline constexpr ColourIndex kYellow = 22;
inline constexpr ColourIndex kOrange = 28;
inline constexpr ColourIndex kRed = 33;
inline constexpr ColourIndex kMagenta = 44;
inline constexpr ColourIndex kBlue = 55;
inline constexpr ColourIndex kSkyBlue = 60;
inline constexpr ColourIndex kDarkGrey = 68;
inline constexpr ColourIndex kLightGrey = 76;
inline constexpr ColourIndex kLavender = 82;
inline constexpr ColourIndex kMint = 83;
inline constexpr ColourIndex kPeach = 84;

// The client area in the stock grey.
void GreyDesktop();
// The main window at the client area's size, the window manager and an object store, on
// grey: where the scenes of single windows open theirs.
void StartWindowScene();
// The clip region of the main device context.
void ClipTo(const os::Region& pixels);
void SetOrigin(int16_t h, int16_t v);
PixelRect Port();

void Fill(ColourIndex colour, const PixelRect& rect);
void Frame(ColourIndex colour, const PixelRect& rect);
void Line(ColourIndex colour, int16_t fromH, int16_t fromV, int16_t toH, int16_t toV);
std::span<const uint8_t> Bytes(std::string_view text);
void Text(ColourIndex colour, std::string_view text, int32_t h, int32_t v);
void Symbol(ColourIndex colour, int32_t number, int32_t h, int32_t v);

}  // namespace korvel::scene_parts
