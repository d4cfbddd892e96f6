// The formula language's element-wise operations over big vectors, against the plain loops a
// programmer would write on arrays (each making its result array, as the operations make
// their result blocks):
// - x < y over 10 million cases (one in fifty missing), a boolean per case;
// - IF c THEN x ELSE y with c a boolean vector;
// - BinomProb over three vectors of 10 million cases, through the multi-argument applier
//   with its per-element poll, against a loop calling the binomial kernel.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "bench/bench_scale.h"
#include "bench/object_store_for_bench.h"
#include "lang/comparisons.h"
#include "lang/element_access.h"
#include "lang/multi_argument_functions.h"
#include "numeric/discrete_distributions.h"
#include "numeric/special_values.h"
#include "store/block_content.h"

namespace korvel {
namespace {

// The function number that ApplyThreeNumbers receives to select BinomProb.
constexpr BuiltinFunctionNumber kBinomProb = 204;

template <typename Element>
CellId VectorCell(ElementType type, const std::vector<Element>& elements) {
  return TypedVectorCellForBench(type, elements);
}

// The same cases twice: as arrays for the plain loops and as vector cells for the language's
// operations. ok becomes true only when all three cells were made.
struct Cases {
  std::vector<double> x;
  std::vector<double> y;
  std::vector<uint8_t> c;
  CellId xCell = kNoCell;
  CellId yCell = kNoCell;
  CellId cCell = kNoCell;
  bool ok = false;
};

// Built on the first call and shared by the benchmarks after it, so the setup is paid once and
// outside their timed loops. The fixed seed gives the same cases in every run.
const Cases& TheCases() {
  static const Cases cases = [] {
    Cases v;
    const auto n = static_cast<size_t>(bench::ScaledCount(10'000'000));
    std::mt19937_64 random(28);
    std::normal_distribution<double> normal(0.0, 1.0);
    v.x.resize(n);
    v.y.resize(n);
    v.c.resize(n);
    for (size_t i = 0; i < n; ++i) {
      // About one x in fifty is missing; y never is.
      v.x[i] = random() % 50 == 0 ? MissingValue : normal(random);
      v.y[i] = normal(random);
      v.c[i] = static_cast<uint8_t>(random() % 2);
    }
    // The cells need a store to live in. If it fails, the arrays are already filled, so the plain
    // loops can still run while the cell benchmarks see ok as false and skip.
    if (!NewObjectStoreForBench()) return v;
    v.xCell = VectorCell(ElementType::Double, v.x);
    v.yCell = VectorCell(ElementType::Double, v.y);
    v.cCell = VectorCell(ElementType::Boolean, v.c);
    v.ok = v.xCell != kNoCell && v.yCell != kNoCell && v.cCell != kNoCell;
    return v;
  }();
  return cases;
}

// The elements of the vector the operation makes; empty when it fails.
template <typename Element, typename Operation>
std::vector<Element> ElementsOfResult(Operation operation) {
  CellId cell = kNoCell;
  const bool ok = operation(&cell);
  std::vector<Element> elements;
  if (ok) {
    // The vector cell holds its element count in the fcar and the block with the elements in the
    // fcdr.
    const int32_t count = GetCellFcar(cell);
    elements.resize(static_cast<size_t>(count));
    if (count > 0) {
      ReadBlockBytes(std::span(reinterpret_cast<uint8_t*>(elements.data()),
                               elements.size() * sizeof(Element)),
                     GetCellFcdr(cell), 0, static_cast<int32_t>(elements.size() * sizeof(Element)));
    }
  }
  // The cell is released only after its bytes are copied out; a failed operation may have left
  // none to release.
  ReleaseCellIfAny(cell);
  return elements;
}

// A comparison with NaN is false, so a NaN on either side gives 0. The result vector is made anew
// on each call, which puts its allocation into the timing, as with the operation's result block.
std::vector<uint8_t> PlainLess(const Cases& v) {
  std::vector<uint8_t> out(v.x.size());
  for (size_t i = 0; i < out.size(); ++i) out[i] = v.x[i] < v.y[i] ? 1 : 0;
  return out;
}

bool Less(const Cases& v, CellId* out) {
  return ApplyComparisonOperator(v.xCell, v.yCell, kLessFunction, out);
}

void BM_LessThroughComparison(benchmark::State& state) {
  const Cases& v = TheCases();
  CellId result = kNoCell;
  // The result is checked once before timing. ok is tested first, so the operation never gets a
  // missing cell, and a failed operation yields an empty vector, which differs from the plain
  // result.
  if (!v.ok ||
      ElementsOfResult<uint8_t>([&](CellId* out) { return Less(v, out); }) != PlainLess(v)) {
    state.SkipWithError("the comparison is not the plain loop's");
    return;
  }
  for (auto _ : state) {
    Less(v, &result);
    // Without this each iteration would leave another result vector in the store; the release is
    // therefore part of the measured time.
    ReleaseCell(result);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(v.x.size()));
}
BENCHMARK(BM_LessThroughComparison)->Unit(benchmark::kMillisecond);

void BM_LessPlainLoop(benchmark::State& state) {
  const Cases& v = TheCases();
  for (auto _ : state) benchmark::DoNotOptimize(PlainLess(v));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(v.x.size()));
}
BENCHMARK(BM_LessPlainLoop)->Unit(benchmark::kMillisecond);

// Any nonzero condition picks x, otherwise y: with c = 1, x = 0.5 and y = 2 the result is 0.5. A
// missing x is carried over only where it is picked.
std::vector<double> PlainIf(const Cases& v) {
  std::vector<double> out(v.x.size());
  for (size_t i = 0; i < out.size(); ++i) out[i] = v.c[i] != 0 ? v.x[i] : v.y[i];
  return out;
}

bool If(const Cases& v, CellId* out) { return SelectByCondition(v.cCell, v.xCell, v.yCell, out); }

// Equality in which two NaNs also match. Plain vector equality would reject correct results, since
// NaN never equals itself.
bool SameNumbers(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))) return false;
  }
  return true;
}

