#pragma once
// Special commands 21 to 24: the symbol or colour that the symbols or colours palette stored
// given to the selected cases of the front window's relation, or the cases that have it
// selected (by the selection mode). Nothing when no relation is in front.

namespace korvel {

void ApplyPaletteSymbolToSelection();
void SelectCasesWithPaletteSymbol();
void ApplyPaletteColourToSelection();
void SelectCasesWithPaletteColour();

}  // namespace korvel
