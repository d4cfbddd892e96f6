/*
 * Computes medians and quantiles by selection in a private copy, so the caller's data keeps its
 * order. Values with a mask go through IncludedValues and then one selection call per result. A
 * CaseChoice goes through ChosenValues and FormulasOfChosen, which gathers the sorted positions
 * its formulas need and puts them in place together. On both paths a non-finite value that was
 * taken makes the results missing before any selection starts, since selection needs values that
 * can be ordered. A missing result still returns true; false means a refused argument or a failed
 * step.
 */
#include "lang/included_order_statistics.h"

#include <algorithm>
#include <array>
#include <bit>

#include "foundation/handles.h"
#include "numeric/integer_kernels.h"
#include "numeric/special_values.h"
#include "store/block_content.h"
#include "store/block_views.h"
#include "store/order_selection.h"
#include "store/order_statistic_positions.h"

namespace korvel {

namespace {

// The included values of a locked vector copied into memory of their own, in case order.
class IncludedValues {
 public:
  // Each early return leaves ok_ false and the span empty, so callers test ok() before they use
  // the values.
  IncludedValues(BlockId values, BlockId mask, int32_t n) {
    LockedBlock valueLock(values, LockedBlock::Access::Read);
    LockedBlock maskLock(mask, LockedBlock::Access::Read);
    if (!valueLock.ok() || !maskLock.ok()) return;
    const std::span<const double> x = ElementsOf<const double>(valueLock.bytes());
    const std::span<const uint8_t> excluded = maskLock.bytes();
    // The blocks may hold more than n elements, and the surplus is ignored; a larger n would index
    // past the locked bytes.
    if (n < 0 || static_cast<size_t>(n) > x.size() || static_cast<size_t>(n) > excluded.size()) {
      RefuseBadArgument();
      return;
    }
    // Counts the zero mask bytes, which is exactly how many values the loop below writes: mask 0 1
    // 0 0 1 with n = 5 gives 5 - 2 = 3.
    const int32_t m = n - CountNonZeroBytes(excluded.data(), n);
    // One element at least: an empty allocation need not give a block.
    if (!AllocPointer(std::max(m, int32_t{1}) * static_cast<int32_t>(sizeof(double)), &storage_)) {
      return;
    }
    double* copy = reinterpret_cast<double*>(storage_.get());
    size_t j = 0;
    bool finite = true;
    for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
      if (excluded[i] != 0) continue;
      copy[j++] = x[i];
      // Reached for included values only, so a NaN in an excluded case does not make the result
      // missing.
      finite = finite && !IsNonFinite(x[i]);
    }
    values_ = std::span(copy, j);
    finite_ = finite;
    ok_ = true;
  }

  bool ok() const { return ok_; }
  // Whether the values can be ordered: none is non-finite.
  bool finite() const { return finite_; }
  // Writable even through a const object: a selection may reorder the copy, so case order holds
  // only until the first one.
  std::span<double> values() const { return values_; }

 private:
  PlainBlock storage_;
  std::span<double> values_;
  bool finite_ = false;
  bool ok_ = false;
};

// The bits of -0.0. Since -0.0 == 0.0 is true, the two zeros can be told apart only by their bits.
constexpr uint64_t kNegativeZeroBits = uint64_t{1} << 63;

// The chosen values copied in case order in one pass, with what decides whether selecting
// in the copy itself gives the sorted order's values.
class ChosenValues {
 public:
  // Room is made for all n values because the number taken is known only when the single pass
  // ends.
  explicit ChosenValues(const CaseChoice& cases) {
    const size_t n = cases.values.size();
    if (!AllocPointer(static_cast<int32_t>(std::max<size_t>(n, 1) * sizeof(double)), &storage_)) {
      return;
    }
    double* copy = reinterpret_cast<double*>(storage_.get());
    const double* x = cases.values.data();
    size_t j = 0;
    uint32_t nonFinite = 0;
    uint32_t negativeZero = 0;
    uint32_t positiveZero = 0;
    for (size_t i = 0; i < n; ++i) {
      const double value = x[i];
      const auto bits = std::bit_cast<uint64_t>(value);
      const auto missing = static_cast<uint32_t>(IsNonFinite(value));
      // With flags the flag alone decides, even for a NaN; without them a value is taken when it
      // is finite.
      const uint32_t taken =
          cases.flags != nullptr ? static_cast<uint32_t>(cases.flags[i] != 0) : missing ^ 1u;
      // The store is unconditional and j moves on only for a taken value, so the next store
      // overwrites a rejected one. Without flags, 4, NaN, 7 writes 4 at 0, NaN at 1, then 7 at 1,
      // and j ends at 2. As j never passes i, the store stays within the copy.
      copy[j] = value;
      j += taken;
      nonFinite |= taken & missing;
      negativeZero |= taken & static_cast<uint32_t>(bits == kNegativeZeroBits);
      positiveZero |= taken & static_cast<uint32_t>(bits == 0);
    }
    values_ = std::span(copy, j);
    finite_ = nonFinite == 0;
    // One kind of zero alone is harmless, as equal keys are then the same bits; with both, the
    // sign of a result could depend on which zero lands at a position.
    bothZeros_ = negativeZero != 0 && positiveZero != 0;
    ok_ = true;
  }

  bool ok() const { return ok_; }
  bool finite() const { return finite_; }
  // Which zero a position holds then follows from the sort's order of equal keys.
  bool bothZeros() const { return bothZeros_; }
  std::span<double> values() const { return values_; }

 private:
  PlainBlock storage_;
  std::span<double> values_;
  bool finite_ = false;
  bool bothZeros_ = false;
  bool ok_ = false;
};

// A median, or the quantile p.
struct OrderFormula {
  bool median = true;
  double p = 0.5;

