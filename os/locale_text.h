#pragma once
// What the user's locale says in words, as UTF-8 whatever the locale's own character set:
// the names and patterns of dates and times, read without touching the process locale.

#include <array>
#include <string>
#include <string_view>

namespace korvel::os {

struct LocaleTimeData {
  std::string datePattern;
  std::string timePattern;
  std::string am;
  std::string pm;
  std::array<std::string, 12> months;
  std::array<std::string, 12> abbreviatedMonths;
  std::array<std::string, 7> weekdays;  // from Sunday
  std::array<std::string, 7> abbreviatedWeekdays;
};

// The LC_TIME data of the named locale ("" the user's, from the environment); false when
// the locale is not installed.
bool ReadLocaleTimeData(const char* name, LocaleTimeData* out);

// A text of a locale whose character set is `codeset` (as nl_langinfo names it), in UTF-8.
// Text of a UTF-8 locale is passed on as it stands; a character that cannot be converted,
// or any byte beyond ASCII when the character set is unknown, becomes '?'.
std::string LocaleTextToUtf8(std::string_view text, const char* codeset);

}  // namespace korvel::os
