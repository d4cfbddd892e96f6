#include "foundation/text_encoding.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/character_maps.h"
#include "foundation/windows_text.h"
#include "os/utf8.h"

namespace korvel {

namespace {

constexpr char32_t kByteOrderMark = 0xFEFF;

// The Unicode character of each Mac Roman code 128-255 (219 the currency sign, 240 the
// private-use character U+F8FF); codes below 128 are ASCII.
constexpr std::array<char32_t, 128> kMacRomanHigh = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,  // 128
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,  // 136
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,  // 144
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,  // 152
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,  // 160
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,  // 168
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,  // 176
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,  // 184
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,  // 192
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,  // 200
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,  // 208
    0x00FF, 0x0178, 0x2044, 0x00A4, 0x2039, 0x203A, 0xFB01, 0xFB02,  // 216
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,  // 224
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,  // 232
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,  // 240
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,  // 248
};

struct CharacterCode {
  char32_t character;
  uint8_t code;
};

// The upper half sorted by character, for the way in.
constexpr std::array<CharacterCode, 128> kByCharacter = [] {
  std::array<CharacterCode, 128> pairs{};
  for (size_t i = 0; i < pairs.size(); ++i) {
    pairs[i] = {kMacRomanHigh[i], static_cast<uint8_t>(128 + i)};
  }
  for (size_t i = 1; i < pairs.size(); ++i) {
    for (size_t j = i; j > 0 && pairs[j].character < pairs[j - 1].character; --j) {
      std::swap(pairs[j], pairs[j - 1]);
    }
  }
  return pairs;
}();

using os::AppendUtf8;
using os::DecodeUtf8;

std::vector<uint8_t> CollapsedLineEnds(const std::vector<uint8_t>& text) {
  // The conversion stops 4 bytes before its capacity: give it that much more.
  std::vector<uint8_t> out(text.size() + 4);
  int32_t written = 0;
  int32_t consumed = 0;
  CollapseLineEnds(out, text, static_cast<int32_t>(out.size()),
                   static_cast<int32_t>(text.size()), &written, &consumed);
  out.resize(static_cast<size_t>(written));
  return out;
}

// Writes decoded characters behind the reading position, collapsing line ends as it goes.
class LineEndWriter {
 public:
  explicit LineEndWriter(std::span<uint8_t> bytes) : bytes_(bytes) {}
  void Put(uint8_t code) {
    const bool pairEnd = code == kLineFeed && afterCarriageReturn_;
    afterCarriageReturn_ = code == kCarriageReturn;
    sawCarriageReturn_ = sawCarriageReturn_ || code == kCarriageReturn;
    sawLineFeed_ = sawLineFeed_ || code == kLineFeed;
    if (pairEnd) return;
    bytes_[written_++] = code == kLineFeed ? kCarriageReturn : code;
  }
  // The bytes as Put takes them one by one, eight at a time where none ends a line.
  void PutRun(std::span<const uint8_t> run) { PutWords<false>(run, 0); }
  // The same from at up to the first byte that is not ASCII; answers where that is.
  size_t PutAscii(std::span<const uint8_t> text, size_t at) { return PutWords<true>(text, at); }
  void PutCharacter(char32_t character) {
    uint8_t code = kUnmappableCharacter;
    UnicodeToMacRoman(character, &code);
    Put(code);
  }
  size_t written() const { return written_; }
  // Whether a CR or an LF has been put.
  bool sawCarriageReturn() const { return sawCarriageReturn_; }
  bool sawLineFeed() const { return sawLineFeed_; }

 private:
  template <bool kStopAtHigh>
  size_t PutWords(std::span<const uint8_t> text, size_t at) {
    constexpr uint64_t kOnes = 0x0101010101010101u;
    constexpr uint64_t kHighBits = 0x8080808080808080u;
    const auto hasByte = [](uint64_t word, uint8_t code) {
      const uint64_t matched = word ^ (kOnes * code);
      return ((matched - kOnes) & ~matched & kHighBits) != 0;
    };
    const auto plain = [&](uint64_t word) {
      if (kStopAtHigh && (word & kHighBits) != 0) return false;
      return !hasByte(word, kCarriageReturn) && !hasByte(word, kLineFeed);
    };
    for (;;) {
      PutBlocksWithoutReturns<kStopAtHigh>(text, &at);
      const size_t from = at;
      if (bytes_.data() + written_ == text.data() + at) {
        // Nothing dropped yet: the words stay where they are.
        while (at + 8 <= text.size()) {
          uint64_t word = 0;
          std::memcpy(&word, text.data() + at, sizeof word);
          if (!plain(word)) break;
          at += 8;
        }
        written_ += at - from;
      } else {
        while (at + 8 <= text.size()) {
          uint64_t word = 0;
          std::memcpy(&word, text.data() + at, sizeof word);
          if (!plain(word)) break;
          // Read before written: the destination never runs ahead of the source.
          std::memcpy(bytes_.data() + written_, &word, sizeof word);
          written_ += 8;
          at += 8;
        }
      }
      if (at != from) afterCarriageReturn_ = false;
      const size_t stop = std::min(text.size(), at + 8);
      for (; at < stop; ++at) {
        if (kStopAtHigh && text[at] >= 0x80) return at;
        Put(text[at]);
      }
      if (at >= text.size()) return at;
    }
  }

