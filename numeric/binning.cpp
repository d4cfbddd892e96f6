/*
 * Assigns class numbers to values, either by scaling and truncating or by searching cut points.
 * For cut points, one ordering check on the whole array picks the search used for each finite
 * value: bisection when the cuts never decrease, a linear scan otherwise. The ordered helpers
 * settle values at or below the first cut themselves, because the bisection relies on starting
 * strictly above it.
 */
#include "numeric/binning.h"

#include "foundation/clamps.h"
#include "numeric/special_values.h"

namespace korvel {

namespace {

// Equal neighbours count as ordered, which is why the bisection has to deal with runs of equal
// cuts.
bool CutsAreOrdered(const double* cuts, int32_t ncuts) {
  for (int32_t k = 1; k < ncuts; ++k) {
    if (cuts[k] < cuts[k - 1]) return false;
  }
  return true;
}

int32_t LastOfEqualRun(const double* cuts, int32_t ncuts, int32_t k) {
  while (k + 1 < ncuts && cuts[k + 1] == cuts[k]) ++k;
  return k;
}

int32_t FirstOfEqualRun(const double* cuts, int32_t k) {
  while (k > 0 && cuts[k - 1] == cuts[k]) --k;
  return k;
}

// Bisection keeps cuts[lo] < value and cuts[hi] > value (hi starting past the last cut);
// it answers lo (mode 0) or hi (mode 1) when the two meet.
int32_t BisectCuts(const double* cuts, int32_t ncuts, double value, CutMode mode) {
  int32_t lo = 0;
  int32_t hi = ncuts;
  for (;;) {
    // The midpoint rounds down and so never equals hi, which means cuts[ncuts] is never read. With
    // cuts {1, 2, 2, 3} and value 2.5, lo and hi go from (0, 4) to (2, 4) to (2, 3), answering 2
    // in mode 0 and 3 in mode 1.
    int32_t mid = lo + (hi - lo) / 2;
    if (mid == lo) return mode == kCutsAtOrBelow ? lo : hi;
    if (value == cuts[mid]) {
      // Bisection may land anywhere in a run of equal cuts, so the answer moves to the run's end
      // or start. For value 2 in {1, 2, 2, 3} it hits index 2, giving 2 in mode 0 and 1 in mode 1.
      return mode == kCutsAtOrBelow ? LastOfEqualRun(cuts, ncuts, mid) : FirstOfEqualRun(cuts, mid);
    }
    if (cuts[mid] < value) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
}

int32_t OrderedCutAtOrBelow(const double* cuts, int32_t ncuts, double value) {
  if (value < cuts[0]) return -1;
  if (value == cuts[0]) return LastOfEqualRun(cuts, ncuts, 0);
  return BisectCuts(cuts, ncuts, value, kCutsAtOrBelow);
}

int32_t OrderedCutAtOrAbove(const double* cuts, int32_t ncuts, double value) {
  // Equality belongs here too: index 0 is already the start of any run equal to the first cut.
  if (value <= cuts[0]) return 0;
  return BisectCuts(cuts, ncuts, value, kCutsAtOrAbove);
}

int32_t ScannedCutAtOrBelow(const double* cuts, int32_t ncuts, double value) {
  for (int32_t k = ncuts - 1; k >= 0; --k) {
    if (cuts[k] <= value) return k;
  }
  return -1;
}

int32_t ScannedCutAtOrAbove(const double* cuts, int32_t ncuts, double value) {
  for (int32_t k = 0; k < ncuts; ++k) {
    if (cuts[k] >= value) return k;
  }
  return ncuts;
}

}  // namespace

void BinIndexesByWidth(const double* x, const uint8_t* mask, int32_t* out, const double* origin,
                       const double* scale, int32_t nbins, int32_t n) {
  double o = *origin;
  double s = *scale;
  for (int32_t i = 0; i < n; ++i) {
    if (mask[i] != 0) {
      out[i] = 0;
      continue;
    }
    // The result is limited to the int32 range before the class limits are applied, so a huge
    // product cannot overflow the conversion.
    int32_t v = SaturatingToInt32((x[i] - o) * s + 0.000001);
    if (v < 0) {
      v = 0;
    } else if (v >= nbins) {
      v = nbins - 1;
    }
    out[i] = v;
  }
}

void BinIndexesByCuts(const double* cuts, int32_t ncuts, const double* values, int32_t nvalues,
                      int32_t* out, CutMode mode) {
  // The helpers read cuts[0] without checking, so an empty cut array has to stop here.
  if (ncuts < 1 || (mode != kCutsAtOrBelow && mode != kCutsAtOrAbove)) return;
  bool ordered = CutsAreOrdered(cuts, ncuts);
  for (int32_t i = 0; i < nvalues; ++i) {
    double v = values[i];
    // Infinities are caught along with missing values, so +infinity gets -1 rather than ncuts in
    // mode 1.
    if (IsNonFinite(v)) {
      out[i] = -1;
    } else if (mode == kCutsAtOrBelow) {
      out[i] = ordered ? OrderedCutAtOrBelow(cuts, ncuts, v) : ScannedCutAtOrBelow(cuts, ncuts, v);
    } else {
      out[i] = ordered ? OrderedCutAtOrAbove(cuts, ncuts, v) : ScannedCutAtOrAbove(cuts, ncuts, v);
    }
  }
}

}  // namespace korvel
