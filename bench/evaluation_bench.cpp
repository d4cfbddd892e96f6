// Formulas evaluated through the object store, over 10 million cases of x (one in twenty
// missing) and y, against the plain C++ a programmer would write for the same result:
// - the derived variables sqrt(x*x+y*y), x*x+y*y and IF x < y THEN x ELSE y, their caches
//   dropped before each read as a change to x drops them, against one fused loop each that
//   writes into fresh, uninitialised memory, as the result block is;
// - mean(x), variance(x) and median(x) as call nodes through CallBuiltin, against a loop
//   that skips the non-finite values, the same loop then a second pass over the deviations,
//   and std::nth_element on a copy of the finite values.
// Each pair's results are checked equal bit for bit once before either is timed. The trees
// are built by hand, node by node.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <span>
#include <vector>

#include "bench/bench_scale.h"
#include "bench/object_store_for_bench.h"
#include "desktop/text_windows.h"
#include "lang/builtin_catalogue.h"
#include "lang/object_answers.h"
#include "lang/value_readers.h"
#include "numeric/special_values.h"
#include "store/block_content.h"
#include "store/change_propagation.h"
#include "store/object_references.h"
#include "store/object_values.h"
#include "store/property_keys.h"

namespace korvel {
namespace {

constexpr BuiltinFunctionNumber kSqrt = 0;
constexpr BuiltinFunctionNumber kPlus = 70;
constexpr BuiltinFunctionNumber kTimes = 72;
constexpr BuiltinFunctionNumber kLess = 76;
constexpr BuiltinFunctionNumber kIf = 103;
constexpr BuiltinFunctionNumber kMean = 29;
constexpr BuiltinFunctionNumber kMedian = 34;
constexpr BuiltinFunctionNumber kVariance = 35;

// A variable (icon kind 25) holding the numbers in a relation of as many cases.
CellId NumberVariable(const std::vector<double>& numbers) {
  CellId variable = kNoCell;
  CellId relation = kNoCell;
  const CellId data = TypedVectorCellForBench(ElementType::Double, numbers);
  if (data == kNoCell) return kNoCell;
  if (!NewIconObjectCell(25, &variable) ||
      !NewRelationCell(static_cast<int32_t>(numbers.size()), &relation) ||
      !AddProperty(variable, kCachedDataKey, data) ||
      !AddProperty(variable, kCachedRelationKey, relation)) {
    return kNoCell;
  }
  return variable;
}

// A call node of the function over the arguments as -36, -37 and -64.
CellId Call(BuiltinFunctionNumber function, std::span<const CellId> arguments) {
  CellId node = kNoCell;
  if (!NewFunctionCallCell(static_cast<uint16_t>(function), &node)) return kNoCell;
  const PropertyKey keys[] = {kFirstArgumentKey, kSecondArgumentKey, kThirdArgumentKey};
  for (size_t i = 0; i < arguments.size() && i < 3; ++i) {
    if (arguments[i] == kNoCell || !LinkReference(node, arguments[i], keys[i])) return kNoCell;
  }
  return node;
}

CellId Call(BuiltinFunctionNumber function, CellId a) {
  const CellId arguments[] = {a};
  return Call(function, arguments);
}

CellId Call(BuiltinFunctionNumber function, CellId a, CellId b) {
  const CellId arguments[] = {a, b};
  return Call(function, arguments);
}

CellId Call(BuiltinFunctionNumber function, CellId a, CellId b, CellId c) {
  const CellId arguments[] = {a, b, c};
  return Call(function, arguments);
}

CellId Derived(CellId tree) {
  CellId derived = kNoCell;
  if (tree == kNoCell || !MakeDerivedVariable(tree, CountedString(), &derived)) return kNoCell;
  return derived;
}

enum Formula { kHypot, kSumOfSquares, kLesser, kFormulaCount };

struct Cases {
  std::vector<double> x;
  std::vector<double> y;
  CellId xVariable = kNoCell;
  CellId derived[kFormulaCount] = {kNoCell, kNoCell, kNoCell};
  CellId mean = kNoCell;
  CellId variance = kNoCell;
  CellId median = kNoCell;
  bool ok = false;
};

const Cases& TheCases() {
  static const Cases cases = [] {
    Cases v;
    const auto n = static_cast<size_t>(bench::ScaledCount(10'000'000));
    std::mt19937_64 random(29);
    std::normal_distribution<double> normal(0.0, 1.0);
    v.x.resize(n);
    v.y.resize(n);
    for (size_t i = 0; i < n; ++i) {
      v.x[i] = random() % 20 == 0 ? MissingValue : normal(random);
      v.y[i] = normal(random);
    }
    if (!NewObjectStoreForBench()) return v;
    v.xVariable = NumberVariable(v.x);
    const CellId y = NumberVariable(v.y);
    const CellId x = v.xVariable;
    if (x == kNoCell || y == kNoCell) return v;
    const auto squares = [&] { return Call(kPlus, Call(kTimes, x, x), Call(kTimes, y, y)); };
    v.derived[kHypot] = Derived(Call(kSqrt, squares()));
    v.derived[kSumOfSquares] = Derived(squares());
    v.derived[kLesser] = Derived(Call(kIf, Call(kLess, x, y), x, y));
    v.mean = Call(kMean, x);
    v.variance = Call(kVariance, x);
    v.median = Call(kMedian, x);
    v.ok = std::ranges::none_of(v.derived, [](CellId c) { return c == kNoCell; }) &&
           v.mean != kNoCell && v.variance != kNoCell && v.median != kNoCell;
    return v;
  }();
  return cases;
}

// The fused loops, each into a new block of memory nothing has touched.
std::unique_ptr<double[]> FusedLoop(const Cases& v, Formula formula) {
  const size_t n = v.x.size();
  std::unique_ptr<double[]> out(new double[n]);
  const double* x = v.x.data();
  const double* y = v.y.data();
  double* o = out.get();
  switch (formula) {
    case kHypot:
      for (size_t i = 0; i < n; ++i) o[i] = std::sqrt(x[i] * x[i] + y[i] * y[i]);
      break;
    case kSumOfSquares:
      for (size_t i = 0; i < n; ++i) o[i] = x[i] * x[i] + y[i] * y[i];
      break;
    default:
      for (size_t i = 0; i < n; ++i) o[i] = x[i] < y[i] ? x[i] : y[i];
      break;
  }
  return out;
}

// The derived variable's data after a change to x has dropped its cache; false when the read
// fails. The numbers are compared with the fused loop's only when asked.
bool ReadDerived(const Cases& v, Formula formula, const double* expected) {
  PropagateValueChange(v.xVariable);
  CellId value = kNoCell;
  if (!GetObjectData(v.derived[formula], &value)) return false;
  bool ok = true;
  if (expected != nullptr) {
    const size_t bytes = v.x.size() * sizeof(double);
    std::vector<uint8_t> numbers(bytes);
    ok = GetCellKind(value) == CellKind::KindTypedVector &&
         GetCellFcar(value) == static_cast<int32_t>(v.x.size()) &&
         (bytes == 0 || ReadBlockBytes(numbers, GetCellFcdr(value), 0,
                                       static_cast<int32_t>(bytes))) &&
         std::memcmp(numbers.data(), expected, bytes) == 0;
  }
  ReleaseCell(value);
  return ok;
}

void BM_DerivedVariable(benchmark::State& state, Formula formula) {
  const Cases& v = TheCases();
  if (!v.ok || !ReadDerived(v, formula, FusedLoop(v, formula).get())) {
    state.SkipWithError("the derived variable's numbers are not the fused loop's");
    return;
  }
  for (auto _ : state) {
    if (!ReadDerived(v, formula, nullptr)) {
      state.SkipWithError("the derived variable could not be read");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(v.x.size()));
}
BENCHMARK_CAPTURE(BM_DerivedVariable, Hypot, kHypot)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DerivedVariable, SumOfSquares, kSumOfSquares)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DerivedVariable, IfLesser, kLesser)->Unit(benchmark::kMillisecond);

void BM_FusedLoop(benchmark::State& state, Formula formula) {
  const Cases& v = TheCases();
  for (auto _ : state) {
    std::unique_ptr<double[]> out = FusedLoop(v, formula);
    benchmark::DoNotOptimize(out.get());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(v.x.size()));
}
BENCHMARK_CAPTURE(BM_FusedLoop, Hypot, kHypot)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FusedLoop, SumOfSquares, kSumOfSquares)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FusedLoop, IfLesser, kLesser)->Unit(benchmark::kMillisecond);

