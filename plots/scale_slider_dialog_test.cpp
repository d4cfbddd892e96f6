#include "plots/scale_slider_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/counted_text.h"

namespace korvel {
namespace {

// Fixed notation shows the digits after "0.", scientific one fewer after "#."; past eight
// digits eight are shown and the ellipsis (201) follows.
TEST(PrecisionSample, DigitsUpToEightThenTheEllipsis) {
  struct Case {
    int32_t digits;
    bool fixed;
    std::string sample;
  };
  const Case cases[] = {{0, true, "0."},          {2, true, "0.##"},
                        {2, false, "#.#"},        {8, true, "0.########"},
                        {9, true, "0.########\xC9"}, {12, false, "#.#######\xC9"},
                        {1, false, "#."}};
  for (const Case& c : cases) {
    CountedString sample;
    PrecisionSampleText(c.digits, c.fixed, &sample);
    EXPECT_EQ(fixtures::TextOf(sample), c.sample) << c.digits << " " << c.fixed;
  }
}

}  // namespace
}  // namespace korvel