  template <typename At>
  double Of(int32_t m, At at) const {
    // The callable maps a sorted position to its value, which lets one formula serve both to
    // collect positions and to compute the result.
    return median ? MedianOrderStatistic(0, m, at) : QuantileOrderStatistic(0, m, p, at);
  }
};

// Puts the values of the positions in place, as sorting would: in ascending order, each is
// selected among the values above the one before it.
void SelectInPlace(std::span<double> v, std::span<int32_t> positions) {
  // Ascending order lets each step leave the earlier ones alone: what lies from lo on is no
  // smaller than what is already placed. For 5 1 4 2 3 and positions 3 and 2, nth_element puts 3
  // at index 2 with 4 and 5 above it, then the minimum of those, 4, goes to index 3.
  std::sort(positions.begin(), positions.end());
  // Two formulas may ask for the same position; a repeat would put at below lo, outside the range
  // given to nth_element.
  const auto last = std::unique(positions.begin(), positions.end());
  auto lo = v.begin();
  for (auto p = positions.begin(); p != last; ++p) {
    const auto at = v.begin() + *p;
    // The position directly after the last one placed needs just the minimum of the rest.
    if (at == lo) {
      std::iter_swap(lo, std::min_element(lo, v.end()));
    } else {
      std::nth_element(lo, at, v.end());
    }
    lo = at + 1;
  }
}

// The formulas over the chosen values; each reads at most two sorted positions.
bool FormulasOfChosen(const CaseChoice& cases, std::span<const OrderFormula> formulas,
                      std::span<double> out) {
  constexpr size_t kMostFormulas = 2;
  if (formulas.size() > kMostFormulas || out.size() < formulas.size()) {
    return RefuseBadArgument();
  }
  const ChosenValues chosen(cases);
  if (!chosen.ok()) return false;
  const std::span<double> v = chosen.values();
  for (size_t i = 0; i < formulas.size(); ++i) {
    if (!chosen.finite()) {
      out[i] = MissingValue;
    } else if (chosen.bothZeros()) {
      // Selecting in the copy could place either zero, so each formula goes through the general
      // selection here.
      const OrderFormula& f = formulas[i];
      if (!(f.median ? MedianBySelection(v, &out[i]) : QuantileBySelection(v, f.p, &out[i]))) {
        return false;
      }
    }
  }
  if (!chosen.finite() || chosen.bothZeros()) return true;
  const auto m = static_cast<int32_t>(v.size());
  std::array<int32_t, 2 * kMostFormulas> positions{};
  size_t count = 0;
  // A trial run that notes the positions and discards the result. It relies on a formula asking
  // for the same positions whatever values it is given.
  for (const OrderFormula& formula : formulas) {
    formula.Of(m, [&](int32_t position) {
      positions[count++] = position;
      return 0.0;
    });
  }
  // Only the first count entries were filled; the remaining zeros are not requests.
  SelectInPlace(v, std::span(positions).first(count));
  for (size_t i = 0; i < formulas.size(); ++i) {
    out[i] = formulas[i].Of(m, [&](int32_t position) { return v[static_cast<size_t>(position)]; });
  }
  return true;
}

}  // namespace

bool MedianOfChosen(const CaseChoice& cases, double* out) {
  const OrderFormula median;
  return FormulasOfChosen(cases, std::span(&median, 1), std::span(out, 1));
}

bool QuantilesOfChosen(const CaseChoice& cases, std::span<const double> p, std::span<double> out) {
  std::array<OrderFormula, 2> formulas{};
  // Checked before the loop, which would otherwise write past the two formulas.
  if (p.size() > formulas.size()) return RefuseBadArgument();
  for (size_t i = 0; i < p.size(); ++i) formulas[i] = {false, p[i]};
  return FormulasOfChosen(cases, std::span(formulas).first(p.size()), out);
}

bool IncludedMedian(BlockId values, BlockId mask, int32_t n, double* out) {
  const IncludedValues included(values, mask, n);
  if (!included.ok()) return false;
  if (!included.finite()) {
    *out = MissingValue;
    return true;
  }
  return MedianBySelection(included.values(), out);
}

bool IncludedQuantiles(BlockId values, BlockId mask, int32_t n, std::span<const double> p,
                       std::span<double> out) {
  if (out.size() < p.size()) return RefuseBadArgument();
  const IncludedValues included(values, mask, n);
  if (!included.ok()) return false;
  // The selections share one copy: an earlier one may change its order but not its values, so
  // later quantiles are unaffected.
  for (size_t i = 0; i < p.size(); ++i) {
    if (!included.finite()) {
      out[i] = MissingValue;
    } else if (!QuantileBySelection(included.values(), p[i], &out[i])) {
      return false;
    }
  }
  return true;
}

bool NewBlockOfIncludedValues(BlockId values, BlockId mask, int32_t n, int32_t m, BlockId* out) {
  const IncludedValues included(values, mask, n);
  if (!included.ok()) return false;
  // The new block is sized by m but filled with all included values, so a smaller m would overrun
  // it and a larger one leave a tail unwritten.
  if (included.values().size() != static_cast<size_t>(m)) return RefuseBadArgument();
  // Owned locally until the copy is complete; out is not set on any failure.
  OwnedBlock block;
  if (!NewBlockOfDoubles(m, block.out())) return false;
  LockedBlock locked(block.id(), LockedBlock::Access::Write);
  if (!locked.ok()) return false;
  std::copy(included.values().begin(), included.values().end(),
            ElementsOf<double>(locked.bytes()).begin());
  *out = block.Release();
  return true;
}

}  // namespace korvel
