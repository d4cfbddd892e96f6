/*
 * Turns the locale's separators from UTF-8 into Mac Roman before counting bytes, so a no-break
 * space counts as one.
 */
#include "lang/locale_separators.h"

#include <cstdint>
#include <vector>

#include "foundation/number_text.h"
#include "foundation/text_encoding.h"
#include "os/system.h"

namespace korvel {

void ReadLocaleSeparators() {
  std::optional<os::LocaleSeparators> answer = os::UserLocaleSeparators();
  std::vector<uint8_t> decimal;
  std::vector<uint8_t> thousands;
  if (answer) {
    decimal = Utf8ToMacRoman(answer->decimalSeparator);
    thousands = Utf8ToMacRoman(answer->thousandsSeparator);
  }
  // Without an answer both vectors are empty and land here too; one unusable separator replaces
  // both.
  if (decimal.size() != 1 || thousands.size() != 1) {
    SetLocaleSeparatorBytes('.', ',');
    return;
  }
  SetLocaleSeparatorBytes(decimal[0], thousands[0]);
}

}  // namespace korvel
