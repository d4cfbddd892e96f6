#include "os/system.h"

#include <pwd.h>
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

std::string PreferencesFolderFromEnvironment() {
  const char* folder = std::getenv("KORVEL_PREFERENCES_FOLDER");
  if (folder == nullptr || folder[0] == '\0') return {};
  return WithSlash(folder);
}

bool IsWritableFolder(const std::string& folder) {
  return !folder.empty() && access(folder.c_str(), W_OK | X_OK) == 0;
}

std::string UserConfigFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return WithSlash(config);
  const char* home = std::getenv("HOME");
  std::string homeFolder = home != nullptr ? home : "";
  if (homeFolder.empty()) {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr) {
      homeFolder = found->pw_dir;
    }
  }
  if (homeFolder.empty()) return {};
  return WithSlash(homeFolder) + ".config/";
}

bool LocalCalendarTime(int64_t seconds, std::tm* out) {
  std::time_t time = static_cast<std::time_t>(seconds);
  return localtime_r(&time, out) != nullptr;
}

}  // namespace korvel::os
