// Formulas evaluated through the object store, against the plain C++ a programmer would write:
// - sqrt(x*x+y*y) as a derived variable over 10 million cases, its cache dropped before each
//   read as a change to x drops it, against a loop into a fresh buffer;
// - mean(x) and median(x) as call nodes through CallBuiltin, against StatisticOverAllCases on
//   x's value (the kernel the call ends in).
// The trees are built by hand, node by node.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <span>
#include <vector>

#include "bench/bench_scale.h"
#include "bench/object_store_for_bench.h"
#include "desktop/text_windows.h"
#include "lang/builtin_catalogue.h"
#include "lang/object_answers.h"
#include "lang/statistics.h"
#include "lang/value_readers.h"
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
constexpr BuiltinFunctionNumber kMean = 29;
constexpr BuiltinFunctionNumber kMedian = 34;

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

// A call node of the function over the arguments as -36 and -37.
CellId Call(BuiltinFunctionNumber function, std::span<const CellId> arguments) {
  CellId node = kNoCell;
  if (!NewFunctionCallCell(static_cast<uint16_t>(function), &node)) return kNoCell;
  const PropertyKey keys[] = {kFirstArgumentKey, kSecondArgumentKey};
  for (size_t i = 0; i < arguments.size() && i < 2; ++i) {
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

struct Cases {
  std::vector<double> x;
  std::vector<double> y;
  CellId xVariable = kNoCell;
  CellId hypot = kNoCell;  // the derived variable sqrt(x*x+y*y)
  CellId mean = kNoCell;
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
      v.x[i] = normal(random);
      v.y[i] = normal(random);
    }
    if (!NewObjectStoreForBench()) return v;
    v.xVariable = NumberVariable(v.x);
    const CellId yVariable = NumberVariable(v.y);
    if (v.xVariable == kNoCell || yVariable == kNoCell) return v;
    const CellId tree = Call(kSqrt, Call(kPlus, Call(kTimes, v.xVariable, v.xVariable),
                                         Call(kTimes, yVariable, yVariable)));
    if (tree == kNoCell || !MakeDerivedVariable(tree, CountedString(), &v.hypot)) return v;
    v.mean = Call(kMean, v.xVariable);
    v.median = Call(kMedian, v.xVariable);
    v.ok = v.mean != kNoCell && v.median != kNoCell;
    return v;
  }();
  return cases;
}

std::vector<double> PlainHypot(const Cases& v) {
  std::vector<double> out(v.x.size());
  for (size_t i = 0; i < out.size(); ++i) out[i] = std::sqrt(v.x[i] * v.x[i] + v.y[i] * v.y[i]);
  return out;
}

// The derived variable's data after a change to x has dropped its cache; false when the read
// fails. The numbers are copied out only when asked for.
bool ReadHypot(const Cases& v, std::vector<double>* numbers) {
  PropagateValueChange(v.xVariable);
  CellId value = kNoCell;
  if (!GetObjectData(v.hypot, &value)) return false;
  bool ok = true;
  if (numbers != nullptr) {
    ok = GetCellKind(value) == CellKind::KindTypedVector &&
         GetCellFcar(value) == static_cast<int32_t>(v.x.size());
    numbers->resize(v.x.size());
    if (ok && !numbers->empty()) {
      ok = ReadBlockBytes(std::span(reinterpret_cast<uint8_t*>(numbers->data()),
                                    numbers->size() * sizeof(double)),
                          GetCellFcdr(value), 0,
                          static_cast<int32_t>(numbers->size() * sizeof(double)));
    }
  }
  ReleaseCell(value);
  return ok;
}

void BM_HypotAsDerivedVariable(benchmark::State& state) {
  const Cases& v = TheCases();
  std::vector<double> numbers;
  if (!v.ok || !ReadHypot(v, &numbers) ||
      std::memcmp(numbers.data(), PlainHypot(v).data(), numbers.size() * sizeof(double)) != 0) {
    state.SkipWithError("the derived variable's numbers are not the plain loop's");
    return;
  }
  for (auto _ : state) {
    if (!ReadHypot(v, nullptr)) {
      state.SkipWithError("the derived variable could not be read");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(v.x.size()));
}
BENCHMARK(BM_HypotAsDerivedVariable)->Unit(benchmark::kMillisecond);

void BM_HypotPlainLoop(benchmark::State& state) {
  const Cases& v = TheCases();
  for (auto _ : state) benchmark::DoNotOptimize(PlainHypot(v));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(v.x.size()));
}
BENCHMARK(BM_HypotPlainLoop)->Unit(benchmark::kMillisecond);

// The statistic's number, or NaN when it fails.
double NumberOf(bool ok, CellId cell) {
  double number = std::nan("");
  if (ok && !ValueAsNumber(cell, &number)) number = std::nan("");
  if (ok) ReleaseCell(cell);
  return number;
}

double ThroughCallBuiltin(CellId node, BuiltinFunctionNumber function) {
  CellId out = kNoCell;
  const bool ok = CallBuiltin(node, function, &out);
  return NumberOf(ok, out);
}

double ThroughStatistic(CellId xVariable, BuiltinFunctionNumber function) {
  CellId value = kNoCell;
  if (!GetObjectData(xVariable, &value)) return std::nan("");
  CellId out = kNoCell;
  const bool ok = StatisticOverAllCases(value, function, &out);
  ReleaseCell(value);
  return NumberOf(ok, out);
}

void BM_StatisticThroughCallBuiltin(benchmark::State& state, BuiltinFunctionNumber function) {
  const Cases& v = TheCases();
  const CellId node = function == kMean ? v.mean : v.median;
  const double expected = v.ok ? ThroughStatistic(v.xVariable, function) : std::nan("");
  if (!v.ok || std::isnan(expected) || ThroughCallBuiltin(node, function) != expected) {
    state.SkipWithError("the call's statistic is not the kernel's");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(ThroughCallBuiltin(node, function));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(v.x.size()));
}
BENCHMARK_CAPTURE(BM_StatisticThroughCallBuiltin, Mean, kMean)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StatisticThroughCallBuiltin, Median, kMedian)
    ->Unit(benchmark::kMillisecond);

void BM_StatisticOverAllCases(benchmark::State& state, BuiltinFunctionNumber function) {
  const Cases& v = TheCases();
  if (!v.ok) {
    state.SkipWithError("the variables could not be made");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(ThroughStatistic(v.xVariable, function));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(v.x.size()));
}
BENCHMARK_CAPTURE(BM_StatisticOverAllCases, Mean, kMean)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StatisticOverAllCases, Median, kMedian)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvel
