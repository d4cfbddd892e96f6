#include "os/system.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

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

bool LocalCalendarTime(int64_t seconds, std::tm* out) {
  std::time_t time = static_cast<std::time_t>(seconds);
  return localtime_r(&time, out) != nullptr;
}

}  // namespace korvel::os
