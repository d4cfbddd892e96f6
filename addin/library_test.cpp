// The add-in stands alone: it includes nothing outside addin/ but the standard library, and
// the shared library exports exactly its entry points and holds nothing of Korvel.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// What the library exports.
const std::set<std::string> kExports = {
    "KVSetHostLookup", "xlAutoOpen", "xlAutoClose", "xlAutoAdd",  "xlAutoRemove",
    "xlAutoRegister",  "xlAddInManagerInfo", "KVMSend", "KVBSend", "KVVSend",
    "KVDialog",        "KVHelp",     "KVAbout",     "KVExit"};

// The system's own files, directories, processes and libraries: the add-in's layers over them.
const std::set<std::string> kSystemHeaders = {"dlfcn.h",    "fcntl.h",      "sys/random.h",
                                              "sys/stat.h", "sys/wait.h",   "unistd.h"};
// What tests also use to limit and observe the add-in.
const std::set<std::string> kTestSystemHeaders = {"sys/resource.h"};

// The C++ library's headers have neither '.' nor '/'; the gtest headers are the one outside
// include a test may have.
bool AllowedSystemInclude(const std::string& header, bool test) {
  const bool standard = !header.empty() && header.find_first_not_of(
                                               "abcdefghijklmnopqrstuvwxyz_") == std::string::npos;
  return standard || kSystemHeaders.count(header) != 0 ||
         (test && (header == "gtest/gtest.h" || header == "gmock/gmock.h" ||
                   kTestSystemHeaders.count(header) != 0));
}

// The delimiter ('<' or '"') and the header of an include line; false for any other line.
bool ParseInclude(const std::string& line, char* delimiter, std::string* header) {
  size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line[at] != '#') return false;
  at = line.find_first_not_of(" \t", at + 1);
  if (at == std::string::npos || line.compare(at, 7, "include") != 0) return false;
  at = line.find_first_not_of(" \t", at + 7);
  if (at == std::string::npos || (line[at] != '<' && line[at] != '"')) return false;
  *delimiter = line[at];
  const size_t end = line.find(*delimiter == '<' ? '>' : '"', at + 1);
  if (end == std::string::npos) return false;
  *header = line.substr(at + 1, end - at - 1);
  return true;
}

std::string Output(const std::string& command) {
  std::string output;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  std::array<char, 4096> buffer{};
  size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
  EXPECT_EQ(pclose(pipe), 0) << command;
  return output;
}

TEST(AddInLibrary, IncludesNothingFromOutsideItsFolder) {
  const std::filesystem::path folder = TOLVEX_SOURCE_FOLDER;
  int files = 0;
  for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string extension = item.path().extension().string();
    if (extension != ".h" && extension != ".cpp") continue;
    ++files;
    const std::string name = item.path().filename().string();
    const bool test = name.ends_with("_test.cpp") || name == "test_main.cpp" ||
                      name.ends_with("_fixture.h");
    std::ifstream in(item.path());
    std::string line;
    while (std::getline(in, line)) {
      char delimiter = 0;
      std::string header;
      if (!ParseInclude(line, &delimiter, &header)) continue;
      if (delimiter == '"') {
        EXPECT_TRUE(header.starts_with("addin/")) << item.path() << ": " << header;
      } else {
        EXPECT_TRUE(AllowedSystemInclude(header, test)) << item.path() << ": " << header;
      }
    }
  }
  EXPECT_GT(files, 20);
}

TEST(AddInLibrary, ExportsExactlyItsEntryPoints) {
  const std::string symbols =
      Output(std::string("nm -D --defined-only --format=posix '") + TOLVEX_LIBRARY_FILE + "'");
  std::set<std::string> exported;
  size_t start = 0;
  while (start < symbols.size()) {
    size_t end = symbols.find('\n', start);
    if (end == std::string::npos) end = symbols.size();
    const std::string line = symbols.substr(start, end - start);
    if (!line.empty()) exported.insert(line.substr(0, line.find(' ')));
    start = end + 1;
  }
  EXPECT_EQ(exported, kExports);
}

TEST(AddInLibrary, HoldsNothingOfKorvel) {
  const std::string symbols = Output(std::string("nm -C '") + TOLVEX_LIBRARY_FILE + "'");
  EXPECT_NE(symbols.find("tolvex::"), std::string::npos);
  EXPECT_EQ(symbols.find("korvel::"), std::string::npos);
}

}  // namespace
