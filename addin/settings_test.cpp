#include "addin/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "addin/send_state.h"
#include "addin/testing/send_capture.h"
#include "addin/testing/session_fixture.h"

namespace tolvex::test_host {
namespace {

namespace fs = std::filesystem;

// Like a registry value of the right type: a whole unsigned 32-bit decimal number.
TEST(FirstRowSetting, OnlyAWholeNumberCounts) {
  struct Case {
    const char* text;
    bool read;
    bool names;
  };
  const Case cases[] = {
      {"FirstRowIsHeader=1\n", true, true},
      {"FirstRowIsHeader=0\n", true, false},
      {"FirstRowIsHeader=0", true, false},
      {"FirstRowIsHeader=42\n", true, true},
      {"FirstRowIsHeader=4294967295\n", true, true},
      {"other=3\nFirstRowIsHeader=0\n", true, false},
      {"FirstRowIsHeader=yes\n", false, false},
      {"FirstRowIsHeader=\n", false, false},
      {"FirstRowIsHeader= 1\n", false, false},
      {"FirstRowIsHeader=1\r\n", false, false},
      {"FirstRowIsHeader=-1\n", false, false},
      {"FirstRowIsHeader=0x1\n", false, false},
      {"FirstRowIsHeader=4294967296\n", false, false},
      {"FirstRowIsHeader=00000000001\n", false, false},
      {"firstrowisheader=0\n", false, false},
      {"FirstRowIsHeaderX=0\n", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    bool names = !c.names;
    EXPECT_EQ(ParseFirstRowSetting(c.text, &names), c.read) << c.text;
    if (c.read) {
      EXPECT_EQ(names, c.names) << c.text;
    }
  }
}

class Settings : public SessionTest {};

TEST_F(Settings, ASavedPreferenceIsLoadedAgain) {
  SetFirstRowHoldsNames(false);
  SaveFirstRowPreference();
  EXPECT_EQ(ReadFileBytes(session.SettingsFile().string()),
            std::vector<uint8_t>({'F', 'i', 'r', 's', 't', 'R', 'o', 'w', 'I', 's', 'H', 'e', 'a',
                                  'd', 'e', 'r', '=', '0', '\n'}));
  // Written under another name and renamed: nothing else is left in the folder.
  EXPECT_EQ(FolderEntries(session.SettingsFile().parent_path()),
            (std::vector<std::string>{"settings"}));
  SetFirstRowHoldsNames(true);
  LoadFirstRowPreference();
  EXPECT_FALSE(FirstRowHoldsNames());
  SetFirstRowHoldsNames(true);
  SaveFirstRowPreference();
  SetFirstRowHoldsNames(false);
  LoadFirstRowPreference();
  EXPECT_TRUE(FirstRowHoldsNames());
}

TEST_F(Settings, AValueOfAnotherKindLeavesThePreference) {
  fs::create_directories(session.SettingsFile().parent_path());
  std::ofstream(session.SettingsFile()) << "FirstRowIsHeader=no\n";
  SetFirstRowHoldsNames(false);
  LoadFirstRowPreference();
  EXPECT_FALSE(FirstRowHoldsNames());
  SetFirstRowHoldsNames(true);
  LoadFirstRowPreference();
  EXPECT_TRUE(FirstRowHoldsNames());
}

TEST_F(Settings, TheFolderComesFromTheHomeWhenTheVariableIsNoAbsolutePath) {
  const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
  setenv("XDG_CONFIG_HOME", "relative/config", 1);
  setenv("HOME", session.Work().c_str(), 1);
  EXPECT_EQ(SettingsFilePath(), (session.Work() / ".config" / "tolvex" / "settings").string());
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(SettingsFilePath(), (session.Work() / ".config" / "tolvex" / "settings").string());
  SaveFirstRowPreference();
  EXPECT_TRUE(fs::exists(session.Work() / ".config" / "tolvex" / "settings"));
  unsetenv("HOME");
  EXPECT_EQ(SettingsFilePath(), "");
  SaveFirstRowPreference();  // nowhere to save: nothing happens
  if (!home.empty()) setenv("HOME", home.c_str(), 1);
}

}  // namespace
}  // namespace tolvex::test_host
