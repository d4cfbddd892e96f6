#include "addin/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "addin/send_state.h"
#include "addin/system_files.h"

namespace tolvex {

namespace {

constexpr char kSettingsFolder[] = "/tolvex";
constexpr char kSettingsFile[] = "/settings";
constexpr size_t kLongestSettingsFile = 64 * 1024;
constexpr size_t kLongestDword = 10;  // 4294967295

std::string ConfigurationFolder() {
  const char* configuration = std::getenv("XDG_CONFIG_HOME");
  if (configuration != nullptr && configuration[0] == '/') return configuration;
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.config";
  return {};
}

// Makes the folder and those above it that are missing, for the user alone.
bool MakeFolders(const std::string& folder) {
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat status {};
  return stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::string SettingsFilePath() {
  const std::string folder = ConfigurationFolder();
  if (folder.empty()) return {};
  return folder + kSettingsFolder + kSettingsFile;
}

bool ParseFirstRowSetting(std::string_view text, bool* names) {
  const std::string_view key = std::string_view(kFirstRowSetting);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != '=') {
      continue;
    }
    const std::string_view digits = line.substr(key.size() + 1);
    if (digits.empty() || digits.size() > kLongestDword) return false;
    uint64_t value = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (value > 0xFFFFFFFFu) return false;
    *names = value != 0;
    return true;
  }
  return false;
}

void LoadFirstRowPreference() {
  const std::string path = SettingsFilePath();
  if (path.empty()) return;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return;
  std::vector<char> text(kLongestSettingsFile);
  const size_t n = std::fread(text.data(), 1, text.size(), file);
  std::fclose(file);
  bool names = FirstRowHoldsNames();
  if (ParseFirstRowSetting(std::string_view(text.data(), n), &names)) {
    SetFirstRowHoldsNames(names);
  }
}

void SaveFirstRowPreference() {
  const std::string path = SettingsFilePath();
  if (path.empty()) return;
  const std::string folder(PathFolder(path));
  if (!MakeFolders(folder)) return;
  FileDescriptor file;
  std::string written;
  if (CreateUniqueFile(folder, ".settings", ".part", 0600, &file, &written) != kNoFailure) return;
  const std::string line =
      std::string(kFirstRowSetting) + "=" + (FirstRowHoldsNames() ? "1" : "0") + "\n";
  const bool whole =
      ::write(file.Get(), line.data(), line.size()) == static_cast<ssize_t>(line.size()) &&
      fsync(file.Get()) == 0;
  if (!file.Close() || !whole || rename(written.c_str(), path.c_str()) != 0) {
    unlink(written.c_str());
  }
}

}  // namespace tolvex
