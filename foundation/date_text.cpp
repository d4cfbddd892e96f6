/*
 * Reads a date or time typed in the user's locale and writes one back, working on Mac Roman bytes
 * throughout. A DateTextFormat carries the names, patterns and field order for both directions; it
 * is built from the locale's data or from the English tables. Reading goes in stages: Tokenize
 * splits the text, ReadLocaleDateText separates the time from the numbers of the date, and
 * ChooseDate decides which number is the year, month or day. Writing walks the patterns one
 * conversion at a time. Reading fails as a whole when any part of the text is not understood.
 */
#include "foundation/date_text.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "foundation/text_encoding.h"

namespace korvel {

namespace {

// The order matters in all four tables: a name's place plus one is the month or weekday number,
// with Sunday as 1.
constexpr std::array<const char*, 12> kEnglishMonths = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<const char*, 12> kEnglishAbbreviatedMonths = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 7> kEnglishWeekdays = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 7> kEnglishAbbreviatedWeekdays = {"Sun", "Mon", "Tue", "Wed",
                                                                    "Thu", "Fri", "Sat"};

// Mac Roman capitals and their small letters, beyond ASCII.
constexpr std::array<std::array<uint8_t, 2>, 29> kMacRomanCasePairs = {{
    {128, 138}, {129, 140}, {130, 141}, {131, 142}, {132, 150}, {133, 154}, {134, 159}, {174, 190},
    {175, 191}, {203, 136}, {204, 139}, {205, 155}, {206, 207}, {229, 137}, {230, 144}, {231, 135},
    {232, 145}, {233, 143}, {234, 146}, {235, 148}, {236, 149}, {237, 147}, {238, 151}, {239, 153},
    {241, 152}, {242, 156}, {243, 158}, {244, 157}, {217, 216},
}};

// Brings both sides of a comparison to small letters. Bytes without a pair come back unchanged, so
// marks and small letters are compared as they are.
uint8_t FoldCase(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c - 'A' + 'a');
  if (c >= 128) {
    for (const auto& pair : kMacRomanCasePairs) {
      if (pair[0] == c) return pair[1];
    }
  }
  return c;
}

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
// Counting the bytes from 128 up as letters lets an accented letter continue a word, so a short
// name does not match at the front of a longer one.
bool IsLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 128; }
// 0xCA is the no-break space of Mac Roman.
bool IsBlank(uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0xCA; }
bool IsDateSeparator(uint8_t c) { return c == '/' || c == '-' || c == '.' || c == ','; }

// 2000 is a leap year and 1900 is not.
bool IsLeapYear(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int32_t DaysInMonth(int32_t year, int32_t month) {
  constexpr std::array<int32_t, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && IsLeapYear(year)) return 29;
  // The month must be 1 to 12; ValidDate tests that before it asks for the days.
  return kDays[static_cast<size_t>(month - 1)];
}

enum class TokenKind : uint8_t { Number, Month, Weekday, Am, Pm, TimeSeparator, Separator };

// Offset and length are in bytes of the text being read. For a number the length is its count of
// digits, leading zeros included, which later helps to tell a year from a day.
struct Token {
  TokenKind kind = TokenKind::Separator;
  int32_t value = 0;  // a number's value, a month 1-12
  size_t offset = 0;
  size_t length = 0;
};

bool MatchesAt(std::string_view text, size_t offset, std::string_view name) {
  if (name.empty() || offset + name.size() > text.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (FoldCase(static_cast<uint8_t>(text[offset + i])) != FoldCase(static_cast<uint8_t>(name[i])))
      return false;
  }
  // A name must end the word it stands in.
  size_t end = offset + name.size();
  // "Mar" does not match at the front of "March", because a letter follows, but it does in "Mar5".
  // A name ending in a mark such as '.' may be followed directly by a letter.
  return end == text.size() || !IsLetter(static_cast<uint8_t>(text[end])) ||
         !IsLetter(static_cast<uint8_t>(name.back()));
}

// A length of 0 means that no name has matched yet.
struct NameMatch {
  TokenKind kind = TokenKind::Separator;
  int32_t value = 0;
  size_t length = 0;
};

