// Outside text coming in: UTF-8 when it is valid, else Windows-1252, to Mac Roman with CR
// line ends. The whole input is the outside text; it is also taken as inside text on its
// way out and back.
//
// Checked: validity agrees with the well-formed byte sequences of the Unicode standard;
// valid text gives one code per character (a leading byte-order mark dropped, CR LF one
// line end) and comes back out as it went in wherever Mac Roman has the character; other
// text gives one code per byte but for CR LF; line ends become CR alone; the counted form
// is the first 255 codes; and inside text survives the trip out and back but for LF, which
// comes back as the inside line end.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/counted_strings.h"
#include "foundation/text_encoding.h"
#include "foundation/windows_text.h"
#include "testing/fuzz_support.h"

namespace korvel {
namespace {

// The well-formed sequences as the standard tabulates them: the lead byte fixes the range
// of the second byte; every later one is 80-BF.
size_t WellFormedLength(std::span<const uint8_t> text, size_t at) {
  const uint8_t lead = text[at];
  if (lead <= 0x7F) return 1;
  size_t length = 0;
  uint8_t low = 0x80;
  uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead == 0xE0) {
    length = 3, low = 0xA0;
  } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
    length = 3;
  } else if (lead == 0xED) {
    length = 3, high = 0x9F;
  } else if (lead == 0xF0) {
    length = 4, low = 0x90;
  } else if (lead >= 0xF1 && lead <= 0xF3) {
    length = 4;
  } else if (lead == 0xF4) {
    length = 4, high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  if (text[at + 1] < low || text[at + 1] > high) return 0;
  for (size_t k = 2; k < length; ++k) {
    if (text[at + k] < 0x80 || text[at + k] > 0xBF) return 0;
  }
  return length;
}

struct Characters {
  bool valid = true;
  std::vector<std::string_view> each;  // the bytes of each character
};

Characters SplitCharacters(std::span<const uint8_t> text) {
  Characters out;
  const std::string_view all(reinterpret_cast<const char*>(text.data()), text.size());
  for (size_t at = 0; at < text.size();) {
    const size_t length = WellFormedLength(text, at);
    if (length == 0) {
      out.valid = false;
      return out;
    }
    out.each.push_back(all.substr(at, length));
    at += length;
  }
  return out;
}

// The way out, read backwards: the UTF-8 of each Mac Roman code beyond ASCII.
const std::map<std::string, uint8_t>& CodesOfCharacters() {
  static const std::map<std::string, uint8_t> codes = [] {
    std::map<std::string, uint8_t> made;
    for (int c = 128; c < 256; ++c) {
      const auto code = static_cast<uint8_t>(c);
      made.emplace(MacRomanToUtf8({&code, 1}), code);
    }
    return made;
  }();
  return codes;
}

// Codes after the line ends collapse: CR LF, CR and LF each one CR.
std::vector<uint8_t> CollapsedLineEndsOf(const std::vector<uint8_t>& codes) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < codes.size(); ++i) {
    if (codes[i] == kCarriageReturn && i + 1 < codes.size() && codes[i + 1] == kLineFeed) ++i;
    out.push_back(codes[i] == kLineFeed ? kCarriageReturn : codes[i]);
  }
  return out;
}

void CheckOutsideText(std::span<const uint8_t> bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const Characters characters = SplitCharacters(bytes);
  Promise(IsValidUtf8(text) == characters.valid,
          "UTF-8 is valid exactly when it is made of well-formed sequences");
  const std::vector<uint8_t> codes = Utf8ToMacRoman(text);

  std::vector<uint8_t> expected;
  if (characters.valid) {
    const std::string_view bom = "\xEF\xBB\xBF";
    size_t first = !characters.each.empty() && characters.each[0] == bom ? 1 : 0;
    for (size_t i = first; i < characters.each.size(); ++i) {
      const std::string_view character = characters.each[i];
      if (character.size() == 1) {
        expected.push_back(static_cast<uint8_t>(character[0]));
        continue;
      }
      auto found = CodesOfCharacters().find(std::string(character));
      expected.push_back(found == CodesOfCharacters().end() ? kUnmappableCharacter : found->second);
    }
  } else {
    // One code per byte through the Windows map, which keeps ASCII.
    expected.assign(bytes.begin(), bytes.end());
  }
  if (characters.valid) {
    Promise(codes == CollapsedLineEndsOf(expected),
            "valid UTF-8 gives each character's Mac Roman code, '?' for one it lacks");
  } else {
    const std::vector<uint8_t> collapsed = CollapsedLineEndsOf(expected);
    Promise(codes.size() == collapsed.size(),
            "other text gives one code per byte, CR LF one line end");
    for (size_t i = 0; i < codes.size(); ++i) {
      Promise((codes[i] == kCarriageReturn) == (collapsed[i] == kCarriageReturn),
              "line ends become CR wherever they stand, and nothing else does");
      Promise(collapsed[i] >= 128 || codes[i] == collapsed[i],
              "ASCII is ASCII in Windows-1252 and in Mac Roman");
    }
  }
  for (uint8_t code : codes) Promise(code != kLineFeed, "no LF is left inside");

  CountedString counted;
  CountedFromUtf8(text, &counted);
  const std::span<const uint8_t> kept = CountedText(counted);
  Promise(kept.size() == std::min<size_t>(codes.size(), kCountedStringMaxLength) &&
              std::equal(kept.begin(), kept.end(), codes.begin()),
          "the counted form is the first 255 codes");
}

void CheckInsideText(std::span<const uint8_t> inside) {
  const std::string outside = MacRomanToUtf8(inside);
  Promise(IsValidUtf8(outside) && SplitCharacters({reinterpret_cast<const uint8_t*>(outside.data()),
                                                   outside.size()})
                                      .valid,
          "inside text goes out as valid UTF-8");
  Promise(SplitCharacters({reinterpret_cast<const uint8_t*>(outside.data()), outside.size()})
                  .each.size() == inside.size(),
          "each inside code goes out as one character");
  std::vector<uint8_t> expected(inside.begin(), inside.end());
  for (uint8_t& code : expected) {
    if (code == kLineFeed) code = kCarriageReturn;
  }
  Promise(Utf8ToMacRoman(outside) == expected, "inside text survives the trip out and back");
}

void CheckInput(std::span<const uint8_t> input) {
  CheckOutsideText(input);
  CheckInsideText(input);
}

}  // namespace
}  // namespace korvel

KORVEL_FUZZ_TARGET(None, nullptr, 0)
