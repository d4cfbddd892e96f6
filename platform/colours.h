#pragma once
// Colours by index: the built-in colour table as the graphics layer sees it, the fill
// colour and its pixel at the current depth, and the foreground and background of the
// display.

#include <cstdint>
#include <vector>

#include "platform/graphics_state.h"

namespace korvel {

// The palette position of the first entry of the colour table carrying this colour index;
// 6 (yellow's position) when none does.
int32_t ColourTablePosition(int32_t colourIndex);
// The 8-bit colour (0x00RRGGBB, the high bytes of the components) at a table position.
uint32_t ColourTableRgb(int32_t position);
// The colours of the 92 indices, by index.
std::vector<uint32_t> ColourIndexRgbs();

void GetFillColour(ColourIndex* out);
ColourIndex SetFillColour(ColourIndex colour);
// Looks the fill colour's pixel up again when it is not the cached one.
void UpdateFillPixel();
// The pixel table's value for the index at the current depth (sign-extended below 32
// bits); 0 outside 0-91.
uint32_t PixelOfColour(int32_t colourIndex);

// Outside the frame buffer: whether the screen shows colour; inside it: 4 bits or more.
bool IsColourAvailable();
// Outside the frame buffer: the same; inside it: 2 bits or more.
bool HasGreyLevels();
ColourIndex ForegroundColour();
ColourIndex BackgroundColour();
void ResetInverseDisplay();
// A change of the flag also makes the foreground the fill colour.
void SetInverseDisplay(bool inverse);

// Saves the fill colour and puts it back when it goes out of scope.
class SavedFillColour {
 public:
  SavedFillColour() { GetFillColour(&saved_); }
  ~SavedFillColour() { SetFillColour(saved_); }
  SavedFillColour(const SavedFillColour&) = delete;
  SavedFillColour& operator=(const SavedFillColour&) = delete;

 private:
  ColourIndex saved_ = kBlack;
};

}  // namespace korvel
