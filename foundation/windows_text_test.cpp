/*
 * Checks the line-end conversions, where they stop, and the passage between counted strings and
 * zero-terminated text. Convert runs one line-end conversion in a guarded buffer and returns the
 * output with the consumed count, which the continuation test uses to feed in the rest. The other
 * tests call the text functions directly, with Mac Roman and Windows bytes written as escapes.
 */
#include "foundation/windows_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/counted_text.h"

namespace korvel {
namespace {

using fixtures::Counted;
using fixtures::TextOf;

struct Converted {
  std::string text;
  int32_t consumed;
};

template <typename Conversion>
Converted Convert(Conversion conversion, const std::string& source, int32_t capacity) {
  // The eight extra bytes lie outside the span handed to the conversion, so a changed '#' shows a
  // write beyond it.
  std::vector<uint8_t> out(static_cast<size_t>(std::max(capacity, 0)) + 8, '#');
  int32_t written = -1;
  int32_t consumed = -1;
  conversion(std::span(out).first(static_cast<size_t>(std::max(capacity, 0))),
             std::span(reinterpret_cast<const uint8_t*>(source.data()), source.size()),
             capacity, static_cast<int32_t>(source.size()), &written, &consumed);
  EXPECT_EQ(out[static_cast<size_t>(std::max(capacity, 0))], '#');  // nothing past capacity
  return {std::string(out.begin(), out.begin() + written), consumed};
}

TEST(WindowsText, LineEndConversions) {
  struct Case {
    bool expand;
    std::string source;
    std::string expected;
  };
  const Case cases[] = {
      {true, "\r", "\r\n"},
      {true, "\n", ""},
      {true, "a\rb\r\nc", "a\r\nb\r\nc"},
      {false, "\r\n\n", "\r\r"},
      {false, "\n\n", "\r\r"},
      {false, "a\r\nb\rc\nd", "a\rb\rc\rd"},
      {false, "\r", "\r"},
  };
  for (const Case& c : cases) {
    const Converted result = c.expand ? Convert(ExpandLineEnds, c.source, 100)
                                      : Convert(CollapseLineEnds, c.source, 100);
    EXPECT_EQ(result.text, c.expected) << c.expand << " " << c.source.size();
    EXPECT_EQ(result.consumed, static_cast<int32_t>(c.source.size()));
  }
}

TEST(WindowsText, ConversionsStopFourBytesBeforeCapacityAndContinue) {
  const std::string source = "ab\rcd\r\ref\rgh\r\r\rij";
  std::string expected;
  for (char c : source) expected += c == '\r' ? std::string("\r\n") : std::string(1, c);
  // At capacity 4 a step may start only with nothing written, so a round converts one source byte.
  // The 17 bytes then take 17 rounds, well under the limit of 100.
  for (int32_t capacity : {0, 3, 4, 5, 6, 9}) {
    std::string whole;
    std::string rest = source;
    for (int round = 0; round < 100 && !rest.empty(); ++round) {
      const Converted part = Convert(ExpandLineEnds, rest, capacity);
      // The last step starts at capacity - 4 or below and adds at most two bytes.
      EXPECT_LE(static_cast<int32_t>(part.text.size()), std::max(capacity - 2, 0));
      if (part.consumed == 0) break;  // a capacity below 4 converts nothing
      whole += part.text;
      rest = rest.substr(static_cast<size_t>(part.consumed));
    }
    EXPECT_EQ(whole, capacity >= 4 ? expected : "") << capacity;
  }
  // A CR LF pair at the stop is not split.
  const Converted part = Convert(CollapseLineEnds, "abc\r\nd", 7);
  // Capacity 7 lets a step start with up to 3 bytes written. The pair starts at 3 and becomes one
  // CR, and with 4 written the loop stops before the d.
  EXPECT_EQ(part.text, "abc\r");
  EXPECT_EQ(part.consumed, 5);
}

TEST(WindowsText, CountedToWindowsTextKeepsAt252Bytes) {
  WindowsText text;
  CountedToWindowsText(&text, Counted(std::string(255, '\r')));
  // 125 pairs fill 250 bytes, which still allows one more step, so the text ends at 252.
  EXPECT_EQ(CStringLength(text.data()), 252);
  EXPECT_EQ(std::string(text.data()), [] {
    std::string s;
    for (int i = 0; i < 126; ++i) s += "\r\n";
    return s;
  }());
  CountedToWindowsText(&text, Counted(std::string(255, 'a')));
  EXPECT_EQ(CStringLength(text.data()), 251);  // stops once more than 250 are written
  CountedToWindowsText(&text, Counted("x\xB2y\xC9"));  // less-or-equal, ellipsis
  EXPECT_EQ(std::string(text.data()), "x\x8Dy\x85");
}

TEST(WindowsText, ControlTextHasStraightQuotesAndNoEllipsis) {
  WindowsText text;
  // Mac Roman curly double quotes 210 and 211, single quotes 212 and 213, ellipsis 201.
  CountedToControlText(&text, Counted("\xD2Tab\xD3 \xD4it\xD5s\xC9\r"));
  EXPECT_EQ(std::string(text.data()), "\"Tab\" 'it's \r\n");
}

TEST(WindowsText, FromZeroTerminatedText) {
  CountedString string;
  CountedFromCString(&string, std::string(300, 'c').c_str());
  EXPECT_EQ(TextOf(string), std::string(255, 'c'));
  CountedFromCString(&string, "\x93q\x94");
  EXPECT_EQ(TextOf(string), "\x93q\x94");  // no conversion
  // Only the quotes are mapped: this direction leaves CR LF as it is.
  CountedFromWindowsText(&string, "\x93q\x94\r\n");
  EXPECT_EQ(TextOf(string), "\xD2q\xD3\r\n");
  CountedFromCString(&string, nullptr);
  EXPECT_EQ(CountedLength(string), 0);
  EXPECT_EQ(CStringLength(nullptr), 0);
  EXPECT_EQ(CStringLength("four"), 4);
}

}  // namespace
}  // namespace korvel