// Keeps the longest name that matches; a name ending in '.' ("janv.") also matches
// without it.
void TryName(std::string_view text, size_t offset, std::string_view name, TokenKind kind,
             int32_t value, NameMatch* best) {
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      if (name.size() < 2 || name.back() != '.') return;
      name.remove_suffix(1);
    }
    // Only a strictly longer name replaces the best one, so on equal length the name tried first
    // stays. This is what makes "March" win over "Mar" whatever the order of the calls.
    if (name.size() > best->length && MatchesAt(text, offset, name)) {
      *best = NameMatch{kind, value, name.size()};
    }
  }
}

// The locale's names and the English ones, which every locale reads too.
NameMatch MatchName(std::string_view text, size_t offset, const DateTextFormat& format) {
  NameMatch best;
  for (size_t i = 0; i < 12; ++i) {
    int32_t month = static_cast<int32_t>(i) + 1;
    TryName(text, offset, format.months[i], TokenKind::Month, month, &best);
    TryName(text, offset, format.abbreviatedMonths[i], TokenKind::Month, month, &best);
    TryName(text, offset, kEnglishMonths[i], TokenKind::Month, month, &best);
    TryName(text, offset, kEnglishAbbreviatedMonths[i], TokenKind::Month, month, &best);
  }
  for (size_t i = 0; i < 7; ++i) {
    int32_t day = static_cast<int32_t>(i) + 1;
    TryName(text, offset, format.weekdays[i], TokenKind::Weekday, day, &best);
    TryName(text, offset, format.abbreviatedWeekdays[i], TokenKind::Weekday, day, &best);
    TryName(text, offset, kEnglishWeekdays[i], TokenKind::Weekday, day, &best);
    TryName(text, offset, kEnglishAbbreviatedWeekdays[i], TokenKind::Weekday, day, &best);
  }
  // A locale may have no AM and PM texts; empty names do not match, and the English ones below
  // still do.
  TryName(text, offset, format.am, TokenKind::Am, 0, &best);
  TryName(text, offset, format.pm, TokenKind::Pm, 0, &best);
  TryName(text, offset, "AM", TokenKind::Am, 0, &best);
  TryName(text, offset, "PM", TokenKind::Pm, 0, &best);
  return best;
}

bool IsPlainLiteral(uint8_t c) {
  // Bytes from 128 up count as literal here although IsLetter accepts them, so that a pattern's
  // non-ASCII marks can act as separators.
  return !(c < 128 && (IsDigit(c) || IsLetter(c))) && c != '%' && !IsBlank(c);
}

// The length of the longest run of a pattern's literal text (neither letters, digits nor
// conversions, such as the marks after a year, month and day) that stands at the offset;
// such runs separate numbers as they do in the pattern.
size_t PatternLiteralAt(std::string_view text, size_t offset, std::string_view pattern) {
  size_t best = 0;
  size_t i = 0;
  while (i < pattern.size()) {
    if (pattern[i] == '%') {
      // Skips the percent sign and one character. In "%-d" that leaves the d, which the branch for
      // an empty run then passes over as a letter.
      i += 2;
      continue;
    }
    size_t start = i;
    while (i < pattern.size() && IsPlainLiteral(static_cast<uint8_t>(pattern[i]))) ++i;
    size_t length = i - start;
    if (length == 0) {
      ++i;
      continue;
    }
    // The whole run has to stand in the text; a part of it does not count.
    if (length > best && text.substr(offset, length) == pattern.substr(start, length)) {
      best = length;
    }
  }
  return best;
}

// Nine digits reach at most 999999999, which fits in an int32_t, so the sum in Tokenize can't
// overflow.
constexpr size_t kMostNumberDigits = 9;

