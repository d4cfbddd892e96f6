#pragma once
// Exact null distributions of the rank statistics: the Mann-Whitney U (frequencies by
// AS 62), the Wilcoxon rank sum built on it, and the Wilcoxon signed-rank tail. Each polls
// for a pending error (Escape posts one) and answers MissingValue when one is pending.

#include <cstdint>

namespace korvel {

// P(U <= u) for samples of m and n; missing unless m n <= 1000 and min(m, n) >= 2, and
// when its tables cannot be allocated.
void MannWhitneyNullCDF(double* out, int32_t m, int32_t n, const double* u);
// P(U = u), u truncated toward zero: u's frequency over the total, 0 outside 0 .. m n;
// missing where MannWhitneyNullCDF is.
void MannWhitneyNullProbability(double* out, int32_t m, int32_t n, const double* u);
// The smallest whole u whose P(U <= u), computed as MannWhitneyNullCDF computes it, reaches
// p (1 - 64 x 2^-52); p = 0 gives 0 and p = 1 gives m n. Missing for p outside 0..1 and
// where MannWhitneyNullCDF is.
void MannWhitneyQuantile(double* out, int32_t m, int32_t n, const double* p);
// The rank-sum probability of a first sample of n among N observations with rank sum W;
// missing for n < 1 and for N < n.
void WilcoxonRankSumCDF(double* out, int32_t total, int32_t n, const double* w);
// P(W >= t) for the signed-rank statistic of n untied ranks, with t = max(w, n(n+1)/2 - w)
// as integers; missing for n < 0 or n > 30.
void WilcoxonSignedRankTail(double* out, int32_t n, int32_t w);

}  // namespace korvel
