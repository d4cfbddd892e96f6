#pragma once
// A whole text cut into lines and columns together, for import and paste as new data.
// Lines end at CR LF, CR or LF. A field whose first byte (after the skipped spaces) is a
// double quote runs to the next lone quote: a doubled quote inside is one quote, delimiters
// stay, a line end becomes a space, and what follows the closing quote up to the delimiter
// is kept; a quote never closed is an ordinary byte. With the space delimiter and spaces
// skipped, spaces before a line end delimit nothing. On a text without quotes this cuts as
// SplitTextBlockIntoLines and then SplitLinesIntoColumns do, but for that last rule.

#include <cstdint>
#include <span>
#include <vector>

#include "desktop/text_columns.h"
#include "store/text_vectors.h"

namespace korvel {

struct SplitColumn {
  std::vector<uint8_t> characters;
  std::vector<int32_t> ends;  // one per line
};

struct SplitText {
  int32_t lineCount = 0;
  std::vector<SplitColumn> columns;  // at least one when there are lines
};

// False, posting the out-of-memory error, when the text or its columns do not fit.
bool SplitTextIntoColumns(std::span<const uint8_t> text, const TextColumnSettings& settings,
                          SplitText* out);

// The same cut straight into one text vector per column, each block made at the size the
// text's start foretells, grown when that falls short and cut to its end, and filled in
// place. Each column's field on the first line is also kept apart (for its name); with
// firstLineApart it is not an item of the vector.
struct SplitVectors {
  SplitVectors() = default;
  SplitVectors(const SplitVectors&) = delete;
  SplitVectors& operator=(const SplitVectors&) = delete;
  ~SplitVectors() { Clear(); }
  // Frees every vector not taken.
  void Clear();
  // The column's vector, the caller's from then on.
  TextVector Take(size_t column);

  int32_t lineCount = 0;
  std::vector<TextVector> columns;
  std::vector<std::vector<uint8_t>> firstLine;  // one per column
};

// False, posting the error, when the text or its columns do not fit; out then holds nothing.
bool SplitTextIntoVectors(std::span<const uint8_t> text, const TextColumnSettings& settings,
                          bool firstLineApart, SplitVectors* out);

}  // namespace korvel
