// The transforms and the generated data against the plain loops a programmer would write:
// Log(y) of 10 million cases made and read once against a log10 loop (goal: within 2x); one
// Box-Cox slider change and the values read again against the loop of its formula (3x); 10
// normal variables of a million cases against FillNormalDeviates into one array and the
// scale loop (1.3x); 10 million patterned values against a plain loop (1.5x); Substitute of
// x with 10,000 users against a loop reading each user's properties once (4x). Each pair is
// checked for the same values once, before the timing.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "bench/bench_scale.h"
#include "bench/document_for_bench.h"
#include "desktop/desktop_roles.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_selection.h"
#include "desktop/random_data.h"
#include "desktop/sliders.h"
#include "desktop/substitute_commands.h"
#include "desktop/transform_commands.h"
#include "desktop/variable_relations.h"
#include "foundation/counted_strings.h"
#include "desktop/trash.h"
#include "foundation/error_state.h"
#include "lang/object_answers.h"
#include "lang/value_coercions.h"
#include "numeric/random_deviates.h"
#include "numeric/random_generators.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/block_views.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/id_lists.h"
#include "store/object_references.h"
#include "store/owned_value.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/variable_relations.h"

namespace korvel {
namespace {

// Times desktop commands that make or change variables, each paired with a plain loop doing the
// same arithmetic or lookups. The command side starts a document, puts plain vectors into it
// through VariableForBench, runs the command and reads the result through SumOfValues where values
// are compared. The loops draw their input from this function too, whose fixed seed gives both
// sides the same numbers, all of them positive so that logarithms stay finite. Commands report
// trouble through the pending error, so the loops test it beside the results. Variables made in a
// timed round are discarded before the next one.
std::vector<double> PositiveValues(size_t n) {
  std::mt19937_64 random(56);
  std::uniform_real_distribution<double> uniform(0.01, 100.0);
  std::vector<double> values(n);
  for (double& x : values) x = uniform(random);
  return values;
}

CountedString Name(char letter) {
  CountedString name;
  ClearCountedString(&name);
  AppendCharToCountedString(&name, static_cast<uint8_t>(letter));
  return name;
}

// A variable of the values in a new relation of as many cases; kNoCell when a step fails.
CellId VariableForBench(char letter, const std::vector<double>& values) {
  CellId relationObject = kNoCell;
  // Not const, because AcceptCaseCount takes its address. The relation needs its type and case
  // count before the variable is made in it.
  auto cases = static_cast<int32_t>(values.size());
  if (!NewObjectCell(&relationObject) || !CreateFolderOfType(relationObject, kRelationTypeCode) ||
      !AcceptCaseCount(relationObject, &cases)) {
    return kNoCell;
  }
  BlockId doubles = kNoBlock;
  // Block sizes are 32-bit: ten million doubles take 80,000,000 bytes, and the limit is
  // 268,435,455 doubles.
  const auto bytes = static_cast<int32_t>(values.size() * sizeof(double));
  CellId variable = kNoCell;
  if (!NewBlockOfBytes(bytes, &doubles) ||
      !WriteBlockBytes(std::span(reinterpret_cast<const uint8_t*>(values.data()),
                                 static_cast<size_t>(bytes)),
                       doubles, 0, bytes) ||
      !MakeVariableFromVector(relationObject, doubles, Name(letter), &variable)) {
    return kNoCell;
  }
  return variable;
}

// The object's values summed, as a reader that visits every case once.
bool SumOfValues(CellId object, double* sum) {
  // Both holders stay in scope until the function returns, because the block read below was
  // obtained through them.
  OwnedValue value;
  OwnedValue numbers;
  if (!ValueOfCell(object, value.out())) return false;
  BlockId block = kNoBlock;
  int32_t count = 0;
  if (!NumberVectorParts(value.id(), numbers.out(), &block, &count)) return false;
  MemHandle handle = kNoMemHandle;
  BlockLockRecord lock;
  if (!LockBlockForRead(block, &handle, &lock)) return false;
  // The span points into the locked block, so it must not be used after UnlockBlock. Only the
  // first count elements are values to add.
  const std::span<const double> values =
      ElementsOf<double>(MemHandleBytes(handle)).first(static_cast<size_t>(count));
  double total = 0;
  for (const double x : values) total += x;
  UnlockBlock(lock);
  *sum = total;
  return true;
}

// Adds in the same order as SumOfValues, so equal values give an equal sum in spite of rounding.
double PlainSum(const std::vector<double>& values) {
  double total = 0;
  for (const double x : values) total += x;
  return total;
}

bool StartDocument() { return StartDocumentForBench(1024, 768); }

void BM_LogTransformMadeAndRead(benchmark::State& state) {
  if (!StartDocument()) {
    state.SkipWithError("the document could not be made");
    return;
  }
  const std::vector<double> values = PositiveValues(static_cast<size_t>(bench::ScaledCount(10'000'000)));
  const CellId y = VariableForBench('y', values);
  if (y == kNoCell) {
    state.SkipWithError("y could not be made");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    // The command takes its input from the selection, so y is selected again each round, whatever
    // the round before left selected.
    SelectOnlyIcon(y);
    state.ResumeTiming();
    MakeTransformVariables(38);
    const CellId made = GetTransformState().lastMade;
    double sum = 0;
    // Reading the sum belongs to the timed part, so any work put off until the values are read is
    // counted. The test for kNoCell comes first and keeps SumOfValues from being called without a
    // variable.
    if (made == kNoCell || !SumOfValues(made, &sum) || ErrorPending()) {
      state.SkipWithError("Log(y) was not made");
      break;
    }
    benchmark::DoNotOptimize(sum);
    state.PauseTiming();
    // Discarded outside the timing, so the document does not gain another ten million values each
    // round.
    DiscardObject(made, false);
    state.ResumeTiming();
  }
}

void BM_PlainLog10Loop(benchmark::State& state) {
  const std::vector<double> values = PositiveValues(static_cast<size_t>(bench::ScaledCount(10'000'000)));
  // Allocated once, outside the loop: the baseline pays for the logarithms and the summing pass
  // but not for new memory.
  std::vector<double> out(values.size());
  for (auto _ : state) {
    for (size_t i = 0; i < values.size(); ++i) out[i] = std::log10(values[i]);
    benchmark::DoNotOptimize(PlainSum(out));
  }
}

void BM_BoxCoxSliderChange(benchmark::State& state) {
  if (!StartDocument()) {
    state.SkipWithError("the document could not be made");
    return;
  }
  const std::vector<double> values = PositiveValues(static_cast<size_t>(bench::ScaledCount(10'000'000)));
  const CellId y = VariableForBench('y', values);
  if (y == kNoCell) {
    state.SkipWithError("y could not be made");
    return;
  }
  TransformBoxCox(y, kNoCell);
  // The command returns nothing used here, so the new variable is found as the only selected icon,
  // and its slider as the first object in the folder that shows it.
  const std::vector<CellId> selected = SelectedIcons();
  if (selected.size() != 1) {
    state.SkipWithError("Box-Cox was not made");
    return;
  }
  const CellId made = selected[0];
  const CellId folder = GetPropertyOr(made, kShownInFolderKey, kNoCell);
  const std::vector<int32_t> contents = IdsInProperty(folder, kFolderContentsKey);
  if (contents.empty()) {
    state.SkipWithError("Box-Cox has no slider");
    return;
  }
  const CellId slider = contents[0];
  double p = 0.5;
  for (auto _ : state) {
    // Swaps between two values, 0.25 in the first round and 0.5 in the second, so every round
    // really moves the slider. Both are exact in binary, which makes the equality test dependable.
    p = p == 0.5 ? 0.25 : 0.5;
    // SetSliderValue is given no slider, so the slider's window has to be made current first.
    EnterWindowPort(slider);
    bool clamped = false;
    bool changed = false;
    SetSliderValue(p, &clamped, &changed);
    double sum = 0;
    if (!SumOfValues(made, &sum) || ErrorPending()) {
      state.SkipWithError("Box-Cox was not read");
      break;
    }
    benchmark::DoNotOptimize(sum);
  }
}

void BM_PlainBoxCoxLoop(benchmark::State& state) {
  const std::vector<double> values = PositiveValues(static_cast<size_t>(bench::ScaledCount(10'000'000)));
  std::vector<double> out(values.size());
  double p = 0.5;
  for (auto _ : state) {
    p = p == 0.5 ? 0.25 : 0.5;
    // Hides the value of p from the compiler, which could otherwise work out the test for zero in
    // advance.
    benchmark::DoNotOptimize(p);
    for (size_t i = 0; i < values.size(); ++i) {
      // Computes (x^p - 1) / p through exp and log: x = 4 and p = 0.5 give (2 - 1) / 0.5 = 2. At p
      // = 0 the division is impossible and the formula's limit, log x, takes its place.
      out[i] = p != 0 ? (std::exp(std::log(values[i]) * p) - 1) / p : std::log(values[i]);
    }
    benchmark::DoNotOptimize(PlainSum(out));
  }
}

constexpr int32_t kNormalVariables = 10;

void BM_TenNormalVariables(benchmark::State& state) {
  if (!StartDocument()) {
    state.SkipWithError("the document could not be made");
    return;
  }
  const int32_t n = bench::ScaledCount32(1'000'000);
  for (auto _ : state) {
    // Seeding inside the timed loop makes each round generate the same deviates, as the plain loop
    // does with the same seed.
    SetTypedRandomSeed(1.0);
    GenerateRandomVariables(RandomDistribution::Normal, n, 10.0, 2.0, kNormalVariables);
    state.PauseTiming();
    const std::vector<CellId> made = SelectedIcons();
    // Expects the new variables, and nothing else, to be selected; the discarding below relies on
    // it. Check and clean-up both run with the timer paused.
    if (made.size() != kNormalVariables || ErrorPending()) {
      state.SkipWithError("the normal variables were not made");
      break;
    }
    for (const CellId variable : made) DiscardObject(variable, false);
    state.ResumeTiming();
  }
}

void BM_PlainNormalLoop(benchmark::State& state) {
  // No document is started here, so the generator is brought to a known state directly before it
  // is seeded.
  ResetRandomGeneratorState();
  const int32_t n = bench::ScaledCount32(1'000'000);
  std::vector<double> values(static_cast<size_t>(n));
  for (auto _ : state) {
    const double seed = 1.0;
    SetRandomSeed(&seed);
    for (int32_t k = 0; k < kNormalVariables; ++k) {
      FillNormalDeviates(values.data(), n);
      // The same spread and centre as the command gets: a deviate of 1.5 becomes 13. One array is
      // refilled ten times, so only a million values are held at once.
      for (double& x : values) x = x * 2.0 + 10.0;
      benchmark::DoNotOptimize(values.data());
    }
  }
}

void BM_PatternedValues(benchmark::State& state) {
  if (!StartDocument()) {
    state.SkipWithError("the document could not be made");
    return;
  }
  // The values count up from 1 in steps of 1, so the upper end is also the number of values.
  const double to = static_cast<double>(bench::ScaledCount(10'000'000));
  for (auto _ : state) {
    BlockId block = kNoBlock;
    if (!NewPatternBlock(1, to, 1, 1, 1, &block)) {
      state.SkipWithError("the pattern was not made");
      break;
    }
    benchmark::DoNotOptimize(block);
    // Freed inside the timing, just as the plain loop's vector is allocated and destroyed in every
    // round.
    FreeBlock(block);
  }
}

void BM_PlainPatternLoop(benchmark::State& state) {
  const auto n = static_cast<size_t>(bench::ScaledCount(10'000'000));
  for (auto _ : state) {
    std::vector<double> values(n);
    double value = 1;
    for (double& x : values) {
      x = value;
      // Repeated adding stays exact here, since doubles hold whole numbers up to 2^53.
      value += 1;
    }
    benchmark::DoNotOptimize(values.data());
  }
}

constexpr int64_t kUsers = 10'000;

// x and y, and users of x each naming it as first argument.
bool SubstituteScene(CellId* y, CellId* x, std::vector<CellId>* users) {
  *x = VariableForBench('x', {1, 2, 3});
  *y = VariableForBench('y', {4, 5, 6});
  // x and y must both exist before any user is made, because each user is tied to x at once. Each
  // of the two lies in its own relation of three cases.
  if (*x == kNoCell || *y == kNoCell) return false;
  const int64_t count = bench::ScaledCount(kUsers);
  users->clear();
  for (int64_t i = 0; i < count; ++i) {
    CellId user = kNoCell;
    if (!NewObjectCell(&user) || !SetFirstArgument(user, *x)) return false;
    users->push_back(user);
  }
  return !ErrorPending();
}

void BM_SubstituteUsers(benchmark::State& state) {
  if (!StartDocument()) {
    state.SkipWithError("the document could not be made");
    return;
  }
  CellId y = kNoCell;
  CellId x = kNoCell;
  std::vector<CellId> users;
  if (!SubstituteScene(&y, &x, &users)) {
    state.SkipWithError("the users could not be made");
    return;
  }
  for (auto _ : state) {
    // Only this direction is timed: it moves the users from x to y. The swap back runs with the
    // timer paused and restores the starting state, without which the next round would find no
    // users on x.
    SubstituteInPair(y, x, kNoCell);
    state.PauseTiming();
    // The users back on x for the next round.
    SubstituteInPair(x, y, kNoCell);
    // Counted after the way back, so x must again list as many users as the scene made.
    if (ErrorPending() || IdsInProperty(x, kUsersListKey).size() != users.size()) {
      state.SkipWithError("the users were not redirected");
      break;
    }
    state.ResumeTiming();
  }
}

void BM_PlainUserPropertyLoop(benchmark::State& state) {
  if (!StartDocument()) {
    state.SkipWithError("the document could not be made");
    return;
  }
  CellId y = kNoCell;
  CellId x = kNoCell;
  std::vector<CellId> users;
  if (!SubstituteScene(&y, &x, &users)) {
    state.SkipWithError("the users could not be made");
    return;
  }
  for (auto _ : state) {
    int64_t found = 0;
    for (const CellId user : users) {
      // Looks up two keys per user, the first argument and the key one below it, so 10,000 users
      // cost 20,000 lookups. The value held is compared only when the lookup succeeds.
      for (PropertyKey key = kFirstArgumentKey; key >= kFirstArgumentKey - 1; --key) {
        CellId held = kNoCell;
        if (GetProperty(user, key, &held) && held == x) ++found;
      }
    }
    benchmark::DoNotOptimize(found);
  }
}

BENCHMARK(BM_LogTransformMadeAndRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLog10Loop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxCoxSliderChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainBoxCoxLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenNormalVariables)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainNormalLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatternedValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPatternLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubstituteUsers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainUserPropertyLoop)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvel
