// The main of every test executable: each test starts from a clean state.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "testing/test_support.h"

namespace {

class ResetBeforeEachTest : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo& /*info*/) override {
    korvel::ResetAllModulesForTest();
  }
};

}  // namespace

int main(int argc, char** argv) {
  // A death test's child runs in its parent's folder, which the parent removes.
  bool deathTestChild = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]).starts_with("--gtest_internal_run_death_test")) {
      deathTestChild = true;
    }
  }
  testing::InitGoogleTest(&argc, argv);
  // Start-up reads and shut-down writes the preferences file: never the build folder's.
  std::string preferences = deathTestChild ? std::string() : korvel::MakeTestPreferencesFolder();
  testing::UnitTest::GetInstance()->listeners().Append(new ResetBeforeEachTest);
  int result = RUN_ALL_TESTS();
  std::error_code ignored;
  if (!preferences.empty()) std::filesystem::remove_all(preferences, ignored);
  return result;
}