// Splits the text into tokens from left to right and gives up at the first byte that no rule
// takes. On failure the vector keeps the tokens found so far, so the result must be checked before
// it is used.
bool Tokenize(std::string_view text, const DateTextFormat& format, std::vector<Token>* tokens) {
  size_t i = 0;
  while (i < text.size()) {
    uint8_t c = static_cast<uint8_t>(text[i]);
    if (IsDigit(c)) {
      size_t start = i;
      int32_t value = 0;
      while (i < text.size() && IsDigit(static_cast<uint8_t>(text[i]))) {
        if (i - start >= kMostNumberDigits) return false;
        value = value * 10 + (text[i] - '0');
        ++i;
      }
      tokens->push_back({TokenKind::Number, value, start, i - start});
    } else if (IsBlank(c) || IsDateSeparator(c)) {
      tokens->push_back({TokenKind::Separator, 0, i, 1});
      ++i;
    } else if (c == ':') {
      tokens->push_back({TokenKind::TimeSeparator, 0, i, 1});
      ++i;
    } else if ((c == 'T' || c == 't') && i > 0 && i + 1 < text.size() &&
               IsDigit(static_cast<uint8_t>(text[i - 1])) &&
               IsDigit(static_cast<uint8_t>(text[i + 1]))) {
      // The T between an ISO date and its time.
      tokens->push_back({TokenKind::Separator, 0, i, 1});
      ++i;
    } else {
      // Literals are tried before names, and the longer run of the two patterns is taken, so a
      // mark that stands in either pattern parts the numbers around it.
      size_t literal = std::max(PatternLiteralAt(text, i, format.datePattern),
                                PatternLiteralAt(text, i, format.timePattern));
      if (literal > 0) {
        tokens->push_back({TokenKind::Separator, 0, i, literal});
        i += literal;
        continue;
      }
      NameMatch name = MatchName(text, i, format);
      if (name.length == 0) return false;
      tokens->push_back({name.kind, name.value, i, name.length});
      i += name.length;
    }
  }
  return true;
}

struct DateNumber {
  int32_t value;
  size_t offset;
  size_t digits;
};

// Three digits or more make a year whatever the value, and so does a value no day can have: "45"
// is a year, "24" is not.
bool YearLike(const DateNumber& n) { return n.digits >= 3 || n.value > 31; }

struct DateChoice {
  int32_t year;
  int32_t month;
  int32_t day;
  const DateNumber* yearNumber;  // null when the year was not written
};

// Places a short year in the hundred years that end at twoDigitYearMax. With 2049, 49 gives back =
// 0 and stays 2049, while 50 gives back = 99 and becomes 1950. Years of three or more digits are
// taken as written.
int32_t WidenYear(const DateNumber& n, int32_t twoDigitYearMax) {
  if (n.digits > 2) return n.value;
  // The second remainder keeps the distance from 0 to 99 even if the subtraction goes negative.
  int32_t back = ((twoDigitYearMax - n.value) % 100 + 100) % 100;
  return twoDigitYearMax - back;
}

bool ValidDate(int32_t year, int32_t month, int32_t day) {
  // The tests run from left to right, so DaysInMonth is called with a valid month.
  return year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month);
}

// The common last step of the choices below: a written year replaces whatever stands in
// choice.year, which is why callers pass 0 there, and an impossible date gives no choice.
std::optional<DateChoice> Checked(DateChoice choice, int32_t twoDigitYearMax) {
  if (choice.yearNumber != nullptr) choice.year = WidenYear(*choice.yearNumber, twoDigitYearMax);
  if (!ValidDate(choice.year, choice.month, choice.day)) return std::nullopt;
  return choice;
}

// Month and day of two numbers in the locale's order; when that gives no day, the other.
std::optional<DateChoice> MonthAndDay(const DateNumber& a, const DateNumber& b,
                                      const DateNumber* year, int32_t yearValue,
                                      const DateTextFormat& format) {
  // The month-first and year-first orders are treated alike here.
  bool dayFirst = format.order == DateFieldOrder::DayMonthYear;
  DateChoice first{yearValue, dayFirst ? b.value : a.value, dayFirst ? a.value : b.value, year};
  if (auto choice = Checked(first, format.twoDigitYearMax)) return choice;
  // Swaps the two numbers: "25/12" in a month-first locale fails as month 25 and is then read as
  // 25 December. "5/4" passes the first attempt, so the locale's order decides it.
  DateChoice second{yearValue, first.day, first.month, year};
  return Checked(second, format.twoDigitYearMax);
}

