#pragma once
// A fresh folder for one test's files, removed with everything in it when the test ends.

#include <cstdint>
#include <string>
#include <vector>

namespace korvel {

class ScratchFolderForTest {
 public:
  ScratchFolderForTest();
  ~ScratchFolderForTest();
  ScratchFolderForTest(const ScratchFolderForTest&) = delete;
  ScratchFolderForTest& operator=(const ScratchFolderForTest&) = delete;

  // The folder, ending with '/'.
  const std::string& Path() const { return path_; }
  // The path of name inside the folder; folders on the way are made.
  std::string Make(const std::string& name, const std::vector<uint8_t>& bytes) const;
  std::string Make(const std::string& name, const std::string& text) const;
  std::string PathOf(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

std::vector<uint8_t> ReadWholeFileForTest(const std::string& path);

// Sets or unsets an environment variable for the life of the guard, then puts it back.
class EnvironmentVariableForTest {
 public:
  EnvironmentVariableForTest(std::string name, const char* value);
  ~EnvironmentVariableForTest();
  EnvironmentVariableForTest(const EnvironmentVariableForTest&) = delete;
  EnvironmentVariableForTest& operator=(const EnvironmentVariableForTest&) = delete;

 private:
  std::string name_;
  bool hadValue_ = false;
  std::string oldValue_;
};

// A program folder that holds the help index, made the headless backend's program folder
// for the life of the guard: what opens the help then reaches the shell.
class ProgramFolderWithHelpForTest {
 public:
  ProgramFolderWithHelpForTest();
  ~ProgramFolderWithHelpForTest();
  ProgramFolderWithHelpForTest(const ProgramFolderWithHelpForTest&) = delete;
  ProgramFolderWithHelpForTest& operator=(const ProgramFolderWithHelpForTest&) = delete;

 private:
  ScratchFolderForTest folder_;
};

}  // namespace korvel

namespace korvel {

// The path of a file of the source tree, given from its root.
std::string SourceTreePath(const std::string& relative);

}  // namespace korvel
