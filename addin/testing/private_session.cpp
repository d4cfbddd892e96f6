/*
 * Gives a test its own folder tree and points the environment at it, with a shell script standing
 * in for xdg-open. Each start of the script leaves one record in the launches folder, which
 * Launches reads back and WaitForLaunches polls. The destructor removes the tree, and the
 * environment member then restores the variables.
 */
#include "addin/testing/private_session.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "addin/testing/send_capture.h"

namespace tolvex::test_host {

namespace {

// Writes the argument count on a line, then each argument followed by a NUL, so that spaces and
// line breaks in arguments survive. The record gets its final name by a rename once complete, so a
// reader never takes a half-written one; the shell's process number keeps starts apart.
constexpr char kRecorder[] =
    "#!/bin/sh\n"
    "record=\"$TOLVEX_TEST_RECORD/launch.$$\"\n"
    "{ printf '%s\\n' \"$#\"; for argument in \"$@\"; do printf '%s\\0' \"$argument\"; done; } "
    "> \"$record.part\"\n"
    "/bin/mv \"$record.part\" \"$record\"\n";

constexpr auto kLaunchWait = std::chrono::seconds(30);

// std::rand is not seeded here and may repeat from one process to the next, so it is the clock
// reading that keeps their folders apart.
std::filesystem::path MakeFolder() {
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("tolvex_session_" + std::to_string(stamp) + "_" + std::to_string(std::rand()));
  std::filesystem::create_directories(folder);
  return folder;
}

// "2\na\0b\0" gives "2", "a", "b": the first entry is the count, not an argument. A record without
// a line break gives an empty launch.
Launch ReadLaunch(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Launch launch;
  const size_t line = bytes.find('\n');
  if (line == std::string::npos) return launch;
  // The count as the shell saw it, then each argument ended by a NUL.
  launch.push_back(bytes.substr(0, line));
  size_t start = line + 1;
  while (start < bytes.size()) {
    const size_t end = bytes.find('\0', start);
    // Bytes after the last NUL are no complete argument and are dropped.
    if (end == std::string::npos) break;
    launch.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return launch;
}

}  // namespace

PrivateSession::PrivateSession() : folder_(MakeFolder()) {
  for (const char* part : {"tmp", "config", "bin", "launches", "work"}) {
    std::filesystem::create_directories(folder_ / part);
  }
  const std::filesystem::path opener = folder_ / "bin" / "xdg-open";
  {
    // The inner block closes the stream, so the whole script is on disk before it is made
    // executable.
    std::ofstream out(opener, std::ios::binary);
    out << kRecorder;
  }
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  environment_.Set("TMPDIR", (folder_ / "tmp").string());
  environment_.Set("XDG_CONFIG_HOME", (folder_ / "config").string());
  environment_.Set("TOLVEX_TEST_RECORD", (folder_ / "launches").string());
  // The recording opener comes before the system folders, so it is found ahead of an installed
  // one.
  environment_.Set("PATH", (folder_ / "bin").string() + ":/usr/bin:/bin");
}

PrivateSession::~PrivateSession() {
  std::error_code ignored;
  // A test may have taken rights away from the folder; without them its entries could not be
  // removed. Errors are ignored because a destructor must not throw.
  std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(folder_, ignored);
}

// This saves PATH a second time; restoring backwards still ends at the value from before the
// session.
void PrivateSession::RemoveOpener() { environment_.Set("PATH", (folder_ / "work").string()); }

std::vector<Launch> PrivateSession::Launches() const {
  std::vector<Launch> launches;
  // The order is that of the names, not of the starts: "launch.1000" sorts before "launch.999".
  for (const std::string& name : FolderEntries(folder_ / "launches")) {
    if (name.ends_with(".part")) continue;
    launches.push_back(ReadLaunch(folder_ / "launches" / name));
  }
  return launches;
}

// Returns as soon as enough records are there, and after 30 seconds with whatever it has, so the
// caller must still check the size.
std::vector<Launch> PrivateSession::WaitForLaunches(size_t count) const {
  const auto until = std::chrono::steady_clock::now() + kLaunchWait;
  std::vector<Launch> launches = Launches();
  while (launches.size() < count && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    launches = Launches();
  }
  return launches;
}

// Looks below KORVEL_SOURCE_DIR, or below the current folder when that is not set.
std::vector<uint8_t> GoldenStream(const std::string& name) {
  const char* source = std::getenv("KORVEL_SOURCE_DIR");
  return ReadFileBytes(std::string(source != nullptr ? source : ".") + "/testdata/interchange/" +
                       name);
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // A folder that cannot be opened gives an empty list instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    names.push_back(entry.path().filename().string());
  }
  // The file system returns entries in no fixed order; sorting makes the results comparable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tolvex::test_host