// Chooses by how many numbers there are and whether the month was given by name, in which case its
// number is passed in; 0 means it was not. Counts without a rule give no date, such as a month
// name alone or four numbers.
std::optional<DateChoice> ChooseDate(const std::vector<DateNumber>& numbers, int32_t month,
                                     const DateTextFormat& format, int32_t currentYear) {
  int32_t max = format.twoDigitYearMax;
  if (month != 0) {
    if (numbers.size() == 1) {
      const DateNumber& n = numbers[0];
      // "May 2024" means the first day of that month, while "May 5" means that day in the current
      // year.
      if (YearLike(n)) return Checked({0, month, 1, &n}, max);
      return Checked({currentYear, month, n.value, nullptr}, max);
    }
    if (numbers.size() == 2) {
      if (YearLike(numbers[0])) return Checked({0, month, numbers[1].value, &numbers[0]}, max);
      // With a named month and no number that looks like a year in front, the second number is the
      // year even when it is short: "5 May 24".
      return Checked({0, month, numbers[0].value, &numbers[1]}, max);
    }
    return std::nullopt;
  }
  if (numbers.size() == 2) {
    // A month and a year without a day give the first of the month.
    if (YearLike(numbers[0])) return Checked({0, numbers[1].value, 1, &numbers[0]}, max);
    if (YearLike(numbers[1])) return Checked({0, numbers[0].value, 1, &numbers[1]}, max);
    return MonthAndDay(numbers[0], numbers[1], nullptr, currentYear, format);
  }
  if (numbers.size() == 3) {
    // A leading number that looks like a year fixes the order as year, month, day in any locale,
    // so "2024-05-01" reads the same everywhere. Month and day are not swapped in this case.
    if (YearLike(numbers[0]) || format.order == DateFieldOrder::YearMonthDay) {
      return Checked({0, numbers[1].value, numbers[2].value, &numbers[0]}, max);
    }
    return MonthAndDay(numbers[0], numbers[1], &numbers[2], 0, format);
  }
  return std::nullopt;
}

// The written flag tells a typed midnight, 0:00, from no time at all.
struct TimeOfDay {
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
  bool written = false;
};

// Applies AM or PM to an hour 1-12.
bool ApplyHalfDay(TokenKind half, int32_t* hour) {
  if (*hour < 1 || *hour > 12) return false;
  // 12 AM is hour 0 and 12 PM stays 12; the other PM hours move up by twelve.
  if (half == TokenKind::Am && *hour == 12) *hour = 0;
  if (half == TokenKind::Pm && *hour != 12) *hour += 12;
  return true;
}

}  // namespace

// The fallback when the locale can't be read. Only the names are filled in; the other fields keep
// the defaults of the type.
DateTextFormat CDateTextFormat() {
  DateTextFormat format;
  for (size_t i = 0; i < 12; ++i) {
    format.months[i] = kEnglishMonths[i];
    format.abbreviatedMonths[i] = kEnglishAbbreviatedMonths[i];
  }
  for (size_t i = 0; i < 7; ++i) {
    format.weekdays[i] = kEnglishWeekdays[i];
    format.abbreviatedWeekdays[i] = kEnglishAbbreviatedWeekdays[i];
  }
  return format;
}

