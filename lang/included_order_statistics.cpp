#include "lang/included_order_statistics.h"

#include <algorithm>

#include "foundation/clamps.h"
#include "foundation/handles.h"
#include "numeric/integer_kernels.h"
#include "numeric/special_values.h"
#include "store/block_content.h"
#include "store/block_views.h"

namespace korvel {

namespace {

constexpr double kInterpolationTolerance = 1e-10;

// The included values of a locked vector copied into memory of their own, in case order.
class IncludedValues {
 public:
  IncludedValues(BlockId values, BlockId mask, int32_t n) {
    LockedBlock valueLock(values, LockedBlock::Access::Read);
    LockedBlock maskLock(mask, LockedBlock::Access::Read);
    if (!valueLock.ok() || !maskLock.ok()) return;
    const std::span<const double> x = ElementsOf<const double>(valueLock.bytes());
    const std::span<const uint8_t> excluded = maskLock.bytes();
    if (n < 0 || static_cast<size_t>(n) > x.size() || static_cast<size_t>(n) > excluded.size()) {
      RefuseBadArgument();
      return;
    }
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
      finite = finite && !IsNonFinite(x[i]);
    }
    values_ = std::span(copy, j);
    finite_ = finite;
    ok_ = true;
  }

  bool ok() const { return ok_; }
  // Whether the values can be ordered: none is non-finite.
  bool finite() const { return finite_; }
  std::span<double> values() const { return values_; }

  // The value at 0-based position k of the ascending order.
  double At(size_t k) const {
    std::nth_element(values_.begin(), values_.begin() + static_cast<ptrdiff_t>(k), values_.end());
    return values_[k];
  }
  // At(k) and At(k + 1), k + 1 inside.
  void Pair(size_t k, double* low, double* high) const {
    *low = At(k);
    *high = *std::min_element(values_.begin() + static_cast<ptrdiff_t>(k) + 1, values_.end());
  }

  double Median() const {
    const size_t m = values_.size();
    if (m < 1) return MissingValue;
    if (m % 2 != 0) return At((m - 1) / 2);
    const double upper = At(m / 2);
    const double lower =
        *std::max_element(values_.begin(), values_.begin() + static_cast<ptrdiff_t>(m / 2));
    return (upper + lower) * 0.5;
  }

  // The interpolation of the sorted positions' rule, at position m p - 0.5 from 0.
  double Quantile(double p) const {
    const auto m = static_cast<int32_t>(values_.size());
    if (m < 1) return MissingValue;
    const double x = m * p - 0.5;
    const int32_t k = SaturatingToInt32(x);
    if (k >= m - 1) return *std::max_element(values_.begin(), values_.end());
    if (k < 0) return *std::min_element(values_.begin(), values_.end());
    const double f = x - k;
    double low = 0.0;
    double high = 0.0;
    if (f < kInterpolationTolerance) return At(static_cast<size_t>(k));
    Pair(static_cast<size_t>(k), &low, &high);
    if (1 - f < kInterpolationTolerance) return high;
    return low * (1 - f) + high * f;
  }

 private:
  PlainBlock storage_;
  std::span<double> values_;
  bool finite_ = false;
  bool ok_ = false;
};

}  // namespace

bool IncludedMedian(BlockId values, BlockId mask, int32_t n, double* out) {
  const IncludedValues included(values, mask, n);
  if (!included.ok()) return false;
  *out = included.finite() ? included.Median() : MissingValue;
  return true;
}

bool IncludedQuantiles(BlockId values, BlockId mask, int32_t n, std::span<const double> p,
                       std::span<double> out) {
  if (out.size() < p.size()) return RefuseBadArgument();
  const IncludedValues included(values, mask, n);
  if (!included.ok()) return false;
  for (size_t i = 0; i < p.size(); ++i) {
    out[i] = included.finite() ? included.Quantile(p[i]) : MissingValue;
  }
  return true;
}

bool NewBlockOfIncludedValues(BlockId values, BlockId mask, int32_t n, int32_t m, BlockId* out) {
  const IncludedValues included(values, mask, n);
  if (!included.ok()) return false;
  if (included.values().size() != static_cast<size_t>(m)) return RefuseBadArgument();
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