void BM_IfThroughSelection(benchmark::State& state) {
  const Cases& v = TheCases();
  CellId result = kNoCell;
  // SameNumbers is needed here because picked x values may be missing.
  if (!v.ok || !SameNumbers(ElementsOfResult<double>([&](CellId* out) { return If(v, out); }),
                            PlainIf(v))) {
    state.SkipWithError("the selection is not the plain loop's");
    return;
  }
  for (auto _ : state) {
    If(v, &result);
    ReleaseCell(result);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(v.x.size()));
}
BENCHMARK(BM_IfThroughSelection)->Unit(benchmark::kMillisecond);

void BM_IfPlainLoop(benchmark::State& state) {
  const Cases& v = TheCases();
  for (auto _ : state) benchmark::DoNotOptimize(PlainIf(v));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(v.x.size()));
}
BENCHMARK(BM_IfPlainLoop)->Unit(benchmark::kMillisecond);

// Trials 10 to 59, successes up to the trials, probabilities in (0, 1).
struct Binomials {
  std::vector<double> trials;
  std::vector<double> successes;
  std::vector<double> p;
  CellId trialsCell = kNoCell;
  CellId successesCell = kNoCell;
  CellId pCell = kNoCell;
  bool ok = false;
};

// Also built once with a fixed seed. Its cells go into the store that TheCases makes, so the two
// sets share one store.
const Binomials& TheBinomials() {
  static const Binomials binomials = [] {
    Binomials b;
    const auto n = static_cast<size_t>(bench::ScaledCount(10'000'000));
    std::mt19937_64 random(204);
    std::uniform_real_distribution<double> unit(0.01, 0.99);
    for (size_t i = 0; i < n; ++i) {
      // The remainder is 0 to 49, giving 10 to 59 trials.
      const double trials = static_cast<double>(10 + random() % 50);
      b.trials.push_back(trials);
      // The factor stays below 1, so the successes are whole and below the trials: 0.5 of 11
      // trials gives floor(5.5) = 5.
      b.successes.push_back(std::floor(unit(random) * trials));
      b.p.push_back(unit(random));
    }
    // This call makes the store if no benchmark has done so yet, and must come before the first
    // VectorCell below.
    if (!TheCases().ok) return b;
    b.trialsCell = VectorCell(ElementType::Double, b.trials);
    b.successesCell = VectorCell(ElementType::Double, b.successes);
    b.pCell = VectorCell(ElementType::Double, b.p);
    b.ok = b.trialsCell != kNoCell && b.successesCell != kNoCell && b.pCell != kNoCell;
    return b;
  }();
  return binomials;
}

std::vector<double> PlainBinomProb(const Binomials& b) {
  std::vector<double> out(b.trials.size());
  for (size_t i = 0; i < out.size(); ++i) {
    // The kernel overwrites its first argument with the probability, so k is a local copy that
    // starts as the success count and ends as the result. Successes and trials are truncated to
    // whole numbers first.
    double k = std::trunc(b.successes[i]);
    const double n = std::trunc(b.trials[i]);
    BinomialProbability(&k, &n, &b.p[i]);
    out[i] = k;
  }
  return out;
}

bool BinomProb(const Binomials& b, CellId* out) {
  return ApplyThreeNumbers(b.trialsCell, b.successesCell, b.pCell, kBinomProb, out);
}

void BM_BinomProbThroughApplier(benchmark::State& state) {
  const Binomials& b = TheBinomials();
  CellId result = kNoCell;
  // The applier must reproduce the kernel loop's values exactly, not within a tolerance, before
  // its time is measured.
  if (!b.ok ||
      !SameNumbers(ElementsOfResult<double>([&](CellId* out) { return BinomProb(b, out); }),
                   PlainBinomProb(b))) {
    state.SkipWithError("BinomProb is not the plain loop's");
    return;
  }
  for (auto _ : state) {
    BinomProb(b, &result);
    ReleaseCell(result);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(b.trials.size()));
}
BENCHMARK(BM_BinomProbThroughApplier)->Unit(benchmark::kMillisecond);

void BM_BinomProbPlainLoop(benchmark::State& state) {
  const Binomials& b = TheBinomials();
  // The vector is built and destroyed within each iteration, matching the applier's loop, which
  // makes and releases a result cell.
  for (auto _ : state) benchmark::DoNotOptimize(PlainBinomProb(b));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(b.trials.size()));
}
BENCHMARK(BM_BinomProbPlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvel
