#pragma once
// The fixture of tests that send, open and store: a private folder holding the temporary
// folder, the settings' folder and, first on PATH, an "xdg-open" that records the arguments it
// was started with. The environment is put back afterwards.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "addin/testing/environment.h"
#include "addin/testing/host_fixture.h"

namespace tolvex::test_host {

// The arguments of one start of the recording opener.
using Launch = std::vector<std::string>;

// Makes the folder with its parts and sets the environment to them; Restore undoes it.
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

// While it lives, files grow to at most the limit: a write past it fails with EFBIG rather
// than ending the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) : handler_(std::signal(SIGXFSZ, SIG_IGN)) {
    EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &saved_), 0);
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  void (*handler_)(int);
  rlimit saved_{};
};

class SessionTest : public HostTest {
 protected:
  PrivateSession session;
};

std::vector<uint8_t> GoldenStream(const std::string& name);
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
// The names of the folder's entries, sorted.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder);

}  // namespace tolvex::test_host
