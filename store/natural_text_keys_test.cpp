#include "store/natural_text_keys.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "store/natural_text_order.h"

namespace korvel {
namespace {

std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::vector<uint8_t> KeyOf(const std::string& text) {
  std::vector<uint8_t> key(static_cast<size_t>(NaturalTextKeyLength(Bytes(text))));
  WriteNaturalTextKey(Bytes(text), key.data());
  return key;
}

// The key order against the comparison of the texts, both ways round: a before b, b before
// a, or tied.
void ExpectKeysOrderAsTheTexts(const std::string& a, const std::string& b) {
  const int order = CompareNaturalTextKeys(KeyOf(a), KeyOf(b));
  const bool less = NaturalTextLess(Bytes(a), Bytes(b));
  const bool greater = NaturalTextLess(Bytes(b), Bytes(a));
  ASSERT_FALSE(less && greater) << a << " | " << b;
  ASSERT_EQ(order < 0, less) << a << " | " << b;
  ASSERT_EQ(order > 0, greater) << a << " | " << b;
  ASSERT_EQ(order == 0, TextItemsTied(Bytes(a), Bytes(b))) << a << " | " << b;
}

TEST(NaturalTextKeys, TheExamplesOrderAsTheirTexts) {
  const std::string texts[] = {
      "a2",    "a10",  "x9",   "x10.5", "-3",   "2",    "-10",  "-9",   "7",      "007",
      "1",     "1.0",  "1.5",  "1.50",  "5",    "a",    "",     "b",    "B",      "1.",
      "-",     "0",    "-007", "-7",    "a1",   "a1b",  "1a",   "1b",   "1.0x",   "9",
      "\xC0",  "z",    "-.5",  "-0.5",  ".5",   "0.5",  "1-2",  "1--2", "a\x01",  "a\x02",
      "a\x03", "a",    "-1.",  "-1",    "--",   "-00",  "-0",   "10.010", "10.01",
      std::string("A\0", 2)};
  for (const std::string& a : texts) {
    for (const std::string& b : texts) ExpectKeysOrderAsTheTexts(a, b);
  }
}

// Random texts of numbers (with signs, leading zeros and fractions), letters of either
// case, punctuation, bytes 0 to 2 and Mac Roman bytes above 127, many of them tied.
TEST(NaturalTextKeys, RandomTextsOrderAsTheirTexts) {
  std::mt19937 random(1805);
  const std::string pieces[] = {"a", "B", "b", "Zz", "-", ".", "0", "00", "7", "12", "-0",
                                " ", "\x80", "\xE9", "\xFF", std::string(1, '\0'), "\x01",
                                "\x02", "x", "X", "9", "1.5", "-.", "~"};
  std::vector<std::string> texts;
  for (int i = 0; i < 3000; ++i) {
    std::string text;
    const auto parts = random() % 7;
    for (unsigned p = 0; p < parts; ++p) text += pieces[random() % std::size(pieces)];
    texts.push_back(text);
  }
  // A number of 300 digits has a digit count above one byte's.
  texts.push_back(std::string(300, '9'));
  texts.push_back("-" + std::string(300, '9'));
  texts.push_back(std::string(299, '9'));
  for (size_t i = 0; i < texts.size(); ++i) {
    for (int k = 0; k < 20; ++k) {
      ExpectKeysOrderAsTheTexts(texts[i], texts[random() % texts.size()]);
    }
    ExpectKeysOrderAsTheTexts(texts[i], texts[(i + 1) % texts.size()]);
  }
}

}  // namespace
}  // namespace korvel
