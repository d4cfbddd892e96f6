#pragma once
// Sort and Rank as a user works them on a datafile: the relation "data" reopens in its folder
// window with its variables "height" and "weight"; a click on height, a Control-click on
// weight, Manip > Sort on Y, Carry X's (the sorted relation's folder opens with "Unsort
// Indices"), a double click on its height (the sorted cases), Manip > Rank, the Sorting and
// Ranking Options dialogs, each answered with one choice and OK, and a descending sort of the
// ranks, opened by a double click.
// The headless run gives the pictures the GTK twin must show after each step.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "foundation/pixel_geometry.h"
#include "os/surface.h"

namespace korvel {

inline constexpr int32_t kSortRankProgramWidth = 600;
inline constexpr int32_t kSortRankProgramHeight = 400;
inline constexpr size_t kSortRankProgramStepCount = 10;
inline constexpr uint16_t kSortCommand = 196;
inline constexpr uint16_t kRankCommand = 197;
inline constexpr uint16_t kSortingOptionsCommand = 1953;
inline constexpr uint16_t kRankingOptionsCommand = 1954;
// What the options steps choose: "Desc&ending" in the first, "&Rank ties in original order"
// in the second.
inline constexpr int16_t kSortDescendingButton = 7;
inline constexpr int16_t kRankTiesInOrderButton = 9;

bool WriteSortRankDatafile(const std::string& path);

struct SortRankProgramStep {
  const char* name;
  const char* description;
};
std::span<const SortRankProgramStep> SortRankProgramSteps();

// Where the steps pressed, in main-window coordinates; {0, 0} when nothing was there.
struct SortRankProgramPoints {
  PixelPoint height;
  PixelPoint weight;
  PixelPoint sortedHeight;
  PixelPoint sortedRank;
};
os::Surface RunSortRankProgramScenario(const std::string& datafile, size_t steps,
                                       SortRankProgramPoints* points = nullptr);

}  // namespace korvel
