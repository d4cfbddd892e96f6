#pragma once
// Random and patterned data and the transforms as a user works them on a new document: the
// palettes put away; Manip > Generate Random Numbers..., three normal variables of 50 cases
// with a seed typed in; Manip > Generate Patterned Data..., a sequence typed in; Norm1
// selected and Manip > Transform > Log(y); Norm3 as Y and Norm1 as X and Data > Substitute Y
// for X, which moves LNr1 onto Norm3; Norm2 selected and "l" typed into its folder's window;
// Manip > Transform > New Derived Variable, its name taken as offered.
// The headless run gives the pictures the GTK twin must show after each step; the selections
// are made in code, the same in both.

#include <cstddef>
#include <cstdint>
#include <span>

#include "os/surface.h"

namespace korvel {

inline constexpr int32_t kTransformProgramWidth = 640;
inline constexpr int32_t kTransformProgramHeight = 400;
inline constexpr size_t kTransformProgramStepCount = 7;

inline constexpr uint16_t kPalettesCommand = 289;
inline constexpr uint16_t kRandomNumbersCommand = 198;
inline constexpr uint16_t kPatternedDataCommand = 199;
inline constexpr uint16_t kLogCommand = 1923;
inline constexpr uint16_t kSubstituteCommand = 137;
inline constexpr uint16_t kNewDerivedVariableCommand = 1921;

// What the random step types: the variables, the cases, then Normal's mu and sigma, and the
// seed.
inline constexpr const char* kRandomVariables = "3";
inline constexpr const char* kRandomCases = "50";
inline constexpr const char* kRandomMu = "10";
inline constexpr const char* kRandomSigma = "2";
inline constexpr const char* kRandomSeed = "4242";
// What the patterned step types: from, to, step, each, whole.
inline constexpr const char* kPatternFrom = "10";
inline constexpr const char* kPatternTo = "1";
inline constexpr const char* kPatternStep = "3";
inline constexpr const char* kPatternEach = "2";
inline constexpr const char* kPatternWhole = "2";

// A step: the icons it selects (every icon deselected first), then the menu item it chooses
// or the key it types. Its dialog, when the item opens one, is answered with the texts above.
struct TransformProgramStep {
  const char* name;
  const char* description;
  void (*select)();   // nullptr: the selection as it is
  uint16_t command;   // 0: none
  char32_t typed;     // 0: none
};
std::span<const TransformProgramStep> TransformProgramSteps();

// The client area after the first `steps` steps of a run on a new document.
os::Surface RunTransformProgramScenario(size_t steps);

}  // namespace korvel
