// Text files on their way into variables: the decoding to Mac Roman and the one-pass cut into
// columns. The first byte picks the delimiter (tab, space, comma, semicolon) and the spaces
// flag; the rest is the file.
//
// Checked: decoding never fails and never lengthens the text, leaves no LF, and decodes valid
// UTF-8 as the clipboard does; every column has one item per line; on a text without quotes
// the columns equal the lines cut by the store's line rule and then the delimiter loop (the
// spaces before a line end, with the space delimiter and the flag, left out first).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/text_column_split.h"
#include "foundation/text_encoding.h"
#include "testing/fuzz_support.h"

namespace korvel {
namespace {

using Columns = std::vector<std::vector<std::string>>;

constexpr uint8_t kDelimiters[] = {9, ' ', ',', ';'};

Columns ColumnsOf(const SplitText& split) {
  Columns columns;
  for (const SplitColumn& column : split.columns) {
    std::vector<std::string> items;
    int32_t start = 0;
    for (int32_t end : column.ends) {
      items.emplace_back(column.characters.begin() + start, column.characters.begin() + end);
      start = end;
    }
    columns.push_back(items);
  }
  return columns;
}

// CR, LF and CR LF each end a line; a last line without an end is one.
std::vector<std::string> LinesOf(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t k = 0; k < text.size(); ++k) {
    if (text[k] == '\r' || text[k] == '\n') {
      if (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n') ++k;
      lines.push_back(line);
      line.clear();
    } else {
      line += text[k];
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The delimiter loop over the lines, pass by pass.
Columns LoopColumns(const std::vector<std::string>& lines, uint8_t delimiter, bool skip) {
  Columns columns;
  if (lines.empty()) return columns;
  std::vector<size_t> pos(lines.size(), 0);
  bool more = true;
  while (more) {
    more = false;
    std::vector<std::string> column;
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      if (skip) {
        while (pos[i] < line.size() && line[pos[i]] == ' ') ++pos[i];
      }
      size_t end = pos[i];
      while (end < line.size() && static_cast<uint8_t>(line[end]) != delimiter) ++end;
      if (end < line.size()) more = true;
      column.push_back(line.substr(pos[i], end - pos[i]));
      pos[i] = end < line.size() ? end + 1 : line.size();
    }
    columns.push_back(column);
  }
  return columns;
}

std::string WithoutTrailingBlanks(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ') {
      const size_t next = text.find_first_not_of(' ', i);
      if (next == std::string_view::npos || text[next] == '\r' || text[next] == '\n') continue;
    }
    out += text[i];
  }
  return out;
}

void CheckInput(std::span<const uint8_t> input) {
  const uint8_t delimiter = kDelimiters[input[0] & 3];
  const bool skip = (input[0] & 4) != 0;
  const std::span<const uint8_t> file = input.subspan(1);

  std::vector<uint8_t> decoded(file.begin(), file.end());
  const size_t length = DecodeOutsideText(decoded);
  Promise(length <= decoded.size(), "decoding never lengthens the text");
  decoded.resize(length);
  Promise(std::find(decoded.begin(), decoded.end(), uint8_t{10}) == decoded.end(),
          "no LF is left inside");
  const std::string_view fileText(reinterpret_cast<const char*>(file.data()), file.size());
  if (IsValidUtf8(fileText)) {
    Promise(decoded == Utf8ToMacRoman(fileText), "valid UTF-8 decodes as the clipboard's does");
  }

  // The undecoded bytes too, for texts with every kind of line end.
  for (const std::span<const uint8_t> text : {std::span<const uint8_t>(decoded), file}) {
    std::string_view view(reinterpret_cast<const char*>(text.data()), text.size());
    std::string trimmed;
    if (delimiter == ' ' && skip) {
      trimmed = WithoutTrailingBlanks(view);
      view = trimmed;
    }
    SplitText split;
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(view.data()), view.size());
    Promise(SplitTextIntoColumns(bytes, TextColumnSettings{delimiter, skip}, &split),
            "a text that fits is always cut");
    for (const SplitColumn& column : split.columns) {
      Promise(column.ends.size() == static_cast<size_t>(split.lineCount),
              "every column has one item per line");
      Promise(std::is_sorted(column.ends.begin(), column.ends.end()) &&
                  (column.ends.empty() ||
                   static_cast<size_t>(column.ends.back()) == column.characters.size()),
              "item ends rise to the characters' end");
    }
    if (view.find('"') == std::string_view::npos) {
      Promise(ColumnsOf(split) == LoopColumns(LinesOf(view), delimiter, skip),
              "without quotes the one pass equals the lines then the delimiter loop");
    }
  }
}

}  // namespace
}  // namespace korvel

KORVEL_FUZZ_TARGET(None, nullptr, 1)