namespace {

// Both the text to be read and the names are compared byte by byte, so the locale's UTF-8 has to
// be brought to the same encoding first.
std::string LocaleTextToMacRoman(std::string_view text) {
  std::vector<uint8_t> codes = Utf8ToMacRoman(text);
  return std::string(codes.begin(), codes.end());
}

// The order of the day, month and year conversions of a date pattern.
DateFieldOrder OrderOfPattern(std::string_view pattern) {
  int day = -1;
  int month = -1;
  int year = -1;
  int position = 0;
  auto note = [&](int* field) {
    // Only a field's first appearance counts, so a repeated conversion does not move it.
    if (*field < 0) *field = position++;
  };
  for (size_t i = 0; i + 1 < pattern.size(); ++i) {
    if (pattern[i] != '%') continue;
    size_t k = i + 1;
    // Flags and modifiers stand between the percent sign and the letter, as in "%-d" or "%Ey", and
    // have no say in the order.
    while (k < pattern.size() && (pattern[k] == 'E' || pattern[k] == 'O' || pattern[k] == '-' ||
                                  pattern[k] == '_' || pattern[k] == '0')) {
      ++k;
    }
    if (k >= pattern.size()) break;
    switch (pattern[k]) {
      case 'd':
      case 'e':
        note(&day);
        break;
      case 'm':
      case 'b':
      case 'B':
      case 'h':
        note(&month);
        break;
      case 'y':
      case 'Y':
      case 'C':
        note(&year);
        break;
      case 'D':
        note(&month);
        note(&day);
        note(&year);
        break;
      case 'F':
        note(&year);
        note(&month);
        note(&day);
        break;
      default:
        break;
    }
    // Jumps to the conversion letter. This also steps over the second sign of "%%", so the d in
    // "%%d" is not taken for a day.
    i = k;
  }
  // "%d.%m.%Y" gives day 0 and month 1, so the day comes first. A pattern lacking the day or the
  // month falls through to month first, unless it starts with the year.
  if (year == 0) return DateFieldOrder::YearMonthDay;
  if (day >= 0 && month >= 0 && day < month) return DateFieldOrder::DayMonthYear;
  return DateFieldOrder::MonthDayYear;
}

// "%y" becomes "%Y" and "%D" "%m/%d/%Y".
std::string WidenYearOfPattern(std::string_view pattern) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size()) {
      char conversion = pattern[i + 1];
      if (conversion == 'y') {
        out += "%Y";
        ++i;
        continue;
      }
      if (conversion == 'D') {
        out += "%m/%d/%Y";
        ++i;
        continue;
      }
      // Other conversions are copied as a pair, so that "%%y" is not mistaken for a year after a
      // literal percent sign.
      out.push_back('%');
      out.push_back(conversion);
      ++i;
      continue;
    }
    out.push_back(pattern[i]);
  }
  return out;
}

}  // namespace

DateTextFormat MakeDateTextFormat(const os::LocaleTimeData& data) {
  DateTextFormat format;
  format.order = OrderOfPattern(data.datePattern);
  // A year written with all its digits can be read back without guessing its century.
  format.datePattern = LocaleTextToMacRoman(WidenYearOfPattern(data.datePattern));
  format.timePattern = LocaleTextToMacRoman(data.timePattern);
  if (format.datePattern.empty()) format.datePattern = "%m/%d/%Y";
  if (format.timePattern.empty()) format.timePattern = "%H:%M:%S";
  format.am = LocaleTextToMacRoman(data.am);
  format.pm = LocaleTextToMacRoman(data.pm);
  for (size_t i = 0; i < 12; ++i) {
    format.months[i] = LocaleTextToMacRoman(data.months[i]);
    format.abbreviatedMonths[i] = LocaleTextToMacRoman(data.abbreviatedMonths[i]);
  }
  for (size_t i = 0; i < 7; ++i) {
    format.weekdays[i] = LocaleTextToMacRoman(data.weekdays[i]);
    format.abbreviatedWeekdays[i] = LocaleTextToMacRoman(data.abbreviatedWeekdays[i]);
  }
  return format;
}

const DateTextFormat& UserDateTextFormat() {
  // Built at the first call and kept, so a later change of the locale has no effect on the running
  // program.
  static const DateTextFormat format = [] {
    os::LocaleTimeData data;
    if (os::ReadLocaleTimeData("", &data)) return MakeDateTextFormat(data);
    return CDateTextFormat();
  }();
  return format;
}

