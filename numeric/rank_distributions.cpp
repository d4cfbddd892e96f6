#include "numeric/rank_distributions.h"

#include <array>
#include <cmath>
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

// The frequencies of U = 0 .. m n, summed into a running total, into f; false when an error
// is pending.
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
  for (int64_t j = 1; j <= mn; ++j) f[j] = f[j - 1] + f[j];
  return true;
}

double MannWhitneyProbability(int64_t m, int64_t n, double u) {
  const int64_t mn = m * n;
  if (mn > kMannWhitneyProductLimit || std::min(m, n) <= 1 || std::isnan(u)) {
    return MissingValue;
  }
  const int64_t k = SaturatingToInt64(u);
  if (k < 0) return 0.0;
  if (k > mn) return 1.0;
  const int64_t s = std::min(m, n);
  HandleGuard frequencies;
  HandleGuard work;
  if (!AllocDoubleMemHandle(static_cast<int32_t>(mn + 1), frequencies.Out())) return MissingValue;
  if (!AllocDoubleMemHandle(static_cast<int32_t>((mn + 2) / 2 + s), work.Out())) {
    return MissingValue;
  }
  const std::span<double> f = frequencies.Doubles();
  if (!GenerateMannWhitneyFrequencies(m, n, f, work.Doubles())) return MissingValue;
  return f[k] / f[mn];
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
  *out = RankSumProbability(total, n, *w);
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
