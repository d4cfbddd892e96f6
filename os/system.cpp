#include "os/system.h"

#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "os/text_encoding.h"

namespace korvel::os {

namespace {

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder.push_back('/');
  return folder;
}

}  // namespace

std::string ProgramFolder() {
  std::vector<char> buffer(4096);
  ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0) return "./";
  std::string path(buffer.data(), static_cast<size_t>(length));
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "./";
  return path.substr(0, slash + 1);
}

std::string TemporaryFolder() {
  for (const char* name : {"TEMP", "TMP", "TMPDIR"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return WithSlash(value);
  }
  return "/tmp/";
}

uint32_t ProcessId() { return static_cast<uint32_t>(getpid()); }

std::optional<LocaleSeparators> SeparatorsOfLocale(const char* localeName) {
  locale_t locale = newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, localeName, locale_t{});
  if (locale == locale_t{}) return std::nullopt;
  bool utf8 = std::string_view(nl_langinfo_l(CODESET, locale)) == "UTF-8";
  // Outside UTF-8 only ASCII is understood; anything else stands as '?'.
  auto toMacRoman = [utf8](const char* text) {
    if (utf8) {
      std::vector<uint8_t> macRoman = Utf8ToMacRoman(text);
      return std::string(macRoman.begin(), macRoman.end());
    }
    std::string out(text);
    for (char& c : out) {
      if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    }
    return out;
  };
  LocaleSeparators separators{toMacRoman(nl_langinfo_l(RADIXCHAR, locale)),
                              toMacRoman(nl_langinfo_l(THOUSEP, locale))};
  freelocale(locale);
  return separators;
}

}  // namespace korvel::os
