/*
 * Runs the one-pass cut over fixed cases and seeded random texts and compares what it gives with
 * answers from elsewhere. Every route ends in the same shape, a list of columns each holding one
 * string per line, so results compare with a plain equality. Expected columns come from a
 * hand-written table, from the two-step cut through lines, or from a slow cut that walks the text
 * byte by byte. The cut into vectors is held against the one pass or the slow cut, and its block
 * sizes and its behaviour when allocations fail are checked too.
 */
#include "desktop/text_column_split.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "store/block_store.h"
#include "store/text_vector_builders.h"
#include "testing/block_fixtures.h"

namespace korvel {
namespace {

using fixtures::BlockStoreTest;
using Columns = std::vector<std::vector<std::string>>;

// The span looks into the string's own bytes, so the string must outlive every use of it.
std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Turns the packed columns into strings. The ends are running offsets into one column's
// characters: for "a,b" CR "d" the second column holds "b" with ends 1 and 1, which reads back as
// "b" and an empty item.
Columns OnePass(const std::string& text, uint8_t delimiter, bool skipSpaces) {
  SplitText split;
  EXPECT_TRUE(SplitTextIntoColumns(Bytes(text), TextColumnSettings{delimiter, skipSpaces}, &split));
  Columns columns;
  for (const SplitColumn& column : split.columns) {
    // A line too short to reach this column still needs its end here, or the items after it would
    // shift to wrong lines.
    EXPECT_EQ(column.ends.size(), static_cast<size_t>(split.lineCount));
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

// Called once for a column, in column order, with the Columns of TwoLoops as the argument. The
// vector is this function's to free, so its items are copied out first.
void Gather(const TextVector& column, void* argument) {
  static_cast<Columns*>(argument)->push_back(fixtures::ItemsOf(column));
  FreeTextVector(column);
}

// The lines of the text block, then the columns of the lines, as the variable windows do.
Columns TwoLoops(const std::string& text, uint8_t delimiter, bool skipSpaces) {
  // SplitLinesIntoColumns takes no settings argument, so delimiter and flag have to be set before
  // the cut.
  SetColumnDelimiter(delimiter);
  SetSkipSpacesAfterDelimiter(skipSpaces);
  const BlockId block = fixtures::MakeBlock(std::vector<uint8_t>(text.begin(), text.end()));
  TextVector lines;
  EXPECT_TRUE(SplitTextBlockIntoLines(block, &lines));
  Columns columns;
  // A text with no lines leaves the result empty, which matches the one pass giving no columns for
  // it.
  if (lines.count > 0) {
    EXPECT_TRUE(SplitLinesIntoColumns(lines, &columns, Gather));
  }
  FreeTextVector(lines);
  return columns;
}

// The cut as the rules read, byte by byte: the reference for the cut's block-at-a-time search.
Columns DirectCut(const std::string& text, uint8_t delimiter, bool skipSpaces) {
  const auto lineEnd = [&](size_t at) { return text[at] == '\r' || text[at] == '\n'; };
  const auto pastLineEnd = [&](size_t at) {
    // CR LF is stepped over as one line end, so "a\r\nb" goes from 1 to 3. LF CR is two line ends,
    // and a CR as the last byte is one.
    return text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? at + 2 : at + 1;
  };
  // A lone quote after the opening one: quotes pair up from the left.
  const auto closes = [&](size_t open) {
    // The search crosses delimiters and line ends up to the end of the text. In "\"a\"\"b" the
    // pair is skipped whole by the extra step, no lone quote follows, and the opening quote counts
    // as ordinary.
    for (size_t at = open + 1; at < text.size(); ++at) {
      if (text[at] != '"') continue;
      if (at + 1 >= text.size() || text[at + 1] != '"') return true;
      ++at;
    }
    return false;
  };
  std::vector<std::vector<std::string>> lines;
  size_t at = 0;
  // Testing for remaining bytes before adding a line is what keeps a final line end from making
  // one: "a\r" gives one line, "a\r\r" gives two, the second empty.
  while (at < text.size()) {
    std::vector<std::string>& fields = lines.emplace_back();
    // One turn cuts one field. A delimiter as the last byte leads to one more turn, which adds an
    // empty field before the end of the text stops it.
    for (;;) {
      while (skipSpaces && at < text.size() && text[at] == ' ') ++at;
      std::string field;
      if (at < text.size() && text[at] == '"' && closes(at)) {
        // No bounds test is needed, since closes() has already found the lone quote that ends this
        // loop. The doubled quote must be tested first, or its first half would be taken as the
        // closing one.
        for (++at;;) {
          if (text[at] == '"' && at + 1 < text.size() && text[at + 1] == '"') {
            field += '"';
            at += 2;
          } else if (text[at] == '"') {
            ++at;
            break;
          } else if (lineEnd(at)) {
            field += ' ';
            at = pastLineEnd(at);
          } else {
            field += text[at++];
          }
        }
      }
      // Takes an unquoted field whole, or what follows a closing quote. The delimiter is cast
      // because char may be signed: byte 0x89 would then read as -119 and never equal 137.
      while (at < text.size() && text[at] != static_cast<char>(delimiter) && !lineEnd(at)) {
        field += text[at++];
      }
      fields.push_back(field);
      if (at >= text.size()) break;
      if (lineEnd(at)) {
        at = pastLineEnd(at);
        break;
      }
      ++at;
      // In "c d \r" the space after d is followed only by a line end, so the line closes with two
      // fields. Without this the next turn would skip to the CR and add an empty third.
      if (delimiter == ' ' && skipSpaces) {
        size_t next = at;
        while (next < text.size() && text[next] == ' ') ++next;
        if (next >= text.size() || lineEnd(next)) {
          at = next < text.size() ? pastLineEnd(next) : next;
          break;
        }
      }
    }
  }
  // The widest line sets the number of columns, and shorter lines are padded with empty items, so
  // all columns have one item per line.
  size_t width = 0;
  for (const auto& fields : lines) width = std::max(width, fields.size());
  Columns columns(width);
  for (const auto& fields : lines) {
    for (size_t c = 0; c < width; ++c) columns[c].push_back(c < fields.size() ? fields[c] : "");
  }
  return columns;
}

class TextColumnSplit : public BlockStoreTest {};

TEST_F(TextColumnSplit, CutsLinesAndFieldsAsTheCasesSay) {
  struct Case {
    const char* what;
    std::string text;
    uint8_t delimiter;
    bool skipSpaces;
    Columns columns;
  };
  // Expected values are listed by column, not by line: "a b" above "c d" is {a, c}, {b, d}.
  // Delimiter 9 is the tab.
  const std::vector<Case> cases = {
      {"tab then two spaces", "1\t  2", 9, true, {{"1"}, {"2"}}},
      {"runs of spaces and leading spaces", "  a   b\rc d", ' ', true, {{"a", "c"}, {"b", "d"}}},
      {"a short last line", "a\tb\tc\rd\te\tf\rg", 9, true,
       {{"a", "d", "g"}, {"b", "e", ""}, {"c", "f", ""}}},
      {"CR LF, CR and LF each end a line", "a\r\nb\rc\nd", 9, true, {{"a", "b", "c", "d"}}},
      {"an ending line end makes no line", "a\r", 9, true, {{"a"}}},
      {"an empty line is an empty item", "a\r\rb", 9, true, {{"a", "", "b"}}},
      {"nothing", "", 9, true, {}},
      {"trailing blanks with the space delimiter", "a b  \rc d \r", ' ', true,
       {{"a", "c"}, {"b", "d"}}},
      {"trailing blanks kept without the spaces flag", "a b ", ' ', false, {{"a"}, {"b"}, {""}}},
      {"a quoted comma stays", "\"x,y\",z", ',', true, {{"x,y"}, {"z"}}},
      {"a doubled quote is one", "\"say \"\"hi\"\"\",2", ',', true, {{"say \"hi\""}, {"2"}}},
      {"a line end inside quotes is a space", "\"a\r\nb\",c\rd,e", ',', true,
       {{"a b", "d"}, {"c", "e"}}},
      {"bytes after the closing quote are kept", "\"ab\"cd,e", ',', true, {{"abcd"}, {"e"}}},
      {"a quote not first is an ordinary byte", "a\"b,c", ',', true, {{"a\"b"}, {"c"}}},
      {"a quote never closed is ordinary", "\"ab,c\rd", ',', true, {{"\"ab", "d"}, {"c", ""}}},
      {"spaces before the opening quote", "  \"a,b\",c", ',', true, {{"a,b"}, {"c"}}},
      {"an empty quoted field", "\"\",x", ',', true, {{""}, {"x"}}},
      {"an unclosed quote after a closed one", "\"a\",\"b\rc", ',', true,
       {{"a", "c"}, {"\"b", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(OnePass(c.text, c.delimiter, c.skipSpaces), c.columns);
  }
}

// A quote that never closes, above many lines with doubled quotes inside their fields, is
// an ordinary byte and leaves the lines below as they are.
TEST_F(TextColumnSplit, AQuoteNeverClosedLeavesTheLinesBelow) {
  std::string text = "\"open,x\r";
  // The doubled quotes pair up, so the search from the first byte runs through all 2000 lines
  // without finding a lone one. These fields do not begin with a quote, so both quotes stay in the
  // item.
  for (int i = 0; i < 2000; ++i) text += "a\"\"" + std::to_string(i) + ",y\r";
  const Columns columns = OnePass(text, ',', true);
  ASSERT_EQ(columns.size(), 2u);
  ASSERT_EQ(columns[0].size(), 2001u);
  EXPECT_EQ(columns[0][0], "\"open");
  EXPECT_EQ(columns[0][2000], "a\"\"1999");
  EXPECT_EQ(columns[1][0], "x");
  EXPECT_EQ(columns[1][2000], "y");
}

// Seeded random texts without quotes: the one pass equals the two loops. Trailing spaces
// are left out with the space delimiter and the spaces flag, where they delimit nothing.
TEST_F(TextColumnSplit, WithoutQuotesOnePassEqualsTheTwoLoops) {
  // The generator's raw output is fixed by the C++ standard, so a failing round number leads back
  // to the same text on any platform.
  std::mt19937 random(20261228);
  const std::string alphabet = "ab1 \t,;\r\n\xe9";
  const uint8_t delimiters[] = {9, ' ', ',', ';'};
  for (int round = 0; round < 400; ++round) {
    const uint8_t delimiter = delimiters[random() % 4];
    const bool skipSpaces = random() % 2 == 0;
    std::string text;
    const size_t length = random() % 60;
    for (size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    if (delimiter == ' ' && skipSpaces) {
      std::string trimmed;
      for (size_t i = 0; i < text.size(); ++i) {
        // For a space this finds the byte after its run, so "a  \rb " becomes "a\rb". For any
        // other byte it finds the byte itself, hence the separate test for a space, without which
        // line ends would be dropped too.
        const size_t next = text.find_first_not_of(' ', i);
        const bool beforeEnd = next == std::string::npos || text[next] == '\r' || text[next] == '\n';
        if (text[i] == ' ' && beforeEnd) continue;
        trimmed += text[i];
      }
      text = trimmed;
    }
    SCOPED_TRACE(testing::Message() << "round " << round << " delimiter " << int{delimiter});
    EXPECT_EQ(OnePass(text, delimiter, skipSpaces), TwoLoops(text, delimiter, skipSpaces));
  }
}

// Seeded random texts, quotes among their bytes: the vectors cut straight into blocks hold
// the columns of the one pass (its first line apart when asked), each block at its size.
TEST_F(TextColumnSplit, TheVectorsHoldTheOnePassColumns) {
  std::mt19937 random(20261229);
  // The quote stands twice in the alphabet, so it is drawn twice as often as a comma.
  const std::string alphabet = "ab12.  \t,\"\"\r\n\xe9";
  const uint8_t delimiters[] = {9, ' ', ','};
  for (int round = 0; round < 400; ++round) {
    const uint8_t delimiter = delimiters[random() % 3];
    const bool skipSpaces = random() % 2 == 0;
    const bool firstLineApart = random() % 2 == 0;
    std::string text;
    const size_t length = random() % (round % 4 == 0 ? 400 : 60);
    for (size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    SCOPED_TRACE(testing::Message() << "round " << round << " delimiter " << int{delimiter});
    Columns expected = OnePass(text, delimiter, skipSpaces);
    SplitVectors split;
    ASSERT_TRUE(SplitTextIntoVectors(Bytes(text), TextColumnSettings{delimiter, skipSpaces},
                                     firstLineApart, &split));
    ASSERT_EQ(split.columns.size(), expected.size());
    ASSERT_EQ(split.firstLine.size(), expected.size());
    for (size_t c = 0; c < expected.size(); ++c) {
      const TextVector& vector = split.columns[c];
      std::vector<std::string> items = fixtures::ItemsOf(vector);
      ASSERT_FALSE(expected[c].empty());
      // The first line is kept apart in both modes, so it is compared before the expected item is
      // erased.
      EXPECT_EQ(std::string(split.firstLine[c].begin(), split.firstLine[c].end()), expected[c][0]);
      if (firstLineApart) expected[c].erase(expected[c].begin());
      EXPECT_EQ(items, expected[c]);
      int32_t characters = 0;
      ASSERT_TRUE(TextVectorCharCount(vector, &characters));
      // The blocks start at a guessed size, so exact sizes show they were cut to fit: one byte per
      // character and four per end offset.
      EXPECT_EQ(BlockSize(vector.characters), characters);
      EXPECT_EQ(BlockSize(vector.endOffsets), vector.count * 4);
    }
  }
}

// Whatever allocation fails, the cut answers false with the error and keeps no block.
TEST_F(TextColumnSplit, AFailedCutKeepsNoBlock) {
  const std::string text = "a\tb\tc\r1\t2\t3\r4\t5\t6\r";
  const int64_t before = LiveBlockBytes();
  bool madeOnce = false;
  // The allowance grows by one each turn, moving the failure one allocation further until a cut
  // succeeds. The bound of 200 stops the loop if none does, and the last check then fails.
  for (int32_t allowed = 0; allowed < 200 && !madeOnce; ++allowed) {
    SplitVectors split;
    FailAllocationsAfter(allowed);
    const bool made = SplitTextIntoVectors(Bytes(text), TextColumnSettings{}, true, &split);
    ClearAllocationFailures();
    madeOnce = made;
    if (made) {
      EXPECT_EQ(split.columns.size(), 3u);
      continue;
    }
    EXPECT_TRUE(ErrorPending());
    // Cleared so that the next turn's check sees its own error and not this one.
    ClearError();
    EXPECT_TRUE(split.columns.empty());
    // The split is still alive here, so the count shows that the cut itself gave its blocks back,
    // not the destructor.
    EXPECT_EQ(LiveBlockBytes(), before);
  }
  EXPECT_TRUE(madeOnce);
}

// A start that foretells the rest badly: long lines of two columns, then many short lines
// of four, then a field longer than the whole start. Every column grows to hold its items.
TEST_F(TextColumnSplit, ColumnsOutgrowWhatTheTextsStartForetells) {
  std::string text;
  while (text.size() < 300'000) text += std::string(200, 'a') + "\t" + std::string(100, 'b') + "\n";
  // Columns three and four first appear here, after 994 lines of 302 bytes, and need empty items
  // for all those lines. The quoted field comes out as w, a comma, a quote and a space.
  for (int i = 0; i < 60'000; ++i) text += "x\ty" + std::to_string(i % 10) + "\tz\t\"w,\"\"\r\n\"\n";
  text += std::string(400'000, 'c') + "\tq\n";
  for (const bool firstLineApart : {false, true}) {
    // Cut afresh for each mode, because the erase below changes it.
    Columns expected = OnePass(text, 9, true);
    SplitVectors split;
    ASSERT_TRUE(SplitTextIntoVectors(Bytes(text), TextColumnSettings{9, true}, firstLineApart,
                                     &split));
    ASSERT_EQ(split.columns.size(), 4u);
    for (size_t c = 0; c < expected.size(); ++c) {
      if (firstLineApart) expected[c].erase(expected[c].begin());
      EXPECT_EQ(fixtures::ItemsOf(split.columns[c]), expected[c]) << c;
      int32_t characters = 0;
      ASSERT_TRUE(TextVectorCharCount(split.columns[c], &characters));
      EXPECT_EQ(BlockSize(split.columns[c].characters), characters);
      EXPECT_EQ(BlockSize(split.columns[c].endOffsets), split.columns[c].count * 4);
    }
  }
}

// Texts long enough for the block-at-a-time search, with delimiters, quotes, each line end
// and bytes above 127 (among them the delimiters' and line ends' codes plus 128) at every
// offset of a block: both cuts equal the byte-by-byte reading of the rules.
TEST_F(TextColumnSplit, TheBlockSearchCutsAsTheRulesRead) {
  std::mt19937 random(20261230);
  // The high bytes are marks plus 128, such as 0x89 for tab (9) and 0xa2 for the quote (34), and
  // must not be taken for them. A hex escape swallows any hex digits after it, so take care when
  // adding letters here.
  const std::string dense = "ab1.  \t,;\"\r\n\r\n\x80\x89\x8a\x8d\xa0\xa2\xac\xff";
  const std::string sparse = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\xe9\x8d\t,\"\r\n ";
  const uint8_t delimiters[] = {9, ' ', ',', ';', 0x89};
  const auto check = [&](const std::string& text, uint8_t delimiter, bool skipSpaces) {
    const Columns expected = DirectCut(text, delimiter, skipSpaces);
    EXPECT_EQ(OnePass(text, delimiter, skipSpaces), expected);
    for (const bool firstLineApart : {false, true}) {
      SplitVectors split;
      // A failed assertion leaves only this lambda, so the callers go on with their next text.
      ASSERT_TRUE(SplitTextIntoVectors(Bytes(text), TextColumnSettings{delimiter, skipSpaces},
                                       firstLineApart, &split));
      ASSERT_EQ(split.columns.size(), expected.size());
      for (size_t c = 0; c < expected.size(); ++c) {
        std::vector<std::string> items(expected[c].begin() + (firstLineApart ? 1 : 0),
                                       expected[c].end());
        EXPECT_EQ(fixtures::ItemsOf(split.columns[c]), items) << c;
        EXPECT_EQ(std::string(split.firstLine[c].begin(), split.firstLine[c].end()),
                  expected[c][0]);
      }
    }
  };
  for (int round = 0; round < 600; ++round) {
    const uint8_t delimiter = delimiters[random() % 5];
    const bool skipSpaces = random() % 2 == 0;
    const std::string& alphabet = round % 3 == 0 ? sparse : dense;
    std::string text;
    const size_t length = random() % 520;
    for (size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    SCOPED_TRACE(testing::Message() << "round " << round << " delimiter " << int{delimiter});
    check(text, delimiter, skipSpaces);
  }
  // The quoted mark opens a field only at offset 0. Further on, its first quote is ordinary, the
  // tab cuts, and the next field begins with an empty quoted part followed by y, a quote and the w
  // bytes.
  const std::string marks[] = {"\t", "\r", "\n", "\r\n", "\x89", "\x8d", "\"x\t\"\"y\"", " "};
  for (size_t offset = 0; offset < 192; ++offset) {
    for (const std::string& mark : marks) {
      std::string text(offset, 'q');
      text += mark;
      // The tail shrinks as the offset grows within 64, so the mark moves while the tab after it
      // stays put: with a one-byte mark, offsets 0 and 63 both place that tab at byte 201.
      text += std::string(200 - offset % 64, 'w') + "\tz\r";
      SCOPED_TRACE(testing::Message() << "offset " << offset << " mark " << int{uint8_t(mark[0])});
      check(text, 9, true);
    }
  }
}

}  // namespace
}  // namespace korvel
