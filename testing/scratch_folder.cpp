/*
 * Gives tests a temporary folder, whole-file reading, and guards that change an environment
 * variable or the headless program folder and undo the change on destruction. The guards act on
 * state of the whole process, so nested ones must end in reverse order.
 */
#include "testing/scratch_folder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "os/headless/headless.h"
#include "os/system.h"

namespace korvel {

ScratchFolderForTest::ScratchFolderForTest() {
  std::string pattern = (std::filesystem::temp_directory_path() / "korvel-test-XXXXXX").string();
  // mkdtemp creates the folder and writes its name over the X characters, which is why it needs
  // the string's own buffer.
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  path_ = pattern + "/";
}

ScratchFolderForTest::~ScratchFolderForTest() {
  std::error_code ignored;
  // Tests may leave read-only files and folders behind.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    // The rights are added before the iterator steps on into a folder, so its contents can be
    // listed and removed.
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchFolderForTest::Make(const std::string& name,
                                       const std::vector<uint8_t>& bytes) const {
  std::string path = path_ + name;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::string ScratchFolderForTest::Make(const std::string& name, const std::string& text) const {
  return Make(name, std::vector<uint8_t>(text.begin(), text.end()));
}

// A file that can't be opened gives an empty vector, just as an empty file does.
std::vector<uint8_t> ReadWholeFileForTest(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

EnvironmentVariableForTest::EnvironmentVariableForTest(std::string name, const char* value)
    : name_(std::move(name)) {
  // The old value is copied before setenv or unsetenv, which may invalidate getenv's pointer.
  // hadValue_ tells an empty value from an unset variable.
  if (const char* old = std::getenv(name_.c_str())) {
    hadValue_ = true;
    oldValue_ = old;
  }
  if (value != nullptr) {
    setenv(name_.c_str(), value, 1);
  } else {
    unsetenv(name_.c_str());
  }
}

EnvironmentVariableForTest::~EnvironmentVariableForTest() {
  if (hadValue_) {
    setenv(name_.c_str(), oldValue_.c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

}  // namespace korvel

namespace korvel {

std::string SourceTreePath(const std::string& relative) {
  const char* root = std::getenv("KORVEL_SOURCE_DIR");
  // Without a root the path stays relative to the working directory.
  return root != nullptr && root[0] != '\0' ? std::string(root) + "/" + relative : relative;
}

ProgramFolderWithHelpForTest::ProgramFolderWithHelpForTest() {
  folder_.Make("Help/index.htm", std::string("<html><body>Korvel</body></html>\n"));
  os::Headless().SetProgramFolder(folder_.Path());
}

// Runs before folder_ is destroyed, so the program folder no longer points there when it is
// deleted.
ProgramFolderWithHelpForTest::~ProgramFolderWithHelpForTest() {
  os::Headless().SetProgramFolder(os::ExecutableFolder());
}

}  // namespace korvel