// Walks the tokens once, collecting plain numbers, a month name and at most one time, and then
// works out the date. The output is written only on success, so a caller's earlier value survives
// a failed reading.
bool ReadLocaleDateText(std::string_view text, const DateTextFormat& format, int32_t currentYear,
                        ReadDateResult* out) {
  std::vector<Token> tokens;
  if (!Tokenize(text, format, &tokens)) return false;

  std::vector<DateNumber> numbers;
  int32_t month = 0;
  TimeOfDay time;
  size_t i = 0;
  auto kindAt = [&](size_t k) {
    // Past the end there is no kind, and an empty optional equals none of them, so the lookahead
    // below needs no bounds checks.
    return k < tokens.size() ? std::optional<TokenKind>(tokens[k].kind) : std::nullopt;
  };
  // The index of the next token that is not a blank or separator.
  auto nextWord = [&](size_t k) {
    while (k < tokens.size() && tokens[k].kind == TokenKind::Separator) ++k;
    return k;
  };
  auto halfDayAt = [&](size_t k) {
    auto kind = kindAt(k);
    return kind == TokenKind::Am || kind == TokenKind::Pm;
  };
  while (i < tokens.size()) {
    const Token& token = tokens[i];
    switch (token.kind) {
      case TokenKind::Separator:
      // A weekday may stand anywhere and is not compared with the date.
      case TokenKind::Weekday:
        ++i;
        break;
      case TokenKind::Month:
        if (month != 0) return false;
        month = token.value;
        ++i;
        break;
      case TokenKind::Am:
      case TokenKind::Pm:
      case TokenKind::TimeSeparator:
        return false;  // not after a time
      case TokenKind::Number: {
        // A number opens a time when a colon follows at once, or when AM or PM follows after
        // blanks or separators, as in "5 PM". Otherwise it belongs to the date.
        bool clock = kindAt(i + 1) == TokenKind::TimeSeparator;
        size_t after = nextWord(i + 1);
        if (!clock && !halfDayAt(after)) {
          numbers.push_back({token.value, token.offset, token.length});
          ++i;
          break;
        }
        if (time.written) return false;
        time.written = true;
        time.hour = token.value;
        // In "10:30 PM" this step leads to the colon. The minutes must stand right after it, and
        // adding 2 goes past them; the seconds work the same way.
        i += 1;
        if (clock) {
          if (kindAt(i + 1) != TokenKind::Number) return false;
          time.minute = tokens[i + 1].value;
          i += 2;
          if (kindAt(i) == TokenKind::TimeSeparator) {
            if (kindAt(i + 1) != TokenKind::Number) return false;
            time.second = tokens[i + 1].value;
            i += 2;
          }
          after = nextWord(i);
        }
        if (halfDayAt(after)) {
          if (!ApplyHalfDay(tokens[after].kind, &time.hour)) return false;
          // Takes the AM or PM along with the separators before it, since left in place it would
          // fail the reading as a stray one.
          i = after + 1;
        }
        break;
      }
    }
  }
  // Numbers carry no sign, so the upper bounds are enough. The hour has already been through AM
  // and PM here.
  if (time.hour > 23 || time.minute > 59 || time.second > 59) return false;

  ReadDateResult result;
  result.hasTime = time.written;
  result.fields.hour = time.hour;
  result.fields.minute = time.minute;
  result.fields.second = time.second;
  // A time alone is accepted and gets the fixed date 30 December 1899; hasDate is set only in the
  // other branch, which lets a caller tell the two apart.
  if (numbers.empty() && month == 0) {
    if (!time.written) return false;
    result.fields.year = 1899;
    result.fields.month = 12;
    result.fields.day = 30;
  } else {
    std::optional<DateChoice> date = ChooseDate(numbers, month, format, currentYear);
    if (!date) return false;
    result.hasDate = true;
    result.fields.year = date->year;
    result.fields.month = date->month;
    result.fields.day = date->day;
    // The place of the year is passed on only when the text had one, not when the current year was
    // filled in.
    if (date->yearNumber != nullptr) {
      result.yearOffset = date->yearNumber->offset;
      result.yearDigits = date->yearNumber->digits;
    }
  }
  *out = result;
  return true;
}

namespace {

// The flag overrides the conversion's own padding: day 5 with width 2 is "05", with '-' it is "5"
// and with '_' it is " 5". A minus sign goes in front of the padding and does not count toward the
// width.
void AppendNumber(std::string& out, int32_t value, int width, char pad, char flag) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (flag == '-') width = 0;
  if (flag == '_') pad = ' ';
  if (flag == '0') pad = '0';
  if (value < 0) out.push_back('-');
  for (int i = static_cast<int>(digits.size()); i < width; ++i) out.push_back(pad);
  out += digits;
}

const std::string& NameAt(const std::array<std::string, 12>& names, int32_t month) {
  // The empty name has to be static because a reference to it is returned. A month outside 1 to 12
  // thus writes nothing.
  static const std::string kNone;
  if (month < 1 || month > 12) return kNone;
  return names[static_cast<size_t>(month - 1)];
}

const std::string& NameAt(const std::array<std::string, 7>& names, int32_t weekday) {
  static const std::string kNone;
  if (weekday < 1 || weekday > 7) return kNone;
  return names[static_cast<size_t>(weekday - 1)];
}

