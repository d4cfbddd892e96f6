#pragma once
// The Preferences dialog: the Enter and Return keys, the category warning level, the window
// frames, three data and plot habits and the zoom speed. It works on its own copy of every
// value; only Done stores them.

#include <cstdint>

#include "foundation/counted_strings.h"
#include "platform/modal_dialogs.h"

namespace korvel {

struct PreferencesDialogRecord : DialogDescriptor {
  bool enterActsAsReturn = false;
  int16_t returnKeyAction = 0;
  int16_t roundDigits = 0;
  int16_t notationAtOpening = 0;
  int16_t zoomIndex = 0;
  int16_t significantDigits = 0;
  int32_t categoryWarning = 0;
  bool closeBoxOnRight = false;
  bool derivedWithRelation = false;
  bool blueTitleBars = false;
  bool fasterSave = false;
  bool autoSetPlotTool = false;
  bool smallDefaultSymbol = false;
  int16_t notationIndex = 0;
};

void PreferencesCommand();
void PreferencesDialogHandler(DialogDescriptor& descriptor);

// "0." then min(18, digits) - 1 zeros then "1": 3 digits read 0.001.
void PrefsRoundSampleText(int32_t digits, CountedString* text);
// Fixed (1): "0." and min(18, digits) "#"; the others "#." and one "#" fewer.
void PrefsNotationSampleText(int32_t notation, int32_t digits, CountedString* text);
void ShowPrefsRoundSample(int16_t item, int32_t digits);
void ShowPrefsNotationSample(int32_t notation, int16_t item, int32_t digits);
void GreyNumberFormatItems();
void NotationName(int16_t index, CountedString* text);
void ZoomName(int16_t index, CountedString* text);

}  // namespace korvel