// The finite values' sum and count, the cases the statistics take.
double PlainMean(const std::vector<double>& x, size_t* count) {
  double sum = 0.0;
  size_t m = 0;
  for (const double value : x) {
    if (!std::isfinite(value)) continue;
    sum += value;
    ++m;
  }
  *count = m;
  return sum / static_cast<double>(m);
}

double PlainVariance(const std::vector<double>& x) {
  size_t m = 0;
  const double mean = PlainMean(x, &m);
  double squares = 0.0;
  for (const double value : x) {
    if (!std::isfinite(value)) continue;
    const double d = value - mean;
    squares += d * d;
  }
  return squares / (static_cast<double>(m) - 1.0);
}

double PlainMedian(const std::vector<double>& x) {
  std::vector<double> copy;
  copy.reserve(x.size());
  for (const double value : x) {
    if (std::isfinite(value)) copy.push_back(value);
  }
  const size_t m = copy.size();
  const auto middle = copy.begin() + static_cast<ptrdiff_t>(m / 2);
  std::nth_element(copy.begin(), middle, copy.end());
  if (m % 2 != 0) return *middle;
  return (*middle + *std::max_element(copy.begin(), middle)) * 0.5;
}

double PlainStatistic(const Cases& v, BuiltinFunctionNumber function) {
  size_t m = 0;
  switch (function) {
    case kMean: return PlainMean(v.x, &m);
    case kVariance: return PlainVariance(v.x);
    default: return PlainMedian(v.x);
  }
}

