#pragma once
// The text built-ins of the formula language: repeating cases, converting between texts and
// character or number codes, cutting texts to the left or right, and measuring them. Any value
// takes part in its text form (numbers in their default text); texts are Mac Roman with
// carriage returns as line ends, and the character codes are those of the platform code page.

#include <cstdint>

#include "store/cell_space.h"

namespace korvel {

// The item of string list 19 that error 751 shows for a negative count.
inline constexpr uint16_t kReplicateCountsMessage = 6;

// The value's text vector repeated: each item each times in a row, that whole sequence
// wholes times; a text vector also when the value holds numbers.
bool RepeatTextValue(CellId value, int32_t wholes, int32_t each, CellId* out);
// 174 RepeatCases: a scalar count k repeats each item k times in place (a a b b); a vector of
// counts repeats item i count[i] times. A negative count raises 751 (string list 19 item 6).
bool RepeatCasesOfValue(CellId value, CellId counts, CellId* out);
// 175 RepeatVector: the whole vector k times (a b a b); a negative k raises 751.
bool RepeatVectorOfValue(CellId value, CellId count, CellId* out);
// Item i count[i] times; every count is read first, and a negative one raises 751. Fewer
// counts than items beep and fail.
bool RepeatItemsByCounts(CellId value, CellId counts, CellId* out);
// 167 NumCode2Ascii and 184 Ascii2NumCode, byte vector to byte vector (typed vectors only):
// codes 0-9 are the digits, 10 '.', 11 ',', 12 '-', 13 '+', 14 'e'; another code becomes 149,
// another character the code 15.
bool NumberCodesToCharacters(CellId value, CellId* out);
bool CharactersToNumberCodes(CellId value, CellId* out);
// 168 AsciiCode2Text: a string of the codes' characters, line feeds turned into carriage
// returns, from the platform code page.
bool CodesToString(CellId value, CellId* out);
// 169 Text2AsciiCode: the platform codes of a text, carriage returns turned into line feeds.
bool StringToCodes(CellId value, CellId* out);
// 218 MakeTextVector: the codes' characters cut into consecutive items of the given lengths;
// lengths that are negative or do not add up to the characters fail silently.
bool MakeTextVectorFromCodes(CellId codes, CellId lengths, CellId* out);

enum class CutSide : int32_t { Left = 0, Right = 1 };
// 121 left and 122 right keep the first or last k characters of each item (the whole text
// when k reaches its length); 272 ChopLeft and 273 ChopRight (chop set) keep the rest. A
// negative k gives the empty text. A single text meets a vector of counts, a single count a
// vector of texts, and two vectors of different counts beep and fail. One item gives a string,
// others a text vector.
bool CutText(CellId text, CellId count, CutSide side, bool chop, CellId* out);
// 125 mid0: the count characters from the 0-based start, left(ChopLeft(text, start), count).
bool MidText(CellId text, CellId start, CellId count, CellId* out);
// 120 len: an integer for a scalar, a long vector of the item lengths for a vector.
bool TextLengths(CellId value, CellId* out);

}  // namespace korvel
