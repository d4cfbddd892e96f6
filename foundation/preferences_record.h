#pragma once
// The PreferencesRecord: the 280-byte record of analysis and display options that slot 0
// of the preferences file carries, and the option globals it is filled from and applied to.
// The options belong to the plots, palettes and analyses that read them; they live here
// until those modules are built.

#include <array>
#include <cstdint>
#include <span>

namespace korvel {

inline constexpr int32_t kPreferencesRecordSize = 280;
inline constexpr int32_t kPreferencesRecordSignature = 4018;

using PreferencesRecord = std::array<uint8_t, kPreferencesRecordSize>;

struct PreferenceOptions {
  int16_t brushExtentVertical = 0;
  int16_t brushExtentHorizontal = 0;
  int16_t selectedTool = 0;           // of the tools palette
  int16_t selectedSelectionMode = 0;  // of the selection-modes palette
  int32_t rotationSensitivity = 0;    // of the rotating plot
  int16_t returnKeyAction = 0;        // case editing: 0 insert a row, 1 replace the next
  uint8_t firstPlotFlag = 0;          // copied into each new plot's window state block
  uint8_t secondPlotFlag = 0;
  int16_t rotatingPlotCentre = 0;  // 0 mean, 1 midrange, 2 origin
  int16_t rotatingPlotScale = 0;   // 0 standard deviation, 1 range, 2 none
  uint8_t sortAppendMissing = 0;
  uint8_t sortAscending = 0;
  uint8_t sortNumeric = 0;
  uint8_t rankAscending = 0;
  uint8_t rankNumeric = 0;
  uint8_t rankAverageTies = 0;
  uint8_t regressionPredicted = 0;
  uint8_t regressionResiduals = 0;
  uint8_t regressionConstant = 0;
  uint8_t regressionLeverage = 0;
  uint8_t regressionInternallyStudentized = 0;
  uint8_t regressionExternallyStudentized = 0;
  uint8_t regressionDffits = 0;
  uint8_t regressionCooksDistance = 0;
  std::array<uint8_t, 9> keptOptions126{};  // record bytes 126-134, read by nothing else
  int16_t principalComponentsBasis = 0;     // 0 correlations, 3 covariances
  uint8_t principalComponentsSaveSummary = 0;
  uint8_t principalComponentsSaveBasis = 0;
  uint8_t principalComponentsSaveVectors = 0;
  uint8_t principalComponentsSaveEigenvalues = 0;
  uint8_t boxPlotMedianIntervals = 0;
  int16_t testType = 0;        // of new test windows
  uint8_t testDefault162 = 0;  // a default of new test windows
  int16_t testDefault194 = 0;  // a default of new test windows
  int16_t clusterLinkage = 0;  // 0 single, 1 complete
  uint8_t regressionHadiInfluence = 0;
  uint8_t keptOption274 = 0;
  // Two real defaults of new test windows that the record's defaults reset; not stored.
  std::array<double, 2> testRealDefaults{};
};

const PreferenceOptions& GetPreferenceOptions();
PreferenceOptions& MutablePreferenceOptions();
// Start-up: every option at its default, the Return key action 0.
void ResetPreferenceOptions();

// Copies the signature, the options and the constant fields into a zeroed record.
void FillPreferencesRecord(PreferencesRecord* record);
// Copies the record's option fields into the options; the constants are ignored.
void ApplyPreferencesRecord(const PreferencesRecord& record);
bool DefaultPreferencesRecordOptions();

}  // namespace korvel
