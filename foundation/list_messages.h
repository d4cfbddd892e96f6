#pragma once
// Messages composed from the string lists, with their placeholders "^0" and "^1" filled,
// and the operator and punctuation tokens of list 42 as the formula printer spaces them.

#include <cstdint>

#include "foundation/counted_strings.h"

namespace korvel {

inline constexpr int16_t kTokenList = 42;

// The item, then every "^0" filled with text0.
void ComposeListMessage(int16_t list, int16_t item, const CountedString& text0,
                        CountedString* destination);
// The same, then every "^1" filled with text1; a "^1" that came in with text0 is filled
// too.
void ComposeListMessage2(int16_t list, int16_t item, const CountedString& text0,
                         const CountedString& text1, CountedString* destination);

// Item token of list 42.
void TokenText(int16_t token, CountedString* destination);
// The token with its blanks: one after tokens 5 and 6, two after 7, one on each side of
// 12 to 18; the others bare.
void SpacedTokenText(int16_t token, CountedString* destination);

}  // namespace korvel