  // Sixteen bytes at a time while none is a CR (nor, with kStopAtHigh, above ASCII), each
  // LF made a CR where it stands. Not after a CR, whose LF is dropped.
  template <bool kStopAtHigh>
  void PutBlocksWithoutReturns([[maybe_unused]] std::span<const uint8_t> text,
                               [[maybe_unused]] size_t* at) {
#if defined(__SSE2__)
    if (afterCarriageReturn_) return;
    const __m128i lineFeeds = _mm_set1_epi8(static_cast<char>(kLineFeed));
    const __m128i returns = _mm_set1_epi8(static_cast<char>(kCarriageReturn));
    const __m128i change = _mm_set1_epi8(static_cast<char>(kLineFeed ^ kCarriageReturn));
    size_t from = *at;
    size_t to = written_;
    bool sawLineFeed = false;
    while (from + 16 <= text.size()) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + from));
      if (kStopAtHigh && _mm_movemask_epi8(block) != 0) break;
      if (_mm_movemask_epi8(_mm_cmpeq_epi8(block, returns)) != 0) break;
      const __m128i isLineFeed = _mm_cmpeq_epi8(block, lineFeeds);
      sawLineFeed = sawLineFeed || _mm_movemask_epi8(isLineFeed) != 0;
      // Read before written: the destination never runs ahead of the source.
      _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes_.data() + to),
                       _mm_xor_si128(block, _mm_and_si128(isLineFeed, change)));
      from += 16;
      to += 16;
    }
    sawLineFeed_ = sawLineFeed_ || sawLineFeed;
    written_ = to;
    *at = from;
#endif
  }

  std::span<uint8_t> bytes_;
  size_t written_ = 0;
  bool afterCarriageReturn_ = false;
  bool sawCarriageReturn_ = false;
  bool sawLineFeed_ = false;
};

bool HasUtf8Mark(std::span<const uint8_t> bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
}

std::string_view AsChars(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

size_t DecodeUtf16(std::span<uint8_t> bytes, bool bigEndian) {
  LineEndWriter out(bytes);
  const auto unit = [&](size_t at) -> char32_t {
    return bigEndian ? char32_t{bytes[at]} << 8 | bytes[at + 1]
                     : char32_t{bytes[at + 1]} << 8 | bytes[at];
  };
  // The mark's two bytes are skipped; an odd last byte is no character.
  for (size_t at = 2; at + 1 < bytes.size(); at += 2) {
    char32_t character = unit(at);
    if (character >= 0xD800 && character <= 0xDBFF && at + 3 < bytes.size()) {
      const char32_t low = unit(at + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        character = 0x10000 + ((character - 0xD800) << 10) + (low - 0xDC00);
        at += 2;
      }
    }
    // A lone surrogate is no character: it becomes '?' through the failed lookup.
    out.PutCharacter(character);
  }
  return out.written();
}

// The encoding a byte-order mark names; Windows-1252 when there is none.
OutsideEncoding DetectOutsideMark(std::span<const uint8_t> bytes) {
  if (HasUtf8Mark(bytes)) return OutsideEncoding::Utf8;
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    return OutsideEncoding::Utf16LittleEndian;
  }
  if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
    return OutsideEncoding::Utf16BigEndian;
  }
  return OutsideEncoding::Windows1252;
}

// UTF-8 from at on; each character is read before its one byte is written at or behind it.
size_t DecodeUtf8Rest(std::span<uint8_t> bytes, size_t at, LineEndWriter* out) {
  const std::string_view text = AsChars(bytes);
  while (at < text.size()) {
    at = out->PutAscii(bytes, at);
    if (at >= text.size()) break;
    char32_t character = 0;
    size_t length = 1;
    if (!DecodeUtf8(text, at, &character, &length) || length == 0) {
      character = kUnmappableCharacter;
      length = 1;
    }
    out->PutCharacter(character);
    at += length;
  }
  return out->written();
}

}  // namespace

