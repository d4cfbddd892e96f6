#include "numeric/rank_distributions.h"

#include <array>
#include <cmath>
#include <limits>
#include <span>

#include "foundation/clamps.h"
#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "numeric/special_values.h"

namespace korvel {

namespace {

constexpr int64_t kMannWhitneyProductLimit = 1000;
constexpr int32_t kSignedRankLimit = 30;

// Frees the handle when the computation ends, whichever way.
class HandleGuard {
 public:
  HandleGuard() = default;
  HandleGuard(const HandleGuard&) = delete;
  HandleGuard& operator=(const HandleGuard&) = delete;
  ~HandleGuard() { FreeMemHandleIfAny(handle_); }
  MemHandle* Out() { return &handle_; }
  std::span<double> Doubles() const {
    const std::span<uint8_t> bytes = MemHandleBytes(handle_);
    return {reinterpret_cast<double*>(bytes.data()), bytes.size() / sizeof(double)};
  }

 private:
  MemHandle handle_ = kNoMemHandle;
};

// The frequencies of U = 0 .. m n into f; false when an error is pending.
bool GenerateMannWhitneyFrequencies(int64_t m, int64_t n, std::span<double> f,
                                    std::span<double> w) {
  const int64_t s = std::min(m, n);
  const int64_t large = std::max(m, n);
  const int64_t mn = m * n;
  for (int64_t j = 0; j <= mn; ++j) f[j] = j <= large ? 1.0 : 0.0;
  w[0] = 0.0;
  int64_t top = large;
  for (int64_t i = 1; i <= s - 1; ++i) {
    if (PollErrorPending()) return false;
    top += large;
    w[i] = 0.0;
    for (int64_t j = 0; j <= top / 2; ++j) {
      if (PollErrorPending()) return false;
      const double sum = f[j] + w[j];
      f[j] = sum;
      w[i + 1 + j] = sum - f[top - j];
      f[top - j] = sum;
    }
  }
  return true;
}

// The frequency table of samples m and n, held for the call.
class MannWhitneyTable {
 public:
  // Missing-value reasons leave ok() false: sizes outside the limits, a failed allocation,
  // a pending error.
  MannWhitneyTable(int64_t m, int64_t n) : mn_(m * n) {
    if (mn_ > kMannWhitneyProductLimit || std::min(m, n) <= 1) return;
    if (!AllocDoubleMemHandle(static_cast<int32_t>(mn_ + 1), frequencies_.Out()) ||
        !AllocDoubleMemHandle(static_cast<int32_t>((mn_ + 2) / 2 + std::min(m, n)),
                              work_.Out())) {
      return;
    }
    ok_ = GenerateMannWhitneyFrequencies(m, n, frequencies_.Doubles(), work_.Doubles());
  }
  bool ok() const { return ok_; }
  int64_t product() const { return mn_; }
  // The frequencies, or their running totals once Accumulate has run.
  std::span<double> f() const { return frequencies_.Doubles(); }
  void Accumulate() const {
    const std::span<double> f = frequencies_.Doubles();
    for (int64_t j = 1; j <= mn_; ++j) f[j] = f[j - 1] + f[j];
  }