double ThroughCallBuiltin(const Cases& v, BuiltinFunctionNumber function) {
  const CellId node = function == kMean ? v.mean : function == kVariance ? v.variance : v.median;
  CellId out = kNoCell;
  double number = std::nan("");
  if (CallBuiltin(node, function, &out)) {
    if (!ValueAsNumber(out, &number)) number = std::nan("");
    ReleaseCell(out);
  }
  return number;
}

void BM_StatisticThroughCallBuiltin(benchmark::State& state, BuiltinFunctionNumber function) {
  const Cases& v = TheCases();
  if (!v.ok || std::bit_cast<uint64_t>(ThroughCallBuiltin(v, function)) !=
                   std::bit_cast<uint64_t>(PlainStatistic(v, function))) {
    state.SkipWithError("the call's statistic is not the plain loop's");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(ThroughCallBuiltin(v, function));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(v.x.size()));
}
BENCHMARK_CAPTURE(BM_StatisticThroughCallBuiltin, Mean, kMean)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StatisticThroughCallBuiltin, Variance, kVariance)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StatisticThroughCallBuiltin, Median, kMedian)
    ->Unit(benchmark::kMillisecond);

void BM_StatisticPlainLoop(benchmark::State& state, BuiltinFunctionNumber function) {
  const Cases& v = TheCases();
  for (auto _ : state) benchmark::DoNotOptimize(PlainStatistic(v, function));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(v.x.size()));
}
BENCHMARK_CAPTURE(BM_StatisticPlainLoop, Mean, kMean)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StatisticPlainLoop, Variance, kVariance)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StatisticPlainLoop, Median, kMedian)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvel
