// Manip > Sort on Y, Carry X's and Rank over 10 million cases, each beside the plain way to
// the same values: the sort of a key carrying 10 numeric variables against std::sort of
// (key, case) pairs and 10 gathers (goal: within 2 times); the averaged ranks of a variable
// against std::sort of a copy of (key, case) pairs and the averaged-rank loop (goal: within
// 1.5 times). The keys hold ties; what each command made is checked against the plain
// values once, before the timing, and discarded after every turn.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "bench/bench_scale.h"
#include "bench/document_for_bench.h"
#include "bench/object_store_for_bench.h"
#include "bench/plain_orders.h"
#include "desktop/icon_selection.h"
#include "desktop/relation_finding_folders.h"
#include "desktop/sort_and_rank.h"
#include "desktop/trash.h"
#include "desktop/variable_relations.h"
#include "foundation/counted_strings.h"
#include "foundation/error_state.h"
#include "foundation/preferences_record.h"
#include "foundation/scratch_file.h"
#include "lang/object_answers.h"
#include "store/block_store.h"
#include "store/cell_readers.h"
#include "store/document.h"
#include "store/id_lists.h"
#include "store/object_values.h"
#include "store/owned_value.h"

namespace korvel {
namespace {

// Runs two desktop commands and their plain counterparts on one shared set of variables, which
// TheBench makes on first use and the four benchmarks reuse. A command benchmark first runs its
// command once outside the timing, finds the result through the object store or the icon
// selection, compares it with the plain values and discards it. The timed loop then repeats the
// command, with finding and discarding done while the clock is paused. The baselines work from the
// vectors kept in SortBench, so both sides start from equal numbers.
constexpr int32_t kCarried = 10;

// Holds the values twice: as plain vectors for the baselines and the checks, and as variables in
// the object store for the commands. ok turns true only after the last step has succeeded, so test
// it before using the ids.
struct SortBench {
  bool ok = false;
  int32_t n = 0;
  std::vector<double> key;
  std::vector<std::vector<double>> carried;
  CellId keyVariable = kNoCell;
  BlockId list = kNoBlock;  // the key, then the carried variables
};

// The name is cleared first because the characters are appended to whatever length it already
// holds.
CountedString NameOf(const char* text) {
  CountedString name;
  ClearCountedString(&name);
  for (const char* c = text; *c != '\0'; ++c) {
    AppendCharToCountedString(&name, static_cast<uint8_t>(*c));
  }
  return name;
}

// Gives kNoCell when either the block or the variable cannot be made, so callers test a single
// value.
CellId NumberVariable(CellId relation, const char* name, const std::vector<double>& values) {
  const BlockId block = BlockOf(values);
  CellId variable = kNoCell;
  return block != kNoBlock && MakeVariableFromVector(relation, block, NameOf(name), &variable)
             ? variable
             : kNoCell;
}

SortBench& TheBench() {
  static SortBench bench = [] {
    SortBench made;
    made.n = static_cast<int32_t>(bench::ScaledCount(10'000'000, 16));
    const auto n = static_cast<size_t>(made.n);
    std::mt19937_64 random(57);
    // About four cases per key value.
    made.key.resize(n);
    // With 10,000,000 cases the keys are whole numbers from 0 to 2,500,000. A double holds these
    // exactly, so ties are true equalities.
    for (double& x : made.key) x = static_cast<double>(random() % (n / 4 + 1));
    made.carried.assign(kCarried, std::vector<double>(n));
    for (auto& values : made.carried) {
      // Steps of one eighth, from 0 to 124999.875, are exact in a double, so the later comparison
      // with == needs no tolerance.
      for (double& x : values) x = static_cast<double>(random() % 1000000) / 8;
    }
    if (!StartDocumentForBench(640, 480)) return made;
    ResetPreferenceOptions();
    CellId relation = kNoCell;
    // The list starts with no bytes and grows by one id at a time. The key must be appended first,
    // because the checks expect it as the first member of the sorted relation.
    if (!MakeNewRelation(NameOf("source"), &relation, made.n) || !NewBlock(0, &made.list)) {
      return made;
    }
    made.keyVariable = NumberVariable(relation, "key", made.key);
    if (made.keyVariable == kNoCell || !AppendIdToBlock(made.list, made.keyVariable)) return made;
    // Raising kCarried needs more names here: missing entries would be null, and NameOf reads its
    // text without testing for that.
    const char* names[kCarried] = {"c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9"};
    for (int32_t k = 0; k < kCarried; ++k) {
      const CellId variable =
          NumberVariable(relation, names[k], made.carried[static_cast<size_t>(k)]);
      if (variable == kNoCell || !AppendIdToBlock(made.list, variable)) return made;
    }
    made.ok = !ErrorPending();
    return made;
  }();
  return bench;
}

// The plain sort: (key, case) pairs by std::sort, ties in case order, then every gather.
std::vector<std::vector<double>> PlainSortAndGathers(const SortBench& bench) {
  std::vector<std::pair<double, int32_t>> pairs(bench.key.size());
  for (size_t i = 0; i < pairs.size(); ++i) pairs[i] = {bench.key[i], static_cast<int32_t>(i)};
  // Pairs compare by key and then by case. Keys 3, 1, 3 become (1,1), (3,0), (3,2), so a carried
  // column a, b, c is gathered as b, a, c.
  std::sort(pairs.begin(), pairs.end());
  // Column 0 is the sorted key and carried variable k lands in column k + 1, the same order as the
  // ids in the list.
  std::vector<std::vector<double>> gathered(kCarried + 1, std::vector<double>(pairs.size()));
  for (size_t i = 0; i < pairs.size(); ++i) gathered[0][i] = pairs[i].first;
  for (size_t k = 0; k < kCarried; ++k) {
    const std::vector<double>& from = bench.carried[k];
    std::vector<double>& to = gathered[k + 1];
    for (size_t i = 0; i < pairs.size(); ++i) to[i] = from[static_cast<size_t>(pairs[i].second)];
  }
  return gathered;
}

// Answers an empty vector on failure, which cannot equal a plain column that has cases, so an
// unreadable variable fails the check.
std::vector<double> NumbersOf(CellId variable) {
  OwnedValue data;
  BlockId block = kNoBlock;
  if (!GetObjectData(variable, data.out()) || !GetNumberVectorBlock(data.id(), &block)) return {};
  return ElementsOfBlock<double>(block);
}

// The relation the sort made: the last member of the destination's contents that is a
// relation with members.
CellId NewestRelation(const std::vector<CellId>& before) {
  // Cells are walked in rising id order and each match replaces the one before, so the highest id
  // that is not in before wins. The answer is kNoCell when no relation is new.
  CellId found = kNoCell;
  for (CellId id = 0; id < GetCellSpaceState().cellCount; ++id) {
    if (IsObjectCell(id) && !RelationMembers(id).empty() &&
        std::find(before.begin(), before.end(), id) == before.end()) {
      found = id;
    }
  }
  return found;
}

// Uses the same test as NewestRelation, so that a relation present before the sort is not taken
// for its result.
std::vector<CellId> Relations() {
  std::vector<CellId> relations;
  for (CellId id = 0; id < GetCellSpaceState().cellCount; ++id) {
    if (IsObjectCell(id) && !RelationMembers(id).empty()) relations.push_back(id);
  }
  return relations;
}

// The queue is run at once, so the removal happens here and not during a later timed turn.
void Discard(CellId object) {
  DiscardObject(object, false);
  RunDiscardQueue();
}

void BM_SortCarryingTen(benchmark::State& state) {
  SortBench& bench = TheBench();
  if (!bench.ok) {
    state.SkipWithError("the variables could not be made");
    return;
  }
  // Must be taken before the first sort. It stays valid through the loop because each result is
  // discarded before the next sort begins.
  const std::vector<CellId> before = Relations();
  SortOnYCarryX(bench.list, kNoCell);
  const CellId sorted = NewestRelation(before);
  const std::vector<std::vector<double>> plain = PlainSortAndGathers(bench);
  const std::vector<CellId> members =
      sorted == kNoCell ? std::vector<CellId>{} : RelationMembers(sorted);
  // Twelve members are expected: the key, the ten carried variables and one more. The loop below
  // compares members 0 to 10 with the plain columns; the last is only counted.
  bool same = members.size() == kCarried + 2;
  for (size_t k = 0; same && k <= kCarried; ++k) same = NumbersOf(members[k]) == plain[k];
  // Discarded before the verdict, so the relation is removed when the check fails too.
  if (sorted != kNoCell) Discard(sorted);
  if (!same || ErrorPending()) {
    state.SkipWithError("the sort did not carry the plain values");
    return;
  }
  for (auto _ : state) {
    SortOnYCarryX(bench.list, kNoCell);
    state.PauseTiming();
    const CellId made = NewestRelation(before);
    if (made == kNoCell) {
      state.SkipWithError("the sort made nothing");
      break;
    }
    Discard(made);
    state.ResumeTiming();
  }
}

void BM_PlainSortCarryingTen(benchmark::State& state) {
  SortBench& bench = TheBench();
  if (!bench.ok) {
    state.SkipWithError("the variables could not be made");
    return;
  }
  // Allocating the pairs and the eleven result columns is part of the measured time.
  for (auto _ : state) benchmark::DoNotOptimize(PlainSortAndGathers(bench));
}

void BM_RankAveraged(benchmark::State& state) {
  SortBench& bench = TheBench();
  if (!bench.ok) {
    state.SkipWithError("the variables could not be made");
    return;
  }
  std::vector<double> plain = bench::PlainRanks(bench.key, true);
  // The command counts ranks from one, PlainRanks from zero: for keys 5, 5, 7 the plain 0.5, 0.5,
  // 2 become 1.5, 1.5, 3.
  for (double& rank : plain) rank += 1;
  RankVariable(bench.keyVariable, kNoCell);
  // The command leaves its new variable as the only selected icon, which is how the result is
  // found; any other count means failure.
  const std::vector<CellId> selected = SelectedIcons();
  const bool same = selected.size() == 1 && NumbersOf(selected.front()) == plain;
  if (selected.size() == 1) Discard(selected.front());
  if (!same || ErrorPending()) {
    state.SkipWithError("the ranks are not the plain ranks");
    return;
  }
  for (auto _ : state) {
    RankVariable(bench.keyVariable, kNoCell);
    state.PauseTiming();
    const std::vector<CellId> made = SelectedIcons();
    if (made.size() != 1) {
      state.SkipWithError("the rank made nothing");
      break;
    }
    Discard(made.front());
    state.ResumeTiming();
  }
}

void BM_PlainRankAveraged(benchmark::State& state) {
  SortBench& bench = TheBench();
  if (!bench.ok) {
    state.SkipWithError("the variables could not be made");
    return;
  }
  for (auto _ : state) {
    std::vector<double> ranks = bench::PlainRanks(bench.key, true);
    // The shift to ranks from one is timed as well, so the baseline ends with the same values as
    // the command.
    for (double& rank : ranks) rank += 1;
    benchmark::DoNotOptimize(ranks);
  }
}

// Interleaved: each command beside its baseline.
BENCHMARK(BM_SortCarryingTen)->Unit(benchmark::kMillisecond)->UseRealTime();
// Real time is wall-clock time, so work done on other threads would count as well.
BENCHMARK(BM_PlainSortCarryingTen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RankAveraged)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainRankAveraged)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace korvel
