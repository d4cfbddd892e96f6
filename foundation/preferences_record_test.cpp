/*
 * Checks the record code against fixture files: filling must reproduce stored bytes, applying must
 * take the options and drop the constants, and the default pass must spare the Return key action.
 * The cases share the process-wide options, so a case sees what an earlier one in the same process
 * left behind.
 */
#include "foundation/preferences_record.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/preferences_store.h"

namespace korvel {
namespace {

// Reads a whole fixture as raw bytes, below KORVEL_SOURCE_DIR or, when that is unset, the current
// directory. A file that cannot be opened fails the expectation and yields an empty vector.
std::vector<uint8_t> Fixture(const std::string& name) {
  const char* root = std::getenv("KORVEL_SOURCE_DIR");
  std::string path = std::string(root != nullptr ? root : ".") + "/testdata/preferences/" + name;
  std::ifstream in(path, std::ios::binary);
  // An ASSERT macro would not compile here, since it returns without a value.
  EXPECT_TRUE(in.good()) << path;
  // Stream buffer iterators pass whitespace bytes through, which formatted extraction would skip.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The record of slot 0 of a fixture: after the 8-byte header, the slot number and length.
PreferencesRecord RecordOf(const std::vector<uint8_t>& file) {
  // Zeroed so that a short file gives a defined record.
  PreferencesRecord record{};
  EXPECT_GE(file.size(), 16u + record.size());
  // The expectation does not stop the function, so the size is tested again before copying; 16 +
  // 280 makes 296 bytes the least that will do.
  if (file.size() >= 16u + record.size())
    std::memcpy(record.data(), file.data() + 16, record.size());
  return record;
}

// The fixtures are made with Python's struct (testdata/preferences/make_kvpref_fixtures.py).
TEST(PreferencesRecord, DefaultsFillTheRecordOfTheDefaultsFixture) {
  PreferencesRecord record{};
  FillPreferencesRecord(&record);
  EXPECT_EQ(record, RecordOf(Fixture("defaults.kvpref")));
}

// The expected options differ from their table defaults, so a field that was never applied shows
// up.
TEST(PreferencesRecord, ApplyingTakesTheOptionsAndIgnoresTheConstants) {
  // settings.kvpref fills its constant and reserved bytes with 0xAA.
  ApplyPreferencesRecord(RecordOf(Fixture("settings.kvpref")));
  const PreferenceOptions& o = GetPreferenceOptions();
  EXPECT_EQ(o.brushExtentVertical, 7);
  EXPECT_EQ(o.brushExtentHorizontal, 9);
  EXPECT_EQ(o.selectedTool, 2);
  EXPECT_EQ(o.selectedSelectionMode, 3);
  // Too large for 16 bits, so it passes only if all four bytes are read.
  EXPECT_EQ(o.rotationSensitivity, 117342);
  EXPECT_EQ(o.returnKeyAction, 1);
  EXPECT_EQ(o.firstPlotFlag, 0);
  EXPECT_EQ(o.secondPlotFlag, 0);
  EXPECT_EQ(o.rotatingPlotCentre, 1);
  EXPECT_EQ(o.rotatingPlotScale, 2);
  for (uint8_t sortOrRank : {o.sortAppendMissing, o.sortAscending, o.sortNumeric, o.rankAscending,
                             o.rankNumeric, o.rankAverageTies}) {
    EXPECT_EQ(sortOrRank, 0);
  }
  for (uint8_t regression :
       {o.regressionPredicted, o.regressionResiduals, o.regressionLeverage,
        o.regressionInternallyStudentized, o.regressionExternallyStudentized, o.regressionDffits,
        o.regressionCooksDistance, o.regressionHadiInfluence}) {
    EXPECT_EQ(regression, 1);
  }
  // Apart from the loop above because its default is 1, where the other regression flags default
  // to 0.
  EXPECT_EQ(o.regressionConstant, 0);
  EXPECT_EQ(o.keptOptions126, (std::array<uint8_t, 9>{1, 0, 1, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(o.principalComponentsBasis, 3);
  EXPECT_EQ(o.principalComponentsSaveSummary, 0);
  EXPECT_EQ(o.principalComponentsSaveEigenvalues, 0);
  EXPECT_EQ(o.boxPlotMedianIntervals, 0);
  EXPECT_EQ(o.testType, 2);
  EXPECT_EQ(o.testDefault162, 1);
  EXPECT_EQ(o.testDefault194, 5);
  EXPECT_EQ(o.clusterLinkage, 1);
  EXPECT_EQ(o.keptOption274, 0);

  // Written again, the constants and reserved bytes are as always.
  PreferencesRecord written{};
  FillPreferencesRecord(&written);
  PreferencesRecord defaults = RecordOf(Fixture("defaults.kvpref"));
  // Mixes constant bytes with bytes in no table (12, 151, 200 and 279), which must be 0 again.
  for (size_t offset : {12u, 20u, 21u, 24u, 26u, 142u, 151u, 200u, 236u, 268u, 276u, 279u}) {
    EXPECT_EQ(written[offset], defaults[offset]) << offset;
  }
  // Puts the defaults back first; otherwise the comparison below could pass without the second
  // apply doing anything.
  ResetPreferences();
  ApplyPreferencesRecord(written);
  PreferencesRecord again{};
  FillPreferencesRecord(&again);
  EXPECT_EQ(again, written);
  EXPECT_EQ(GetPreferenceOptions().rotationSensitivity, 117342);
}

TEST(PreferencesRecord, DefaultsLeaveTheReturnKeyActionAndClearTheTestReals) {
  // Stays valid across ResetPreferences, which assigns to the same object in place.
  PreferenceOptions& o = MutablePreferenceOptions();
  o.returnKeyAction = 1;
  o.selectedTool = 9;
  o.testRealDefaults = {0.5, 2.0};
  EXPECT_TRUE(DefaultPreferencesRecordOptions());
  // The default pass keeps the 1; only the full reset further down returns it to 0.
  EXPECT_EQ(o.returnKeyAction, 1);
  EXPECT_EQ(o.selectedTool, 4);
  EXPECT_EQ(o.testRealDefaults, (std::array<double, 2>{0.0, 0.0}));
  ResetPreferences();
  EXPECT_EQ(GetPreferenceOptions().returnKeyAction, 0);
  EXPECT_EQ(GetPreferenceOptions().rotationSensitivity, 32000);
}

}  // namespace
}  // namespace korvel