 private:
  int64_t mn_;
  HandleGuard frequencies_;
  HandleGuard work_;
  bool ok_ = false;
};

bool MannWhitneyInLimits(int64_t m, int64_t n) {
  return m * n <= kMannWhitneyProductLimit && std::min(m, n) > 1;
}

double MannWhitneyProbability(int64_t m, int64_t n, double u) {
  if (!MannWhitneyInLimits(m, n) || std::isnan(u)) return MissingValue;
  const int64_t mn = m * n;
  const int64_t k = SaturatingToInt64(u);
  if (k < 0) return 0.0;
  if (k > mn) return 1.0;
  const MannWhitneyTable table(m, n);
  if (!table.ok()) return MissingValue;
  table.Accumulate();
  return table.f()[k] / table.f()[mn];
}

double MannWhitneyFrequencyShare(int64_t m, int64_t n, double u) {
  if (!MannWhitneyInLimits(m, n) || std::isnan(u)) return MissingValue;
  const int64_t k = SaturatingToInt64(u);
  if (k < 0 || k > m * n) return 0.0;
  const MannWhitneyTable table(m, n);
  if (!table.ok()) return MissingValue;
  const double frequency = table.f()[k];
  table.Accumulate();
  return frequency / table.f()[m * n];
}

double MannWhitneyPoint(int64_t m, int64_t n, double p) {
  if (!MannWhitneyInLimits(m, n) || !(p >= 0 && p <= 1)) return MissingValue;
  const int64_t mn = m * n;
  if (p == 1) return static_cast<double>(mn);
  if (p == 0) return 0.0;
  const MannWhitneyTable table(m, n);
  if (!table.ok()) return MissingValue;
  table.Accumulate();
  const std::span<const double> f = table.f();
  // The bound of the discrete quantiles, so that a p computed as P(U <= u) finds u.
  const double target = p * (1.0 - 64.0 * std::numeric_limits<double>::epsilon());
  for (int64_t k = 0; k <= mn; ++k) {
    if (f[k] / f[mn] >= target) return static_cast<double>(k);
  }
  return MissingValue;
}

double RankSumProbability(int64_t total, int64_t n, double w) {
  if (n == 1) return w <= static_cast<double>(total) ? w / static_cast<double>(total) : 0.0;
  if (n > total - n) return 1.0 - RankSumProbability(total, total - n, w);
  const int64_t m = total - n;
  const double u1 = w - static_cast<double>(n * (n + 1) / 2);
  const double u2 = static_cast<double>(total * (total + 1) / 2) - w -
                    static_cast<double>(m * (m + 1) / 2);
  const double u = std::fmax(u1, u2);
  if (u <= 0) return 0.0;
  return MannWhitneyProbability(n, m, u);
}

// The number of sign patterns over ranks 1 .. n whose included ranks sum to at most limit:
// the count the depth-first enumeration of the patterns reaches, by counting subset sums.
bool CountPatternsUpTo(int32_t n, int64_t limit, int64_t* count) {
  constexpr int32_t kMaxSum = kSignedRankLimit * (kSignedRankLimit + 1) / 2;
  std::array<int64_t, kMaxSum + 1> ways{};
  ways[0] = 1;
  int32_t reach = 0;
  for (int32_t rank = 1; rank <= n; ++rank) {
    if (PollErrorPending()) return false;
    reach += rank;
    for (int32_t sum = reach; sum >= rank; --sum) ways[sum] += ways[sum - rank];
  }
  *count = 0;
  for (int32_t sum = 0; sum <= reach && sum <= limit; ++sum) *count += ways[sum];
  return true;
}

}  // namespace

void MannWhitneyNullCDF(double* out, int32_t m, int32_t n, const double* u) {
  *out = MannWhitneyProbability(m, n, *u);
}

void WilcoxonRankSumCDF(double* out, int32_t total, int32_t n, const double* w) {
  // No first sample, or one larger than all the observations, has no rank sum; with none of
  // either the single-element rule would divide by zero.
  if (n < 1 || total < n) {
    *out = MissingValue;
    return;
  }
  *out = RankSumProbability(total, n, *w);
}

void MannWhitneyNullProbability(double* out, int32_t m, int32_t n, const double* u) {
  *out = MannWhitneyFrequencyShare(m, n, *u);
}

void MannWhitneyQuantile(double* out, int32_t m, int32_t n, const double* p) {
  *out = MannWhitneyPoint(m, n, *p);
}

void WilcoxonSignedRankTail(double* out, int32_t n, int32_t w) {
  if (n < 0 || n > kSignedRankLimit) {
    *out = MissingValue;
    return;
  }
  const int64_t s = static_cast<int64_t>(n) * (n + 1) / 2;
  const int64_t t = w < s / 2 ? s - w : w;
  // A pattern counts when the excluded ranks sum to at least t, that is when the included
  // ones sum to at most S - t.
  int64_t count = 0;
  if (!CountPatternsUpTo(n, s - t, &count) || ErrorPending()) {
    *out = MissingValue;
    return;
  }
  *out = static_cast<double>(count) / std::ldexp(1.0, n);
}

}  // namespace korvel
