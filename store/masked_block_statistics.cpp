/*
 * Computes sums, extremes, means, deviations and sign statistics over the elements a mask lets in,
 * with the vectors and the mask held in blocks. Most functions share one path: Start clears the
 * common argument set, the function stores its scalars there, Run adds the blocks as slots and
 * runs a kernel, and Deliver copies the result out on success. The set is shared by all of them,
 * so scalars must be stored after Start and results read before the next Start. A kernel finds its
 * vectors by slot number, so the list given to Run must match its layout. The last three functions
 * lock their blocks directly and don't use the set.
 */
#include "store/masked_block_statistics.h"

#include <cmath>

#include "numeric/double_sums.h"
#include "numeric/integer_kernels.h"
#include "numeric/special_values.h"
#include "store/block_args.h"
#include "store/block_op_support.h"

namespace korvel {

namespace {

using E = BlockElement;

// One entry of the list given to Run; its place in that list becomes its slot number.
struct Slot {
  BlockId block;
  BlockElement element;
};

// The argument set for n elements per slot, with nothing else in it.
BlockArgs& Start(int32_t n) {
  // This is a reference to the common set, not a copy: RunBlockArgs gets only the kernel and finds
  // the arguments there.
  BlockArgs& args = ClearBlockArgs();
  args.n = n;
  return args;
}

// The slots in order from 0, read-locked, and the kernel run over them.
bool Run(std::initializer_list<Slot> slots, BlockArgsKernel kernel) {
  int32_t slot = 0;
  for (const Slot& s : slots) {
    // A block that can't be added ends the run before the kernel, so no result is computed.
    if (!AddBlockArg(s.block, s.element, 0, slot++)) return false;
  }
  return RunBlockArgs(kernel);
}

// The elements of slot k.
template <typename T>
const T* In(LockedData data, size_t k) {
  // T must fit the element the slot was added with. Byte slots are read as uint8_t for masks and
  // flags and as int8_t for signs.
  return As<const T>(data[k]);
}

// Kernels with a single double result leave it here, where the entry functions pick it up.
double& Result(BlockArgs& args) { return args.results[0]; }

// The slot layouts: the mask first, then the vectors in the order the kernel takes them.
void SumKernel(BlockArgs& a, LockedData d) {
  MaskedSumDoubles(&Result(a), a.n, In<double>(d, 1), In<uint8_t>(d, 0));
}

void MinimumKernel(BlockArgs& a, LockedData d) {
  // The search starts from the largest value, so the first included finite element replaces it.
  Result(a) = PlusInfinity;
  MaskedMinimum(&Result(a), a.n, In<double>(d, 1), In<uint8_t>(d, 0));
}

void MaximumKernel(BlockArgs& a, LockedData d) {
  Result(a) = MinusInfinity;
  MaskedMaximum(&Result(a), a.n, In<double>(d, 1), In<uint8_t>(d, 0));
}

void RangeKernel(BlockArgs& a, LockedData d) {
  // The two seeds are crossed on purpose: the minimum starts at the top and the maximum at the
  // bottom, so one included element sets both.
  a.results[0] = PlusInfinity;
  a.results[1] = MinusInfinity;
  MaskedMinMaxDoubles(&a.results[0], &a.results[1], a.n, In<double>(d, 1), In<uint8_t>(d, 0));
}

void MeanKernel(BlockArgs& a, LockedData d) {
  SumKernel(a, d);
  // The divisor is the caller's count, not one taken from the mask, so the two must agree.
  Result(a) = Result(a) / static_cast<double>(a.words[0]);
}

void MeanAndRangeKernel(BlockArgs& a, LockedData d) {
  RangeKernel(a, d);
  // A local sum is needed because results[0] already holds the minimum, which SumKernel would
  // overwrite.
  double sum = 0.0;
  MaskedSumDoubles(&sum, a.n, In<double>(d, 1), In<uint8_t>(d, 0));
  a.results[2] = sum / static_cast<double>(a.words[0]);
}

// Converted before subtracting, so the division is done in doubles. A finite quotient needs a
// count of at least 2.
double CountLessOne(const BlockArgs& a) { return static_cast<double>(a.words[0]) - 1.0; }

void VarianceKernel(BlockArgs& a, LockedData d) {
  MeanKernel(a, d);
  // Copied out because Result is about to take the variance. For 2, 4 and 6 the mean is 4, the
  // squares add up to 8, and 8 / (3 - 1) gives 4.
  const double mean = Result(a);
  double squares = 0.0;
  MaskedSquaredDeviationSum(&squares, a.n, In<double>(d, 1), In<uint8_t>(d, 0), &mean);
  Result(a) = squares / CountLessOne(a);
}

void SumSquaresKernel(BlockArgs& a, LockedData d) {
  // Takes the mean from the caller and leaves the sum undivided; StdDevKernel builds on it.
  MaskedSquaredDeviationSum(&Result(a), a.n, In<double>(d, 1), In<uint8_t>(d, 0), &a.reals[0]);
}

void StdDevKernel(BlockArgs& a, LockedData d) {
  SumSquaresKernel(a, d);
  // Unlike VarianceKernel this trusts the mean it is given. For 2, 4 and 6 with mean 4 it gives
  // sqrt(8 / 2) = 2.
  Result(a) = std::sqrt(Result(a) / CountLessOne(a));
}

// Slots: mask, x, y (, weights).
void CrossProductsKernel(BlockArgs& a, LockedData d) {
  // The sum is not divided by a count. For x of 1 and 3 with mean 2, and y of 2 and 6 with mean 4,
  // it is (-1)(-2) + (1)(2) = 4.
  MaskedCrossDeviationSum(&Result(a), a.n, In<double>(d, 1), In<double>(d, 2), In<uint8_t>(d, 0),
                          &a.reals[0], &a.reals[1]);
}

void WeightedCrossProductsKernel(BlockArgs& a, LockedData d) {
  MaskedWeightedCrossDeviationSum(&Result(a), a.n, In<double>(d, 1), In<double>(d, 2),
                                  In<uint8_t>(d, 0), &a.reals[0], &a.reals[1], In<double>(d, 3));
}

void DotProductKernel(BlockArgs& a, LockedData d) {
  MaskedDotProduct(&Result(a), a.n, In<double>(d, 1), In<double>(d, 2), In<uint8_t>(d, 0));
}

// Slots: mask, x, weights.
void WeightedMeanKernel(BlockArgs& a, LockedData d) {
  DotProductKernel(a, d);
  // The weights stand in the slot DotProductKernel reads as y. Values 2 and 5 with weights 1 and 3
  // give 17, and a divisor of 4 makes that 4.25.
  Result(a) = Result(a) / a.reals[0];
}

void WeightedSquaresKernel(BlockArgs& a, LockedData d) {
  // With only one vector before them the weights are in slot 2, not in slot 3 as for the weighted
  // cross products.
  MaskedWeightedSquaredDeviationSum(&Result(a), a.n, In<double>(d, 1), In<uint8_t>(d, 0),
                                    &a.reals[0], In<double>(d, 2));
}

// Slots: mask, signs, x (, weights).
void SignedSumKernel(BlockArgs& a, LockedData d) {
  MaskedSignedSum(&Result(a), a.n, In<int8_t>(d, 1), In<double>(d, 2), In<uint8_t>(d, 0));
}

void SignedMeanKernel(BlockArgs& a, LockedData d) {
  SignedSumKernel(a, d);
  Result(a) = Result(a) / a.reals[0];
}

// reals: mean, scale.
void SignedDeviationSumKernel(BlockArgs& a, LockedData d) {
  SignedSumKernel(a, d);
  // Uses the identity that the sum of (s - p)(x - m) equals the sum of s * x less n * p * m, when
  // p and m are the means of the signs and of x. A signed sum of 5 with count 4, scale 0.5 and
  // mean 2 gives 5 - 4 = 1.
  Result(a) = Result(a) - static_cast<double>(a.words[0]) * a.reals[1] * a.reals[0];
}

// reals: r, p, q.
void WeightedSignedDeviationSumKernel(BlockArgs& a, LockedData d) {
  MaskedWeightedSignedSum(&Result(a), In<int8_t>(d, 1), In<double>(d, 2), In<uint8_t>(d, 0), a.n,
                          In<double>(d, 3));
  // The weighted form of SignedDeviationSumKernel: r takes the place of the count.
  Result(a) = Result(a) - a.reals[1] * a.reals[2] * a.reals[0];
}

// Slots: mask, bytes.
void ByteMeanKernel(BlockArgs& a, LockedData d) {
  const int32_t sum = MaskedSumSignedBytes(In<int8_t>(d, 1), In<uint8_t>(d, 0), a.n);
  // The sum stays in integers and is converted once, so only the division rounds: bytes 1, 1 and
  // -1 with divisor 4 give 0.25.
  Result(a) = static_cast<double>(sum) / a.reals[0];
}

// Slots: mask, s, t (, weights); reals p, q (, r).
void SignAgreementKernel(BlockArgs& a, LockedData d) {
  const int32_t agreement =
      SignAgreementCount(In<int8_t>(d, 1), In<int8_t>(d, 2), In<uint8_t>(d, 0), a.n);
  // The product of count, p and q is taken off the agreement: 3 with count 8, p 0.5 and q 0.25
  // gives 3 - 1 = 2.
  Result(a) =
      static_cast<double>(agreement) - static_cast<double>(a.words[0]) * a.reals[0] * a.reals[1];
}

void WeightedSignAgreementKernel(BlockArgs& a, LockedData d) {
  MaskedSignAgreementWeight(&Result(a), In<int8_t>(d, 1), In<int8_t>(d, 2), In<uint8_t>(d, 0), a.n,
                            In<double>(d, 3));
  // Here r is reals[2], after p and q, while WeightedSignedDeviationSumKernel has it first.
  Result(a) = Result(a) - a.reals[0] * a.reals[1] * a.reals[2];
}

// Slots: mask, signs; reals p. A sign agrees with itself exactly where it is non-zero.
void SignCountKernel(BlockArgs& a, LockedData d) {
  const int8_t* signs = In<int8_t>(d, 1);
  const int32_t nonZero = SignAgreementCount(signs, signs, In<uint8_t>(d, 0), a.n);
  // For signs of -1, 0 and 1 the non-zero count is also the sum of their squares, so with p as
  // their mean this is their sum of squared deviations. Six non-zero signs of 10 with p 0.2 give 6
  // - 10 * 0.04 = 5.6.
  Result(a) =
      static_cast<double>(nonZero) - static_cast<double>(a.words[0]) * (a.reals[0] * a.reals[0]);
}

// Slots: mask, flags, weights; reals q, p.
void FlaggedWeightSumKernel(BlockArgs& a, LockedData d) {
  MaskedFlaggedWeightSum(&Result(a), In<uint8_t>(d, 1), In<uint8_t>(d, 0), a.n, In<double>(d, 2));
  // Only reals[1], which is p, is squared. A flagged weight of 6 with p 0.75 and q 8 gives 6 -
  // 0.5625 * 8 = 1.5.
  Result(a) = Result(a) - a.reals[1] * a.reals[1] * a.reals[0];
}

// Slots: mask, longs.
void LongMeanKernel(BlockArgs& a, LockedData d) {
  const uint8_t* mask = In<uint8_t>(d, 0);
  // A zero mask byte marks an included element: the mask 0, 1, 0, 0, 1 includes 3 of 5.
  const int32_t included = a.n - CountNonZeroBytes(mask, a.n);
  const int32_t sum = MaskedSumLongs(In<int32_t>(d, 1), mask, a.n);
  // Integer division drops the fraction toward zero, so a sum of -7 over 2 elements gives -3. With
  // nothing included the mean is 0, which also avoids dividing by zero.
  a.longResults[0] = included > 0 ? sum / included : 0;
}

void LongRangeKernel(BlockArgs& a, LockedData d) {
  MaskedMinMaxLongs(In<int32_t>(d, 1), &a.longResults[0], &a.longResults[1], a.n,
                    In<uint8_t>(d, 0));
}

// The value is read only once the kernel has run.
bool Deliver(bool ok, double* out, const double& value) {
  // The value comes in by reference because C++ doesn't fix the order in which a call's arguments
  // are evaluated; a copy could be taken before Run. After a failed run *out keeps its old value.
  if (ok) *out = value;
  return ok;
}

}  // namespace

bool MaskedSumInBlocks(BlockId values, BlockId mask, int32_t n, double* out) {
  BlockArgs& a = Start(n);
  return Deliver(Run({{mask, E::Byte}, {values, E::Double}}, SumKernel), out, Result(a));
}

bool MaskedMinimumInBlocks(BlockId values, BlockId mask, int32_t n, double* out) {
  BlockArgs& a = Start(n);
  return Deliver(Run({{mask, E::Byte}, {values, E::Double}}, MinimumKernel), out, Result(a));
}

bool MaskedMaximumInBlocks(BlockId values, BlockId mask, int32_t n, double* out) {
  BlockArgs& a = Start(n);
  return Deliver(Run({{mask, E::Byte}, {values, E::Double}}, MaximumKernel), out, Result(a));
}

bool MaskedRangeInBlocks(BlockId values, BlockId mask, int32_t n, double* outMin, double* outMax) {
  BlockArgs& a = Start(n);
  // Deliver handles one result, so the functions with several test Run themselves and write their
  // outputs only after it succeeds.
  if (!Run({{mask, E::Byte}, {values, E::Double}}, RangeKernel)) return false;
  *outMin = a.results[0];
  *outMax = a.results[1];
  return true;
}

bool MaskedMeanInBlocks(BlockId values, BlockId mask, int32_t n, int32_t count, double* out) {
  BlockArgs& a = Start(n);
  // Must come after Start, which would clear it.
  a.words[0] = count;
  return Deliver(Run({{mask, E::Byte}, {values, E::Double}}, MeanKernel), out, Result(a));
}

bool MaskedMeanAndRangeInBlocks(BlockId values, BlockId mask, int32_t n, int32_t count,
                                double* outMin, double* outMax, double* outMean) {
  BlockArgs& a = Start(n);
  a.words[0] = count;
  // The kernel leaves minimum, maximum and mean in results 0, 1 and 2, the order read back below.
  if (!Run({{mask, E::Byte}, {values, E::Double}}, MeanAndRangeKernel)) return false;
  *outMin = a.results[0];
  *outMax = a.results[1];
  *outMean = a.results[2];
  return true;
}

// Needs no mean from the caller, as the kernel first makes its own pass over the values for it;
// MaskedStdDevInBlocks is given one.
bool MaskedVarianceInBlocks(BlockId values, BlockId mask, int32_t n, int32_t count, double* out) {
  BlockArgs& a = Start(n);
  a.words[0] = count;
  return Deliver(Run({{mask, E::Byte}, {values, E::Double}}, VarianceKernel), out, Result(a));
}

bool MaskedStdDevInBlocks(BlockId values, BlockId mask, int32_t n, int32_t count, double mean,
                          double* out) {
  BlockArgs& a = Start(n);
  a.words[0] = count;
  a.reals[0] = mean;
  return Deliver(Run({{mask, E::Byte}, {values, E::Double}}, StdDevKernel), out, Result(a));
}

bool MaskedSumSquaresInBlocks(BlockId values, BlockId mask, int32_t n, double mean, double* out) {
  BlockArgs& a = Start(n);
  a.reals[0] = mean;
  return Deliver(Run({{mask, E::Byte}, {values, E::Double}}, SumSquaresKernel), out, Result(a));
}

bool MaskedCrossProductsInBlocks(BlockId x, BlockId y, BlockId mask, int32_t n, double meanX,
                                 double meanY, double* out) {
  BlockArgs& a = Start(n);
  // The means go in the order of the vectors: reals[0] belongs to slot 1 and reals[1] to slot 2.
  a.reals[0] = meanX;
  a.reals[1] = meanY;
  return Deliver(Run({{mask, E::Byte}, {x, E::Double}, {y, E::Double}}, CrossProductsKernel), out,
                 Result(a));
}

bool MaskedWeightedCrossProductsInBlocks(BlockId x, BlockId y, BlockId mask, BlockId weights,
                                         int32_t n, double meanX, double meanY, double* out) {
  BlockArgs& a = Start(n);
  a.reals[0] = meanX;
  a.reals[1] = meanY;
  return Deliver(Run({{mask, E::Byte}, {x, E::Double}, {y, E::Double}, {weights, E::Double}},
                     WeightedCrossProductsKernel),
                 out, Result(a));
}

bool MaskedDotProductInBlocks(BlockId x, BlockId mask, BlockId y, int32_t n, double* out) {
  BlockArgs& a = Start(n);
  // The mask is the second parameter but still goes in slot 0, as in the other lists.
  return Deliver(Run({{mask, E::Byte}, {x, E::Double}, {y, E::Double}}, DotProductKernel), out,
                 Result(a));
}

bool MaskedWeightedMeanInBlocks(BlockId values, BlockId mask, BlockId weights, int32_t n,
                                double divisor, double* out) {
  BlockArgs& a = Start(n);
  a.reals[0] = divisor;
  return Deliver(
      Run({{mask, E::Byte}, {values, E::Double}, {weights, E::Double}}, WeightedMeanKernel), out,
      Result(a));
}

bool MaskedSignedMeanInBlocks(BlockId signs, BlockId mask, BlockId x, int32_t n, double divisor,
                              double* out) {
  BlockArgs& a = Start(n);
  a.reals[0] = divisor;
  return Deliver(Run({{mask, E::Byte}, {signs, E::Byte}, {x, E::Double}}, SignedMeanKernel), out,
                 Result(a));
}

bool MaskedByteMeanInBlocks(BlockId bytes, BlockId mask, int32_t n, double divisor, double* out) {
  BlockArgs& a = Start(n);
  a.reals[0] = divisor;
  return Deliver(Run({{mask, E::Byte}, {bytes, E::Byte}}, ByteMeanKernel), out, Result(a));
}

bool MaskedSignedDeviationSumInBlocks(BlockId x, BlockId signs, BlockId mask, int32_t n,
                                      int32_t count, const double* mean, const double* scale,
                                      double* out) {
  BlockArgs& a = Start(n);
  a.words[0] = count;
  // The pointed-to scalars are copied into the set before the run and *out is written last, so out
  // may point to one of them.
  a.reals[0] = *mean;
  a.reals[1] = *scale;
  return Deliver(Run({{mask, E::Byte}, {signs, E::Byte}, {x, E::Double}}, SignedDeviationSumKernel),
                 out, Result(a));
}

bool MaskedWeightedSignedDeviationSumInBlocks(BlockId x, BlockId signs, BlockId mask,
                                              BlockId weights, int32_t n, const double* r,
                                              const double* p, const double* q, double* out) {
  BlockArgs& a = Start(n);
  // The order r, p, q is the one the kernel reads.
  a.reals = {*r, *p, *q};
  return Deliver(Run({{mask, E::Byte}, {signs, E::Byte}, {x, E::Double}, {weights, E::Double}},
                     WeightedSignedDeviationSumKernel),
                 out, Result(a));
}

bool MaskedSignAgreementInBlocks(BlockId s, BlockId t, BlockId mask, int32_t n, int32_t count,
                                 const double* p, const double* q, double* out) {
  BlockArgs& a = Start(n);
  a.words[0] = count;
  a.reals[0] = *p;
  a.reals[1] = *q;
  return Deliver(Run({{mask, E::Byte}, {s, E::Byte}, {t, E::Byte}}, SignAgreementKernel), out,
                 Result(a));
}

bool MaskedWeightedSignAgreementInBlocks(BlockId s, BlockId t, BlockId mask, BlockId weights,
                                         int32_t n, const double* r, const double* p,
                                         const double* q, double* out) {
  BlockArgs& a = Start(n);
  // The order differs from the parameter list: the kernel expects r last.
  a.reals = {*p, *q, *r};
  return Deliver(Run({{mask, E::Byte}, {s, E::Byte}, {t, E::Byte}, {weights, E::Double}},
                     WeightedSignAgreementKernel),
                 out, Result(a));
}

bool MaskedSignCountInBlocks(BlockId signs, BlockId mask, int32_t n, int32_t count, const double* p,
                             double* out) {
  BlockArgs& a = Start(n);
  a.words[0] = count;
  a.reals[0] = *p;
  return Deliver(Run({{mask, E::Byte}, {signs, E::Byte}}, SignCountKernel), out, Result(a));
}

bool MaskedWeightedSquaresInBlocks(BlockId x, BlockId mask, BlockId weights, int32_t n, double mean,
                                   double* out) {
  BlockArgs& a = Start(n);
  a.reals[0] = mean;
  return Deliver(
      Run({{mask, E::Byte}, {x, E::Double}, {weights, E::Double}}, WeightedSquaresKernel), out,
      Result(a));
}

bool MaskedFlaggedWeightSumInBlocks(BlockId flags, BlockId mask, BlockId weights, int32_t n,
                                    const double* q, const double* p, double* out) {
  BlockArgs& a = Start(n);
  // The order matters here: the kernel squares reals[1], so swapping q and p would change the
  // result.
  a.reals[0] = *q;
  a.reals[1] = *p;
  return Deliver(
      Run({{mask, E::Byte}, {flags, E::Byte}, {weights, E::Double}}, FlaggedWeightSumKernel), out,
      Result(a));
}

bool MaskedLongMeanInBlocks(BlockId longs, int32_t n, BlockId mask, int32_t* out) {
  BlockArgs& a = Start(n);
  // The result is a long and so lies in longResults, which Deliver, made for doubles, can't take.
  if (!Run({{mask, E::Byte}, {longs, E::Long}}, LongMeanKernel)) return false;
  *out = a.longResults[0];
  return true;
}

bool MaskedLongRangeInBlocks(BlockId longs, BlockId mask, int32_t n, int32_t* outMin,
                             int32_t* outMax) {
  BlockArgs& a = Start(n);
  if (!Run({{mask, E::Byte}, {longs, E::Long}}, LongRangeKernel)) return false;
  *outMin = a.longResults[0];
  *outMax = a.longResults[1];
  return true;
}

// Locks the block for reading and writes *out while the lock is held. A result still waiting in
// the argument set is left alone.
bool MaxLongInBlock(BlockId block, int32_t n, int32_t* out) {
  return WithLockedBlocks({{block, kRead, kLongSize, n}},
                          [&](LockedData d) { *out = MaximumOfLongs(As<int32_t>(d[0]), n); });
}

bool SumLongsInBlock(BlockId block, int32_t n, int32_t* out) {
  return WithLockedBlocks({{block, kRead, kLongSize, n}},
                          [&](LockedData d) { *out = SumLongs(As<int32_t>(d[0]), n); });
}

// The bins and the mask hold nCases elements, while the counts block holds nBins and is the only
// one written.
bool CountBinsInBlocks(BlockId bins, BlockId mask, BlockId counts, int32_t nCases, int32_t nBins) {
  return WithLockedBlocks({{bins, kRead, kLongSize, nCases},
                           {mask, kRead, kByteSize, nCases},
                           {counts, kWrite, kLongSize, nBins}},
                          [&](LockedData d) {
                            const int32_t* bin = As<int32_t>(d[0]);
                            const uint8_t* included = As<uint8_t>(d[1]);
                            // The check comes before the fill, so a refused call leaves the counts
                            // as they were, and no index out of range is used to write to them.
                            if (!IndexesBelow(bin, nCases, nBins, true, included))
                              return RefuseBadArgument();
                            // The counting adds to what the block holds, so old counts must be
                            // cleared first.
                            FillLongs(0, As<int32_t>(d[2]), nBins);
                            MaskedCategoryCounts(bin, included, As<int32_t>(d[2]), nCases);
                            return true;
                          });
}

}  // namespace korvel
