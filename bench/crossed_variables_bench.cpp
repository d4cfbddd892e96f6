// One crossing step of two category records over 10 million cases (100 and 50 categories,
// labelled), against the plain loop a programmer would write: y x nx + x into a new array,
// -1 where either code is missing. The crossed codes are checked against the loop's once,
// before the timing.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_scale.h"
#include "bench/object_store_for_bench.h"
#include "lang/crossed_variables.h"
#include "store/property_table.h"
#include "store/text_vector_builders.h"
#include "store/text_vectors.h"

namespace korvel {
namespace {

// With these sizes the crossed codes run from 0 to 99 x 50 + 49 = 4999, far inside an int32_t.
constexpr int32_t kYCategories = 100;
constexpr int32_t kXCategories = 50;

// The codes stay here beside the cells made from them, so that the plain loop reads the same
// values CrossVariables is given. ok stays false unless both records were made.
struct Records {
  std::vector<int32_t> y;
  std::vector<int32_t> x;
  CellId yRecord = kNoCell;
  CellId xRecord = kNoCell;
  bool ok = false;
};

// A relation of the categories labelled "c0", "c1", ...
CellId LabelledCategories(int32_t count) {
  CellId relation = kNoCell;
  if (!NewRelationCell(count, &relation)) return kNoCell;
  TextVector labels;
  if (!NewTextVector(0, &labels)) return kNoCell;
  for (int32_t i = 0; i < count; ++i) {
    const std::string text = "c" + std::to_string(i);
    CountedString label;
    // Byte 0 holds the length and the characters follow from byte 1: "c42" becomes 3, 'c', '4',
    // '2'. The length must fit one byte; 100 categories need at most 3 characters.
    label.bytes[0] = static_cast<uint8_t>(text.size());
    for (size_t k = 0; k < text.size(); ++k) label.bytes[k + 1] = static_cast<uint8_t>(text[k]);
    if (!AppendTextVectorItem(&labels, label)) return kNoCell;
  }
  CellId cell = kNoCell;
  if (!NewTextVectorCell(labels, &cell) || !AddProperty(relation, kCategoryLabelsKey, cell)) {
    return kNoCell;
  }
  return relation;
}

// A target of kNoCell is refused here, so a failed LabelledCategories can be passed straight in
// and shows up as a missing record.
CellId RecordOf(const std::vector<int32_t>& codes, CellId target, CellId source) {
  const BlockId block = BlockOf(codes);
  CellId mapping = kNoCell;
  if (block == kNoBlock || target == kNoCell ||
      !NewCaseMappingCell(block, target, source, &mapping)) {
    return kNoCell;
  }
  return mapping;
}

const Records& TheRecords() {
  // Made on the first call and then shared by both benchmarks, so neither times the set-up. The
  // fixed seed gives the same codes in every run.
  static const Records records = [] {
    Records r;
    const auto n = static_cast<size_t>(bench::ScaledCount(10'000'000));
    std::mt19937_64 random(31);
    r.y.resize(n);
    r.x.resize(n);
    for (size_t i = 0; i < n; ++i) {
      // About one y in 100 is missing; x never is, so only y puts -1 into the crossed codes.
      r.y[i] = random() % 100 == 0 ? -1 : static_cast<int32_t>(random() % kYCategories);
      r.x[i] = static_cast<int32_t>(random() % kXCategories);
    }
    // Each early return from here on leaves ok false, which makes the benchmarks skip instead of
    // timing half-made records.
    if (!NewObjectStoreForBench()) return r;
    CellId cases = kNoCell;
    if (!NewRelationCell(static_cast<int32_t>(n), &cases)) return r;
    r.yRecord = RecordOf(r.y, LabelledCategories(kYCategories), cases);
    r.xRecord = RecordOf(r.x, LabelledCategories(kXCategories), cases);
    r.ok = r.yRecord != kNoCell && r.xRecord != kNoCell;
    return r;
  }();
  return records;
}

std::vector<int32_t> PlainCrossing(const Records& r) {
  std::vector<int32_t> crossed(r.y.size());
  for (size_t i = 0; i < crossed.size(); ++i) {
    // y 3 and x 7 give 3 x 50 + 7 = 157. The missing test comes first, since y -1 with x 7 would
    // otherwise give -43.
    crossed[i] = r.y[i] < 0 || r.x[i] < 0 ? -1 : r.y[i] * kXCategories + r.x[i];
  }
  return crossed;
}

// The codes of the crossed mapping, or nothing when the crossing fails.
std::vector<int32_t> CrossedCodes(const Records& r) {
  CellId crossed = kNoCell;
  if (!CrossVariables(r.yRecord, r.xRecord, &crossed)) return {};
  BlockId codes = kNoBlock;
  CaseMappingBlock(crossed, &codes);
  // The codes are taken into a vector before the release, so the result does not depend on the
  // crossed cell.
  std::vector<int32_t> elements = ElementsOfBlock<int32_t>(codes);
  ReleaseCell(crossed);
  return elements;
}

void BM_CrossVariables(benchmark::State& state) {
  const Records& r = TheRecords();
  if (!r.ok) {
    state.SkipWithError("the category records could not be made");
    return;
  }
  // A failed crossing gives an empty vector, which differs from the loop's codes and so ends here
  // too.
  if (CrossedCodes(r) != PlainCrossing(r)) {
    state.SkipWithError("the crossed codes are not the plain loop's");
    return;
  }
  for (auto _ : state) {
    CellId crossed = kNoCell;
    if (!CrossVariables(r.yRecord, r.xRecord, &crossed)) {
      state.SkipWithError("CrossVariables failed");
      return;
    }
    benchmark::DoNotOptimize(crossed);
    // The release is timed with the crossing; without it each iteration would leave one more
    // mapping in the store.
    ReleaseCell(crossed);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(r.y.size()));
}
BENCHMARK(BM_CrossVariables)->Unit(benchmark::kMillisecond);

void BM_PlainCrossingLoop(benchmark::State& state) {
  const Records& r = TheRecords();
  if (!r.ok) {
    state.SkipWithError("the category records could not be made");
    return;
  }
  for (auto _ : state) {
    // The array is allocated and freed inside the timing, as the crossed mapping is made and
    // released in the other benchmark.
    std::vector<int32_t> crossed = PlainCrossing(r);
    benchmark::DoNotOptimize(crossed.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(r.y.size()));
}
BENCHMARK(BM_PlainCrossingLoop)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvel
