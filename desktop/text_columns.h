#pragma once
// Lines of text cut into columns at a delimiter: how pasted and imported text becomes one
// variable per column, and how copied lines are joined again. The delimiter (a tab to begin
// with) and whether spaces after it are skipped are settings of the session.

#include <cstdint>

#include "store/text_vectors.h"

namespace korvel {

struct TextColumnSettings {
  uint8_t delimiter = 9;
  bool skipSpaces = true;  // "... followed by any number of spaces"
};

const TextColumnSettings& GetTextColumnSettings();
void SetColumnDelimiter(uint8_t delimiter);
void SetSkipSpacesAfterDelimiter(bool skip);
void ResetTextColumnSettings();

// Each column's items, one per line, go to the routine, which owns the vector. A line with
// fewer fields gives empty items in the later columns; the columns number one more than the
// most delimiters any line has. False when an error stopped it.
using TextColumnRoutine = void (*)(const TextVector& column, void* argument);
bool SplitLinesIntoColumns(const TextVector& lines, void* argument, TextColumnRoutine routine);

}  // namespace korvel
