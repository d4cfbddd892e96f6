#include "lang/locale_separators.h"

#include <cstdint>

#include "foundation/number_text.h"
#include "os/system.h"

namespace korvel {

void ReadLocaleSeparators() {
  std::optional<os::LocaleSeparators> answer = os::UserLocaleSeparators();
  if (!answer || answer->decimalSeparator.size() != 1 ||
      answer->thousandsSeparator.size() != 1) {
    SetLocaleSeparatorBytes('.', ',');
    return;
  }
  SetLocaleSeparatorBytes(static_cast<uint8_t>(answer->decimalSeparator[0]),
                          static_cast<uint8_t>(answer->thousandsSeparator[0]));
}

}  // namespace korvel