OutsideEncoding DetectOutsideEncoding(std::span<const uint8_t> bytes) {
  const OutsideEncoding marked = DetectOutsideMark(bytes);
  if (marked != OutsideEncoding::Windows1252) return marked;
  if (IsValidUtf8(AsChars(bytes))) return OutsideEncoding::Utf8;
  const bool hasCarriageReturn =
      std::find(bytes.begin(), bytes.end(), kCarriageReturn) != bytes.end();
  const bool hasLineFeed = std::find(bytes.begin(), bytes.end(), kLineFeed) != bytes.end();
  return hasCarriageReturn && !hasLineFeed ? OutsideEncoding::MacRoman
                                           : OutsideEncoding::Windows1252;
}

size_t DecodeOutsideText(std::span<uint8_t> bytes) {
  if (HasUtf8Mark(bytes)) {
    LineEndWriter out(bytes);
    return DecodeUtf8Rest(bytes, 3, &out);
  }
  switch (DetectOutsideMark(bytes)) {
    case OutsideEncoding::Utf16LittleEndian:
      return DecodeUtf16(bytes, false);
    case OutsideEncoding::Utf16BigEndian:
      return DecodeUtf16(bytes, true);
    default:
      break;
  }
  // An ASCII start reads the same in each encoding left (line ends included: Mac Roman's
  // lone CRs stay as they are), so it is decoded while it is looked at; what follows decides
  // as DetectOutsideEncoding does.
  LineEndWriter out(bytes);
  const size_t ascii = out.PutAscii(bytes, 0);
  const std::span<uint8_t> rest = bytes.subspan(ascii);
  if (IsValidUtf8(AsChars(rest))) return DecodeUtf8Rest(bytes, ascii, &out);
  const bool hasCarriageReturn = out.sawCarriageReturn() ||
                                 std::find(rest.begin(), rest.end(), kCarriageReturn) != rest.end();
  const bool hasLineFeed =
      out.sawLineFeed() || std::find(rest.begin(), rest.end(), kLineFeed) != rest.end();
  if (hasCarriageReturn && !hasLineFeed) return bytes.size();  // Mac Roman: already lone CRs
  WindowsToMacRoman(rest);
  out.PutRun(rest);
  return out.written();
}

char32_t MacRomanToUnicode(uint8_t code) {
  return code < 128 ? char32_t{code} : kMacRomanHigh[code - 128u];
}

bool UnicodeToMacRoman(char32_t character, uint8_t* code) {
  if (character < 128) {
    *code = static_cast<uint8_t>(character);
    return true;
  }
  const auto* found = std::lower_bound(
      kByCharacter.begin(), kByCharacter.end(), character,
      [](const CharacterCode& pair, char32_t wanted) { return pair.character < wanted; });
  if (found == kByCharacter.end() || found->character != character) return false;
  *code = found->code;
  return true;
}

bool IsValidUtf8(std::string_view text) { return os::IsValidUtf8(text); }

std::string MacRomanToUtf8(std::span<const uint8_t> text) {
  std::string out;
  out.reserve(text.size());
  for (uint8_t code : text) {
    AppendUtf8(code == kCarriageReturn ? char32_t{kLineFeed} : MacRomanToUnicode(code), &out);
  }
  return out;
}

std::string CountedToUtf8(const CountedString& string) {
  return MacRomanToUtf8(CountedText(string));
}

std::vector<uint8_t> Utf8ToMacRoman(std::string_view text) {
  std::vector<uint8_t> codes;
  codes.reserve(text.size());
  if (IsValidUtf8(text)) {
    char32_t character = 0;
    size_t length = 0;
    for (size_t at = 0; at < text.size(); at += length) {
      DecodeUtf8(text, at, &character, &length);
      if (at == 0 && character == kByteOrderMark) continue;
      uint8_t code = kUnmappableCharacter;
      UnicodeToMacRoman(character, &code);
      codes.push_back(code);
    }
  } else {
    codes.assign(text.begin(), text.end());
    WindowsToMacRoman(codes);
  }
  return CollapsedLineEnds(codes);
}

void CountedFromUtf8(std::string_view text, CountedString* destination) {
  CountedFromBytes(Utf8ToMacRoman(text), destination);
}

std::string TextBlockToWindows(std::span<const uint8_t> text) {
  std::vector<uint8_t> kept;
  kept.reserve(text.size());
  for (uint8_t code : text) {
    if (code != '\n') kept.push_back(code);
  }
  return MacRomanToUtf8(kept);
}

std::vector<uint8_t> TextBlockFromWindows(std::string_view text) { return Utf8ToMacRoman(text); }

}  // namespace korvel
