#pragma once
// The plots' marks: each case's point symbol in its colour, and the segments that join
// pairs of cases, from the cases' pixel positions (16-bit h and v arrays) and their
// case-state words. Points are drawn only inside a frame-buffer render.

#include <cstdint>
#include <span>

#include "store/block_table.h"

namespace korvel {

// Draws each case's symbol at (h + dh, v + dv) through the point-symbol kernel with the
// foreground pixel. Cases whose symbol would reach closer than 2 pixels to the buffer's
// left or top edge or 3 to its right or bottom edge get word bit 12 and are not drawn; the
// buffer's margin lets symbols at the edge of the visible area be drawn whole. Outside a
// render nothing is drawn and no word changes. Only as many cases as every span holds.
void PaintCaseSymbols(int32_t count, std::span<const int16_t> hs, std::span<const int16_t> vs,
                      std::span<uint16_t> words, int32_t dh, int32_t dv);
// The same from blocks: false, drawing nothing, when a block cannot be locked or does not
// hold count elements (712).
bool DrawPointSymbolHandles(BlockId hBlock, BlockId vBlock, BlockId wordBlock, int32_t count,
                            int32_t dh, int32_t dv);

// Segment k joins cases from[k] and to[k], drawn unless either word has bit 13, 14 or 15 set
// or either index lies outside the case arrays; its colour is that of the two cases
// (DrawSegmentInCaseColours).
void DrawCaseSegments(std::span<const int16_t> hs, std::span<const int16_t> vs,
                      std::span<const uint16_t> words, std::span<const int32_t> from,
                      std::span<const int32_t> to, int32_t count, int32_t dh, int32_t dv);
// The same from blocks with no offset: false, drawing nothing, when a block cannot be
// locked or an index block does not hold count indices (712).
bool DrawCaseSegmentHandles(BlockId hBlock, BlockId vBlock, BlockId wordBlock,
                            BlockId fromBlock, BlockId toBlock, int32_t count);
// One segment. With colour available: the mean (rounded down) of the two cases' colours when
// both have one (low 6 bits below 63), the one colour when only one has, else the
// foreground; without colour the foreground.
void DrawSegmentInCaseColours(int32_t firstH, int32_t firstV, uint16_t firstWord, int32_t secondH,
                              int32_t secondV, uint16_t secondWord);
// A line in the icon colour of the code's colour (63: the foreground).
void DrawLineInSymbolColour(int32_t firstH, int32_t firstV, int32_t secondH, int32_t secondV,
                            uint16_t code);

}  // namespace korvel
