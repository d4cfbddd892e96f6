#include "lang/included_order_statistics.h"

#include <algorithm>

#include "foundation/handles.h"
#include "numeric/integer_kernels.h"
#include "numeric/special_values.h"
#include "store/block_content.h"
#include "store/block_views.h"
#include "store/order_selection.h"

namespace korvel {

namespace {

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
