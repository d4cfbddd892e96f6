#pragma once
// A private folder for a test's sends: the temporary folder, the settings' folder and, first on
// PATH, an "xdg-open" that records the arguments it was started with. The environment is put
// back afterwards.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "addin/testing/environment.h"

namespace tolvex::test_host {

// The arguments of one start of the recording opener.
using Launch = std::vector<std::string>;

// Makes the folder with its parts and sets the environment to them, undone when it goes.
class PrivateSession {
 public:
  PrivateSession();
  ~PrivateSession();
  PrivateSession(const PrivateSession&) = delete;
  PrivateSession& operator=(const PrivateSession&) = delete;

  const std::filesystem::path& Folder() const { return folder_; }
  std::filesystem::path TemporaryFolder() const { return folder_ / "tmp"; }
  std::filesystem::path SettingsFile() const { return folder_ / "config" / "tolvex" / "settings"; }
  std::filesystem::path Work() const { return folder_ / "work"; }
  // PATH without the recording opener: nothing can be opened.
  void RemoveOpener();
  // The launches recorded so far; WaitForLaunches waits until there are that many.
  std::vector<Launch> Launches() const;
  std::vector<Launch> WaitForLaunches(size_t count) const;

 private:
  std::filesystem::path folder_;
  EnvironmentScope environment_;
};

std::vector<uint8_t> GoldenStream(const std::string& name);
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
// The names of the folder's entries, sorted.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder);

}  // namespace tolvex::test_host
