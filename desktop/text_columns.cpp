/*
 * Cuts lines into columns one pass at a time: each pass takes one field from every line, builds a
 * text vector of those fields and hands it to the routine. A pair of offsets per line carries the
 * position from pass to pass. The session's settings are read during each pass, so a routine that
 * changes them affects the columns after its own.
 */
#include "desktop/text_columns.h"

#include <vector>

#include "foundation/error_state.h"

namespace korvel {

namespace {

TextColumnSettings settings;

}  // namespace

const TextColumnSettings& GetTextColumnSettings() { return settings; }
void SetColumnDelimiter(uint8_t delimiter) { settings.delimiter = delimiter; }
void SetSkipSpacesAfterDelimiter(bool skip) { settings.skipSpaces = skip; }
void ResetTextColumnSettings() { settings = TextColumnSettings{}; }

bool SplitLinesIntoColumns(const TextVector& lines, void* argument, TextColumnRoutine routine) {
  std::vector<int32_t> pos;
  std::vector<int32_t> end;
  {
    LockedTextVector locked(lines, LockedBlock::Access::Read, LockedTextVector::Check::Full);
    if (!locked.ok()) return false;
    pos.resize(static_cast<size_t>(locked.count()));
    end.resize(pos.size());
    for (int32_t i = 0; i < locked.count(); ++i) {
      pos[static_cast<size_t>(i)] = locked.ItemStart(i);
      end[static_cast<size_t>(i)] = locked.ends()[static_cast<size_t>(i)];
    }
  }
  std::vector<uint8_t> characters;
  std::vector<int32_t> ends(pos.size());
  bool moreColumns = false;
  // Each pass passes one delimiter in every line that has one left, so the passes end.
  do {
    moreColumns = false;
    characters.clear();
    {
      // The lock lasts only while the fields are copied out, so it is no longer held when the new
      // vector is made and the routine runs.
      LockedTextVector locked(lines, LockedBlock::Access::Read, LockedTextVector::Check::Light);
      if (!locked.ok()) return false;
      const std::span<const uint8_t> text = locked.characters();
      for (size_t i = 0; i < pos.size(); ++i) {
        // With a space as delimiter, "a  b" gives "a", then the second space is skipped here and
        // the next field is "b", not an empty one.
        if (settings.skipSpaces) {
          while (pos[i] < end[i] && text[static_cast<size_t>(pos[i])] == ' ') ++pos[i];
        }
        int32_t fieldEnd = pos[i];
        while (fieldEnd < end[i] && text[static_cast<size_t>(fieldEnd)] != settings.delimiter) {
          ++fieldEnd;
        }
        if (fieldEnd < end[i]) moreColumns = true;
        characters.insert(characters.end(), text.begin() + pos[i], text.begin() + fieldEnd);
        ends[i] = static_cast<int32_t>(characters.size());
        // Steps past the delimiter. In "a\t" that lands on the line's end, so the next pass gives
        // this line an empty item; a finished line stays at its end.
        pos[i] = fieldEnd < end[i] ? fieldEnd + 1 : end[i];
      }
    }
    TextVector column;
    if (!NewTextVectorFromParts(characters, ends, &column)) return false;
    routine(column, argument);
  } while (moreColumns && !ErrorPending());
  return !ErrorPending();
}

}  // namespace korvel
