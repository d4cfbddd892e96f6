// Manip > Sample over 10 million cases carrying 10 numeric variables, each beside the plain
// loop of the same draws and gathers: a 10% sample without replacement (a mark per case,
// redrawn on a hit, then the marked cases in order) and a 100% sample with replacement
// (goal: within 1.5 times for both). Both draw from the same seeded generator; what the
// command made is checked against the plain values once, before the timing, and discarded
// after every turn.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "bench/bench_scale.h"
#include "bench/document_for_bench.h"
#include "desktop/random_data.h"
#include "desktop/relation_finding_folders.h"
#include "desktop/sample_command.h"
#include "desktop/trash.h"
#include "desktop/variable_relations.h"
#include "foundation/counted_strings.h"
#include "foundation/error_state.h"
#include "numeric/random_generators.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/cell_readers.h"
#include "store/object_holders.h"
#include "store/object_values.h"
#include "store/owned_value.h"
#include "testing/plain_samples.h"

namespace korvel {
namespace {

// Also the length of the names table in TheBench and the number of members a sampled relation must
// have to pass the check in TimeSample.
constexpr int32_t kCarried = 10;
constexpr double kSeed = 4242.0;

// The same data held twice: values[k] is the plain array and variables[k] the store's variable
// made from it, so index k must mean the same column in both. ok stays false unless the whole
// set-up succeeded.
struct SampleBench {
  bool ok = false;
  int32_t n = 0;
  std::vector<std::vector<double>> values;
  std::vector<CellId> variables;
};

// Copies up to the terminating zero, so text must be zero-terminated. The cast keeps a char above
// 127 from being passed on as a negative number.
CountedString NameOf(const char* text) {
  CountedString name;
  ClearCountedString(&name);
  for (const char* c = text; *c != '\0'; ++c) {
    AppendCharToCountedString(&name, static_cast<uint8_t>(*c));
  }
  return name;
}

// Returns kNoCell when the block, its lock or the variable cannot be had, which TheBench takes as
// a failed set-up.
CellId NumberVariable(CellId relation, const char* name, const std::vector<double>& values) {
  BlockId block = kNoBlock;
  if (!NewBlockOfDoubles(static_cast<int32_t>(values.size()), &block)) return kNoCell;
  {
    // The inner scope ends the write lock before the block is handed to MakeVariableFromVector.
    LockedBlock locked(block, LockedBlock::Access::Write);
    if (!locked.ok()) return kNoCell;
    std::copy(values.begin(), values.end(), reinterpret_cast<double*>(locked.bytes().data()));
  }
  CellId variable = kNoCell;
  return MakeVariableFromVector(relation, block, NameOf(name), &variable) ? variable : kNoCell;
}

// Built on the first call and shared by the four benchmarks, so the document is started once and
// the set-up stays out of their timed loops. Every early return hands back a bench with ok still
// false, and callers must test it before using the variables.
SampleBench& TheBench() {
  static SampleBench bench = [] {
    SampleBench made;
    made.n = static_cast<int32_t>(bench::ScaledCount(10'000'000, 16));
    std::mt19937_64 random(64);
    made.values.assign(kCarried, std::vector<double>(static_cast<size_t>(made.n)));
    for (auto& values : made.values) {
      // Whole numbers from 0 to 999999 over 8 are exact in a double (13 gives 1.625), so the
      // values can be compared with == after their trip through the store.
      for (double& x : values) x = static_cast<double>(random() % 1000000) / 8;
    }
    if (!StartDocumentForBench(640, 480)) return made;
    CellId relation = kNoCell;
    if (!MakeNewRelation(NameOf("source"), &relation, made.n)) return made;
    const char* names[kCarried] = {"c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9"};
    for (int32_t k = 0; k < kCarried; ++k) {
      const CellId variable =
          NumberVariable(relation, names[k], made.values[static_cast<size_t>(k)]);
      if (variable == kNoCell) return made;
      made.variables.push_back(variable);
    }
    // An error left pending by the calls above spoils the set-up even when each of them returned
    // success.
    made.ok = !ErrorPending();
    return made;
  }();
  return bench;
}

// Called before each side draws in the check, so that the command and the plain loop start from
// the same generator state and pick the same cases. The timed loops do not call it between turns,
// so each turn draws on from where the last one stopped.
void Seed() {
  ResetRandomGenerator();
  SetTypedRandomSeed(kSeed);
}

SamplingRequest RequestOf(double percent, bool withReplacement) {
  SamplingRequest request;
  request.random = 1;
  request.percent = percent;
  request.withReplacement = withReplacement ? 1 : 0;
  // No indices are asked for: the check expects the carried variables as the relation's only
  // members.
  request.makeIndices = 0;
  return request;
}

// The plain loop: the draws as the command is described, then every gather.
std::vector<std::vector<double>> PlainSampleAndGathers(const SampleBench& bench,
                                                       double percent, bool withReplacement) {
  // One set of picks serves every column, which keeps the values of a case together across the
  // gathered vectors. A case picked twice is simply gathered twice.
  const std::vector<int32_t> picked = fixtures::PlainSample(percent, withReplacement, bench.n);
  std::vector<std::vector<double>> gathered(kCarried, std::vector<double>(picked.size()));
  for (size_t v = 0; v < kCarried; ++v) {
    const std::vector<double>& from = bench.values[v];
    std::vector<double>& to = gathered[v];
    for (size_t i = 0; i < picked.size(); ++i) to[i] = from[static_cast<size_t>(picked[i])];
  }
  return gathered;
}

// An empty vector stands for any failure, so the comparison with non-empty plain values then fails
// without a separate error path.
std::vector<double> NumbersOf(CellId variable) {
  OwnedValue data;
  BlockId block = kNoBlock;
  if (!GetObjectData(variable, data.out()) || !GetNumberVectorBlock(data.id(), &block)) return {};
  std::vector<double> values(static_cast<size_t>(BlockDoubleCount(block)));
  // Sizes are in bytes, 8 to a double, and must fit an int32_t: 10 million values take 80,000,000
  // bytes.
  if (!ReadBlockBytes({reinterpret_cast<uint8_t*>(values.data()), values.size() * 8}, block, 0,
                      static_cast<int32_t>(values.size() * 8))) {
    return {};
  }
  return values;
}

// Out of its folder first: an icon on the desktop goes only through the trash.
void Discard(CellId object) {
  UnlinkObjectFromHolders(object);
  DiscardObject(object, false);
  // The queue is run at once so that the storage is given back before LiveBlockBytes is read and
  // before the next timed sample.
  RunDiscardQueue();
}

void TimeSample(benchmark::State& state, double percent, bool withReplacement) {
  SampleBench& bench = TheBench();
  if (!bench.ok) {
    state.SkipWithError("the variables could not be made");
    return;
  }
  const SamplingRequest request = RequestOf(percent, withReplacement);
  // Read before the first sample, so that the difference after Discard is what that sample left
  // behind.
  const int64_t bytesBefore = LiveBlockBytes();
  Seed();
  const CellId sampled = SampleVariables(request, bench.variables, bench.n);
  // Without this second seeding the plain loop would draw on from the command's last state and
  // pick other cases.
  Seed();
  const std::vector<std::vector<double>> plain =
      PlainSampleAndGathers(bench, percent, withReplacement);
  const std::vector<CellId> members =
      sampled == kNoCell ? std::vector<CellId>{} : RelationMembers(sampled);
  bool same = members.size() == kCarried;
  // Members must come in the order of bench.variables. A wrong member count or the first differing
  // column ends the comparison.
  for (size_t k = 0; same && k < kCarried; ++k) same = NumbersOf(members[k]) == plain[k];
  if (sampled != kNoCell) Discard(sampled);
  if (!same || ErrorPending()) {
    state.SkipWithError("the sample did not carry the plain values");
    return;
  }
  // The sample's values go with its relation; what the document keeps of it (its lists'
  // room) is small beside them.
  const int64_t sampleBytes =
      static_cast<int64_t>(plain.front().size()) * kCarried * static_cast<int64_t>(sizeof(double));
  const int64_t keptBytes = LiveBlockBytes() - bytesBefore;
  state.counters["kept_bytes"] = static_cast<double>(keptBytes);
  // If 1,000,000 cases were picked, sampleBytes is 1,000,000 * 10 * 8 = 80,000,000, and more than
  // 8,000,000 bytes kept counts as a relation that was not discarded.
  if (keptBytes > sampleBytes / 10) {
    state.SkipWithError("the sample's relation was not discarded");
    return;
  }
  for (auto _ : state) {
    const CellId made = SampleVariables(request, bench.variables, bench.n);
    // Only SampleVariables is timed; testing and discarding its result happen while the clock is
    // stopped.
    state.PauseTiming();
    if (made == kNoCell) {
      state.SkipWithError("the sample made nothing");
      // SkipWithError does not leave the loop by itself.
      break;
    }
    Discard(made);
    state.ResumeTiming();
  }
}

void TimePlain(benchmark::State& state, double percent, bool withReplacement) {
  SampleBench& bench = TheBench();
  if (!bench.ok) {
    state.SkipWithError("the variables could not be made");
    return;
  }
  Seed();
  for (auto _ : state) {
    // Keeps the compiler from dropping the work because nothing reads the result.
    benchmark::DoNotOptimize(PlainSampleAndGathers(bench, percent, withReplacement));
  }
}

void BM_SampleTenPercentWithout(benchmark::State& state) { TimeSample(state, 10, false); }
void BM_PlainSampleTenPercentWithout(benchmark::State& state) { TimePlain(state, 10, false); }
void BM_SampleAllWith(benchmark::State& state) { TimeSample(state, 100, true); }
void BM_PlainSampleAllWith(benchmark::State& state) { TimePlain(state, 100, true); }

// Interleaved: each sample beside its baseline.
BENCHMARK(BM_SampleTenPercentWithout)->Unit(benchmark::kMillisecond)->UseRealTime();
// Unit and clock match the sample's registration above, so the two reported times can be divided
// directly.
BENCHMARK(BM_PlainSampleTenPercentWithout)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SampleAllWith)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainSampleAllWith)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace korvel
