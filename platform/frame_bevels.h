#pragma once
// The bevels and bands that frames, scroll bars and palettes draw their parts on. Each draws
// over the draw rect of the render it runs in (the part's rect); without colour each is
// erased to the background instead. The caller's fill colour is kept.

namespace korvel {

// Light lines along the top and left, twice; dark along the bottom and right, twice; the
// face inside them.
void DrawRaisedBevel();
// One light-grey line along the top and left, a darker one along the bottom and right, a
// pale inside.
void DrawThinBevel();
// Unpressed: the top row light, the bottom row dark; pressed: the left and right columns;
// the rest pale.
void DrawEdgeBand(bool pressed);
// The raised bevel, or the sunken one while the pressed look is set.
void DrawButtonFace();
// The title bar's band of the shaded-title look: without colour erased and its inside filled
// with the fill colour.
void DrawShadedBand();

}  // namespace korvel
