/*
 * Checks the split of lines into columns on text vectors made in a block store. A gathering
 * routine copies each column's items into a list that the test compares with the expected columns.
 * One test runs a table of delimiters and line shapes, one looks at the starting settings, and one
 * lets the routine itself post an error.
 */
#include "desktop/text_columns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/error_state.h"
#include "testing/block_fixtures.h"

namespace korvel {
namespace {

using fixtures::BlockStoreTest;
using Columns = std::vector<std::vector<std::string>>;

// The routine owns the vector it gets, so it is freed here once its items are copied.
void Gather(const TextVector& column, void* argument) {
  static_cast<Columns*>(argument)->push_back(fixtures::ItemsOf(column));
  FreeTextVector(column);
}

class TextColumns : public BlockStoreTest {};

TEST_F(TextColumns, LinesAreCutAtTheDelimiterShortLinesGivingEmptyItems) {
  struct Case {
    const char* what;
    uint8_t delimiter;
    bool skipSpaces;
    std::vector<std::string> lines;
    Columns columns;
  };
  // With no lines the result is still one column, without items, because the split makes a column
  // before it asks whether more follow.
  const Case cases[] = {
      {"tabs", 9, true, {"a\tb\tc", "d", "e\t\tf"}, {{"a", "d", "e"}, {"b", "", ""}, {"c", "", "f"}}},
      {"a trailing delimiter", 9, true, {"a\t", "b"}, {{"a", "b"}, {"", ""}}},
      {"spaces skipped", ',', true, {"  x,  y", "z"}, {{"x", "z"}, {"y", ""}}},
      {"spaces kept", ',', false, {"  x,  y", "z"}, {{"  x", "z"}, {"  y", ""}}},
      {"space as delimiter", ' ', true, {"a  b", " c"}, {{"a", "c"}, {"b", ""}}},
      {"no delimiter", 9, true, {"one", "two"}, {{"one", "two"}}},
      {"no lines", 9, true, {}, {{}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetColumnDelimiter(c.delimiter);
    SetSkipSpacesAfterDelimiter(c.skipSpaces);
    const TextVector lines = fixtures::MakeTextVector(c.lines);
    Columns columns;
    EXPECT_TRUE(SplitLinesIntoColumns(lines, &columns, Gather));
    EXPECT_EQ(columns, c.columns);
    FreeTextVector(lines);
  }
}

TEST_F(TextColumns, ATabAndSkippedSpacesAreTheSettingsAtStart) {
  EXPECT_EQ(GetTextColumnSettings().delimiter, 9);
  EXPECT_TRUE(GetTextColumnSettings().skipSpaces);
}

void GatherThenFail(const TextVector& column, void* argument) {
  Gather(column, argument);
  PostError(kOutOfMemory);
}

// The line has three fields, but the error posted after "a" ends the loop before the second pass;
// the column already delivered stays with the routine.
TEST_F(TextColumns, AnErrorPendingAfterAColumnStopsTheSplit) {
  const TextVector lines = fixtures::MakeTextVector({"a\tb\tc"});
  Columns columns;
  EXPECT_FALSE(SplitLinesIntoColumns(lines, &columns, GatherThenFail));
  EXPECT_EQ(columns, (Columns{{"a"}}));
  ClearError();
  FreeTextVector(lines);
}

}  // namespace
}  // namespace korvel
