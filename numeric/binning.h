#pragma once
// Classes of values: by equal width (histograms) and by cut points.

#include <cstdint>

namespace korvel {

// Class of each case: an excluded case gets 0; otherwise (x - origin) * scale + 0.000001
// truncated toward zero, pinned into [0, nbins - 1] however far outside it lies.
void BinIndexesByWidth(const double* x, const uint8_t* mask, int32_t* out, const double* origin,
                       const double* scale, int32_t nbins, int32_t n);

using CutMode = int16_t;
// The largest index i with cuts[i] <= value; -1 below the first cut.
inline constexpr CutMode kCutsAtOrBelow = 0;
// The smallest index i with value <= cuts[i]; ncuts above every cut.
inline constexpr CutMode kCutsAtOrAbove = 1;

// A missing value gets -1 in both modes. Non-decreasing cuts are searched by bisection,
// others scanned (from the last cut down in mode 0, from the first up in mode 1). Any other
// mode, or no cut point, writes nothing.
void BinIndexesByCuts(const double* cuts, int32_t ncuts, const double* values, int32_t nvalues,
                      int32_t* out, CutMode mode);

}  // namespace korvel
