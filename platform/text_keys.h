#pragma once
// Keys on the front text: the arrows move or grow the selection, a backspace deletes as
// BackspaceFrontText does, and every other byte is typed over the selection.

#include <cstdint>

namespace korvel {

inline constexpr uint8_t kLeftArrowKey = 28;
inline constexpr uint8_t kRightArrowKey = 29;
inline constexpr uint8_t kUpArrowKey = 30;
inline constexpr uint8_t kDownArrowKey = 31;
inline constexpr uint8_t kBackspaceKey = 8;

// Direction -1 left, +1 right, 0 up or down (the selection stays). With extend the side of
// the key grows by one byte; without it a range collapses to that side and a caret moves.
void MoveFrontTextSelection(int32_t direction, bool extend);
// Extends with the current event's Shift.
void TypeIntoFrontText(uint8_t key);
// Refused, with nothing changed, when nothing is selected, the key is not a backspace and the
// text is already longer than the limit: typing stops at limit + 1 bytes.
bool TypeIntoFrontTextWithinLimit(uint8_t key, int32_t limit);
// A caret above 0 takes the byte before it; then the selection is deleted.
void BackspaceFrontText();

}  // namespace korvel
