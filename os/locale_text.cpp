/*
 * Reads the date and time texts of a named locale through a temporary locale object and converts
 * them to UTF-8 with iconv. ReadLocaleTimeData first asks that locale for its character set, then
 * passes each item through LocaleTextToUtf8 into a local struct, which replaces the caller's at
 * the end. Two small holders release the locale and the converter on every return path.
 */
#include "os/locale_text.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>

namespace korvel::os {

namespace {

struct LocaleHandle {
  locale_t locale = static_cast<locale_t>(0);
  ~LocaleHandle() {
    if (locale != static_cast<locale_t>(0)) freelocale(locale);
  }
};

struct Converter {
  // iconv_open reports failure as -1, not as null, so that value marks a holder with nothing to
  // close.
  iconv_t descriptor = reinterpret_cast<iconv_t>(-1);
  bool ok() const { return descriptor != reinterpret_cast<iconv_t>(-1); }
  ~Converter() {
    if (ok()) iconv_close(descriptor);
  }
};

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

std::string AsciiOnly(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) >= 0x80) c = '?';
  }
  return out;
}

}  // namespace

std::string LocaleTextToUtf8(std::string_view text, const char* codeset) {
  const std::string_view set = codeset != nullptr ? codeset : "";
  // ASCII text needs no converter, so it comes through unchanged even when the set is null or
  // unknown to iconv.
  if (set == "UTF-8" || IsAscii(text)) return std::string(text);
  Converter converter;
  converter.descriptor = iconv_open("UTF-8", std::string(set).c_str());
  if (!converter.ok()) return AsciiOnly(text);
  std::string in(text);
  std::string out;
  char* from = in.data();
  size_t left = in.size();
  // A character of any set takes at most four bytes of UTF-8.
  char buffer[64];
  while (left > 0) {
    char* to = buffer;
    size_t room = sizeof buffer;
    size_t done = iconv(converter.descriptor, &from, &left, &to, &room);
    out.append(buffer, static_cast<size_t>(to - buffer));
    // E2BIG only means that the buffer is full: from and left have already moved on, and the next
    // round continues with an empty buffer. Other failures replace one byte with '?' and step over
    // it, so the loop keeps advancing to the end.
    if (done == static_cast<size_t>(-1) && errno != E2BIG) {
      // A byte that is no character of the set, or a sequence cut short.
      out.push_back('?');
      ++from;
      --left;
    }
  }
  return out;
}

bool ReadLocaleTimeData(const char* name, LocaleTimeData* out) {
  LocaleHandle handle;
  // CODESET belongs to LC_CTYPE. Without that bit in the mask it would come from the C locale and
  // give the wrong character set for the LC_TIME texts.
  handle.locale = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, name, static_cast<locale_t>(0));
  if (handle.locale == static_cast<locale_t>(0)) return false;
  const char* codeset = nl_langinfo_l(CODESET, handle.locale);
  auto item = [&](nl_item what) {
    const char* text = nl_langinfo_l(what, handle.locale);
    return LocaleTextToUtf8(text != nullptr ? text : "", codeset);
  };
  LocaleTimeData data;
  data.datePattern = item(D_FMT);
  data.timePattern = item(T_FMT);
  data.am = item(AM_STR);
  data.pm = item(PM_STR);
  constexpr std::array<nl_item, 12> kMonths = {MON_1, MON_2, MON_3, MON_4,  MON_5,  MON_6,
                                               MON_7, MON_8, MON_9, MON_10, MON_11, MON_12};
  constexpr std::array<nl_item, 12> kShortMonths = {ABMON_1, ABMON_2,  ABMON_3,  ABMON_4,
                                                    ABMON_5, ABMON_6,  ABMON_7,  ABMON_8,
                                                    ABMON_9, ABMON_10, ABMON_11, ABMON_12};
  constexpr std::array<nl_item, 7> kDays = {DAY_1, DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7};
  constexpr std::array<nl_item, 7> kShortDays = {ABDAY_1, ABDAY_2, ABDAY_3, ABDAY_4,
                                                 ABDAY_5, ABDAY_6, ABDAY_7};
  for (size_t i = 0; i < 12; ++i) {
    data.months[i] = item(kMonths[i]);
    data.abbreviatedMonths[i] = item(kShortMonths[i]);
  }
  for (size_t i = 0; i < 7; ++i) {
    data.weekdays[i] = item(kDays[i]);
    data.abbreviatedWeekdays[i] = item(kShortDays[i]);
  }
  *out = std::move(data);
  return true;
}

}  // namespace korvel::os
