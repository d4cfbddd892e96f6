/*
 * Seeds the random generators, fills blocks of doubles with deviates or arithmetic patterns, and
 * turns such blocks into named, selected variables. Both kinds of variable take the same path: a
 * block is allocated, filled while locked, and handed to MakeVariableFromVector with a relation of
 * as many cases as the block has values. One shared flag records that a seed is in force;
 * FillRandomDeviates does not look at it, so its callers must seed first. Pattern sizes are worked
 * out in 64 bits and checked before anything is allocated.
 */
#include "desktop/random_data.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

#include "desktop/desktop_roles.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_selection.h"
#include "desktop/relation_finding_folders.h"
#include "desktop/variable_relations.h"
#include "foundation/clamps.h"
#include "foundation/counted_strings.h"
#include "foundation/dates.h"
#include "foundation/error_state.h"
#include "foundation/number_text.h"
#include "foundation/string_lists.h"
#include "lang/default_names.h"
#include "lang/object_answers.h"
#include "numeric/double_kernels.h"
#include "numeric/random_deviates.h"
#include "numeric/random_generators.h"
#include "numeric/special_values.h"
#include "platform/cursors.h"
#include "platform/event_pump.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/block_views.h"
#include "store/current_window.h"
#include "store/relation_finding.h"

namespace korvel {

namespace {

RandomDataCommandState state;

constexpr ErrorCode kBlockTooLarge = 710;
constexpr int16_t kDefaultNamesList = 4;
constexpr int16_t kRandomRelationItem = 18;  // "Ran Data"
constexpr int16_t kPatternNameItem = 12;     // "Pattern"
// "Unif", "Norm", "BTrials", "Bino", "Poiss": items 7 to 11, by distribution.
constexpr int16_t kFirstDeviateNameItem = 7;
// Lifts a quotient that rounding left just under a whole number: 0.3 / 0.1 gives
// 2.9999999999999996, which floor would cut to 2, but the product is just above 3.
constexpr double kRoundingFactor = 1.0000000001;
constexpr CursorId kWatchCursor = 4;

// A new block of count doubles, written by the routine while locked; freed again when it
// cannot be locked.
template <typename Fill>
bool NewDoublesBlock(int32_t count, Fill fill, BlockId* out) {
  BlockId block = kNoBlock;
  if (!NewBlockOfDoubles(count, &block)) return false;
  MemHandle handle = kNoMemHandle;
  BlockLockRecord lock;
  if (!LockBlockForWrite(block, &handle, &lock)) {
    FreeBlock(block);
    return false;
  }
  // The routine gets exactly count slots and must not keep the span, since the block is unlocked
  // right after. The id is handed out only once the block is filled and unlocked.
  fill(ElementsOf<double>(MemHandleBytes(handle)).first(static_cast<size_t>(count)));
  UnlockBlock(lock);
  *out = block;
  return true;
}

// The counter carries on from call to call. Started at 0 it numbers from the first name ("Norm1");
// started at -1 it lets the first name stand bare ("Pattern").
void DefaultName(int16_t item, CellId container, int32_t* counter, CountedString* out) {
  CountedString base;
  CopyListString(&base, kDefaultNamesList, item);
  MakeUniqueDefaultName(container, base, counter, out);
}

}  // namespace

const RandomDataCommandState& GetRandomDataCommandState() { return state; }
// Clears the flag but not the generator, so the next EnsureRandomSeeded takes a clock seed again.
void ResetRandomDataCommandState() { state = RandomDataCommandState{}; }

double ClockSeedMagnitude(uint32_t clock) {
  // Widened to 64 bits before the sign is changed: 0x80000000 becomes 2147483648 and is then
  // pinned to 2147483647, where a 32-bit negation would overflow.
  const int64_t signedClock = static_cast<int32_t>(clock);
  return static_cast<double>(std::min(signedClock < 0 ? -signedClock : signedClock,
                                      kLargestSeed));
}

void EnsureRandomSeeded() {
  if (state.randomSeededSinceStart) return;
  // The reset comes before the seeding, so that it cannot undo the seed.
  ResetRandomGenerator();
  uint32_t clock = 0;
  SeedFromClock(&clock);
  const double seed = ClockSeedMagnitude(clock);
  SetRandomSeed(&seed);
  state.randomSeededSinceStart = true;
}

void SetTypedRandomSeed(double seed) {
  SetRandomSeed(&seed);
  state.randomSeededSinceStart = true;
}

int64_t PatternValueCount(double from, double to, double step) {
  if (step == 0.0 || !std::isfinite(step) || !std::isfinite(from) || !std::isfinite(to)) {
    return 0;
  }
  // From 10 to 1 by -3 the quotient is 3, so there are 3 steps and 4 values: 10, 7, 4, 1. A step
  // that points away from the end gives a negative quotient and no values.
  const double steps = std::floor((to - from) / step * kRoundingFactor);
  if (steps < 0.0) return 0;
  const int64_t m = SaturatingToInt64(steps);
  // A saturated count is returned as it is, because adding 1 would overflow.
  return m == INT64_MAX ? m : m + 1;
}

int64_t PatternTotal(int64_t m, int64_t each, int64_t whole) {
  if (m <= 0 || each <= 0 || whole <= 0) return 0;
  int64_t product = 0;
  if (__builtin_mul_overflow(m, each, &product) || __builtin_mul_overflow(product, whole, &product)) {
    return INT64_MAX;
  }
  return product;
}

bool DoublesFitOneBlock(int64_t count) {
  // A block's size in bytes must fit a signed 32-bit number, so the limit is 268435455 doubles. A
  // negative count is refused with the same error.
  if (count >= 0 && count <= INT32_MAX / static_cast<int64_t>(sizeof(double))) return true;
  PostError(kBlockTooLarge);
  return false;
}

int32_t DefaultNewDataCaseCount() {
  constexpr int32_t kNoWindowCases = 100;
  int32_t cases = 0;
  if (CaseCountOfObject(GetCurrentWindow(), &cases) && cases > 0) return cases;
  return kNoWindowCases;
}

void FillRandomDeviates(RandomDistribution distribution, double first, double second,
                        double* values, int32_t n) {
  switch (distribution) {
    case RandomDistribution::Uniform:
      FillUniformDeviates(values, n);
      return;
    case RandomDistribution::Normal:
      FillNormalDeviates(values, n);
      // Scaling comes before shifting: a deviate of 0.5 with mu 10 and sigma 2 gives 11, while the
      // other order would give 21.
      for (int32_t i = 0; i < n; ++i) values[i] *= second;
      for (int32_t i = 0; i < n; ++i) values[i] += first;
      return;
    case RandomDistribution::Bernoulli:
      BernoulliDeviates(values, &first, n);
      return;
    case RandomDistribution::Binomial:
      BinomialDeviates(values, &second, SaturatingToInt32(first), n);
      return;
    case RandomDistribution::Poisson:
      PoissonDeviates(values, &first, n);
      return;
  }
}

void GenerateRandomVariables(RandomDistribution distribution, int32_t n, double first,
                             double second, int32_t k) {
  if (n <= 0 || k <= 0 || !DoublesFitOneBlock(n)) return;
  NewObjectFolderScope restore;
  CellId container = GetNewObjectFolder();
  CellId foundFolder = kNoCell;
  CellId foundRelation = kNoCell;
  // This lookup serves the name, which has to be unique in the folder where the relation will go.
  // UseRelationForNewObjects below must get the same criteria, or the name would be checked
  // against the wrong folder.
  if (FindDestinationRelation(RelationCriteria{n, std::max(1, k - 5)}, &foundFolder,
                              &foundRelation)) {
    container = foundFolder;
  }
  CountedString relationName;
  int32_t relationCounter = -1;
  DefaultName(kRandomRelationItem, container, &relationCounter, &relationName);
  CellId previous = kNoCell;
  CellId relation = kNoCell;
  if (!UseRelationForNewObjects(relationName, RelationCriteria{n, std::max(1, k - 5)}, &previous,
                                &relation)) {
    return;
  }
  bool wasBusy = false;
  GetBusyState(wasBusy);
  SetBusyState(true);
  EnsureRandomSeeded();
  // Distributions count from 1, so Normal (2) takes item 7 + 2 - 1 = 8, "Norm".
  const int16_t nameItem =
      static_cast<int16_t>(kFirstDeviateNameItem + static_cast<int16_t>(distribution) - 1);
  int32_t counter = 0;
  bool firstMade = true;
  for (int32_t v = 0; v < k; ++v) {
    BlockId values = kNoBlock;
    const auto fill = [&](std::span<double> slots) {
      FillRandomDeviates(distribution, first, second, slots.data(), n);
    };
    if (!NewDoublesBlock(n, fill, &values)) {
      // A pending error ends the loop, while a failure without one skips just this variable.
      // Leaving by break rather than return lets the busy state and cursor be put back below.
      if (ErrorPending()) break;
      continue;
    }
    // The drawing itself may have posted an error; the block is not yet part of a variable and is
    // freed here.
    if (ErrorPending()) {
      FreeBlock(values);
      break;
    }
    CountedString name;
    DefaultName(nameItem, GetNewObjectFolder(), &counter, &name);
    CellId variable = kNoCell;
    if (!MakeVariableFromVector(relation, values, name, &variable)) continue;
    // Goes by the first variable made, not by v == 0, so the old selection is still replaced when
    // earlier rounds were skipped.
    if (firstMade) {
      SelectOnlyIcon(variable);
      firstMade = false;
    } else {
      SelectIconAsX(variable);
    }
  }
  SetBusyState(wasBusy);
  SelectCursor(kArrowCursor);
}

bool NewUniformDeviatesBlock(int32_t n, BlockId* out) {
  EnsureRandomSeeded();
  return NewDoublesBlock(n, [n](std::span<double> slots) { FillUniformDeviates(slots.data(), n); },
                         out);
}

bool NewRepeatedEachSequenceBlock(double from, double step, int32_t m, int32_t each,
                                  int32_t total, BlockId* out) {
  const auto fill = [&](std::span<double> slots) {
    // Slots beyond m x each keep the missing value, and a product larger than total is cut off: 3
    // values twice each in 7 slots leave the last one missing.
    std::fill(slots.begin(), slots.end(), MissingValue);
    double value = from;
    size_t at = 0;
    for (int32_t i = 0; i < m && at < slots.size(); ++i) {
      for (int32_t j = 0; j < each && at < slots.size(); ++j) slots[at++] = value;
      value += step;
    }
  };
  return NewDoublesBlock(total, fill, out);
}

bool NewRepeatedSequenceBlock(double from, double step, int32_t m, int32_t repeatFlag,
                              int32_t total, BlockId* out) {
  const auto fill = [&](std::span<double> slots) {
    std::fill(slots.begin(), slots.end(), MissingValue);
    const int32_t written = std::clamp(m, 0, total);
    FillArithmeticSequence(&from, &step, written, slots.data());
    if (repeatFlag == 1 || written == 0) return;
    // Reads slots already filled, so the last run may be partial: 1, 3, 5 in 7 slots gives 1, 3,
    // 5, 1, 3, 5, 1.
    for (size_t i = static_cast<size_t>(written); i < slots.size(); ++i) {
      slots[i] = slots[i - static_cast<size_t>(written)];
    }
  };
  return NewDoublesBlock(total, fill, out);
}

bool NewPatternBlock(double from, double to, double step, int32_t each, int32_t whole,
                     BlockId* out) {
  // From 10 to 1 with step 3 the two tests disagree and the step becomes -3. When from equals to,
  // either sign gives one value.
  if ((from < to) != (step > 0.0)) step = -step;
  const int64_t m = PatternValueCount(from, to, step);
  const int64_t total = PatternTotal(m, each, whole);
  if (total <= 0 || total > kLargestValueCount || !DoublesFitOneBlock(total)) {
    // DoublesFitOneBlock posts its own error; this covers the totals refused before it is reached,
    // zero among them, without posting over a pending error.
    if (!ErrorPending()) PostError(kBlockTooLarge);
    return false;
  }
  // Neither this product nor the indexing below needs a guard: the checked total is m x each x
  // whole, so the runs fill the slots exactly.
  const auto run = static_cast<size_t>(m * each);
  const auto fill = [&](std::span<double> slots) {
    double value = from;
    size_t at = 0;
    for (int64_t i = 0; i < m; ++i) {
      for (int32_t j = 0; j < each; ++j) slots[at++] = value;
      value += step;
    }
    for (size_t i = run; i < slots.size(); ++i) slots[i] = slots[i - run];
  };
  return NewDoublesBlock(static_cast<int32_t>(total), fill, out);
}

bool GeneratePatternedVariable(double from, double to, double step, int32_t each,
                               int32_t whole) {
  SelectCursor(kWatchCursor);
  BlockId values = kNoBlock;
  // Built before a relation is looked for, so a refused total leaves no new relation behind.
  if (!NewPatternBlock(from, to, step, each, whole, &values)) return false;
  NewObjectFolderScope restore;
  CellId previous = kNoCell;
  CellId relation = kNoCell;
  // The case count is read back from the block: 16 values take 128 bytes, and 128 / 8 is 16.
  const RelationCriteria criteria{BlockSize(values) / static_cast<int32_t>(sizeof(double)), 1};
  if (!FindOrMakeRelationForCases(criteria, &previous, &relation)) {
    FreeBlock(values);
    return false;
  }
  CountedString name;
  int32_t counter = -1;
  DefaultName(kPatternNameItem, GetNewObjectFolder(), &counter, &name);
  CellId variable = kNoCell;
  if (!MakeVariableFromVector(relation, values, name, &variable)) return false;
  SelectOnlyIcon(variable);
  return true;
}

}  // namespace korvel
