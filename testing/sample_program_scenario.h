#pragma once
// Sample as a user works it on a datafile: the relation "data" reopens in its folder window
// with its variable "x"; a click on x and Manip > Sample, whose dialog is answered by typing
// into "Start at Case:" (which switches it to the systematic sample, from case 1 every
// second case), then 3 into the number of samples and OK: the folder of the new relation
// opens with three samples and their indices; a double click on the third sample shows its
// cases.
// The headless run gives the pictures the GTK twin must show after each step, and where the
// hand clicked.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "foundation/pixel_geometry.h"
#include "os/surface.h"

namespace korvel {

inline constexpr int32_t kSampleProgramWidth = 600;
inline constexpr int32_t kSampleProgramHeight = 400;
inline constexpr size_t kSampleProgramStepCount = 3;
// What the hand types into "Start at Case:" (the switch to the systematic sample puts its
// own start, 1, in its place) and into the number of samples.
inline constexpr const char* kSampleStartTyped = "5";
inline constexpr const char* kSampleCountTyped = "3";

bool WriteSampleDatafile(const std::string& path);

struct SampleProgramStep {
  const char* name;
  const char* description;
};
std::span<const SampleProgramStep> SampleProgramSteps();

// Where the steps clicked, in main-window coordinates; {0, 0} when nothing was there.
struct SampleProgramPoints {
  PixelPoint x;
  PixelPoint thirdSample;
};
os::Surface RunSampleProgramScenario(const std::string& datafile, size_t steps,
                                     SampleProgramPoints* points = nullptr);

}  // namespace korvel
