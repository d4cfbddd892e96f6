#pragma once
// The small dialogs the shell offers every part of the program: the save question, the text
// and number prompts, and the credits.

#include <cstdint>

#include "foundation/counted_strings.h"

namespace korvel {

// "Closing Datafile": 1 Save, 2 Cancel, 3 Don't Save; 2 when the dialog ends otherwise.
int16_t AskSaveChanges(const CountedString& text);
// The text prompt: the list's prompt item in item 3 (the template's own when 0), the second
// prompt item in item 4, the text to edit in item 5, selected. OK reads the text back and
// answers true; Cancel answers false with the text unchanged.
bool AskForText(int16_t list, int16_t promptItem, int16_t secondPromptItem, CountedString* text);
bool AskForTextWithPrompt(CountedString* text, const CountedString& prompt);
// "Please name the new ^0." with a word of string list 36 (the kind number's item).
bool AskNameForNewObject(int16_t kindNumber, CountedString* name);
// A number of 1 to maximum shown and entered 1-based, stored 0-based: the prompt is an item
// of string list 20, the field name one of list 34. A negative number shows an empty field.
bool AskForItemNumber(int16_t promptItem, int16_t fieldName, int32_t* number, int32_t maximum);
// Any finite number.
bool AskForNumber(int16_t fieldName, int16_t promptItem, double* number);
void ShowCreditsDialog();

}  // namespace korvel