std::string LowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(FoldCase(static_cast<uint8_t>(c)));
  return text;
}

// Appends the fields to the output as the pattern directs, in the style of strftime. What is not a
// conversion is copied, including a percent sign that ends the pattern.
void WritePattern(std::string& out, std::string_view pattern, const CalendarFields& f,
                  const DateTextFormat& format, int depth) {
  // Hour 0 becomes 12, 12 stays and 13 becomes 1.
  int32_t hour12 = f.hour % 12 == 0 ? 12 : f.hour % 12;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c != '%' || i + 1 >= pattern.size()) {
      out.push_back(c);
      continue;
    }
    // Kept so that an unknown conversion can be copied whole, with its flag.
    size_t start = i;
    char flag = 0;
    char conversion = pattern[++i];
    if ((conversion == '-' || conversion == '_' || conversion == '0') && i + 1 < pattern.size()) {
      flag = conversion;
      conversion = pattern[++i];
    }
    // The modifier is dropped and the plain form written, so "%Od" gives the same digits as "%d".
    if ((conversion == 'E' || conversion == 'O') && i + 1 < pattern.size()) {
      conversion = pattern[++i];
    }
    // Patterns made of patterns; the depth guards against nothing but our own table.
    auto nested = [&](std::string_view inner) {
      if (depth < 2) WritePattern(out, inner, f, format, depth + 1);
    };
    switch (conversion) {
      case 'a':
        out += NameAt(format.abbreviatedWeekdays, f.weekday);
        break;
      case 'A':
        out += NameAt(format.weekdays, f.weekday);
        break;
      case 'b':
      case 'h':
        out += NameAt(format.abbreviatedMonths, f.month);
        break;
      case 'B':
        out += NameAt(format.months, f.month);
        break;
      case 'd':
        AppendNumber(out, f.day, 2, '0', flag);
        break;
      case 'e':
        AppendNumber(out, f.day, 2, ' ', flag);
        break;
      case 'm':
        AppendNumber(out, f.month, 2, '0', flag);
        break;
      case 'y':
        AppendNumber(out, f.year % 100, 2, '0', flag);
        break;
      case 'Y':
        AppendNumber(out, f.year, 0, '0', flag);
        break;
      case 'H':
        AppendNumber(out, f.hour, 2, '0', flag);
        break;
      case 'I':
        AppendNumber(out, hour12, 2, '0', flag);
        break;
      case 'k':
        AppendNumber(out, f.hour, 2, ' ', flag);
        break;
      case 'l':
        AppendNumber(out, hour12, 2, ' ', flag);
        break;
      case 'M':
        AppendNumber(out, f.minute, 2, '0', flag);
        break;
      case 'S':
        AppendNumber(out, f.second, 2, '0', flag);
        break;
      case 'p':
        out += f.hour < 12 ? format.am : format.pm;
        break;
      case 'P':
        out += LowerCase(f.hour < 12 ? format.am : format.pm);
        break;
      case 'r':
        nested("%I:%M:%S %p");
        break;
      case 'R':
        nested("%H:%M");
        break;
      case 'T':
        nested("%H:%M:%S");
        break;
      case 'D':
        nested("%m/%d/%y");
        break;
      case 'F':
        nested("%Y-%m-%d");
        break;
      case 'n':
        out.push_back('\n');
        break;
      case 't':
        out.push_back('\t');
        break;
      case '%':
        out.push_back('%');
        break;
      default:
        // Leaves the unknown conversion visible in the result instead of losing it.
        out.append(pattern.substr(start, i - start + 1));
        break;
    }
  }
}

}  // namespace

// Writes the date, the time or both with one space between them. The weekday is taken from the
// fields and not worked out from the date, so a pattern with a weekday name needs it filled in as
// 1 to 7.
std::string WriteLocaleDateText(const CalendarFields& fields, DateTextParts parts,
                                const DateTextFormat& format) {
  std::string out;
  if (parts != DateTextParts::Time) WritePattern(out, format.datePattern, fields, format, 0);
  if (parts == DateTextParts::DateAndTime) out.push_back(' ');
  if (parts != DateTextParts::Date) WritePattern(out, format.timePattern, fields, format, 0);
  return out;
}

}  // namespace korvel
