// The reshaping commands in a document, each against the plain loop a programmer would
// write for the same result:
// - Append and Make Group of 10 text variables of 1e6 cases against a loop copying their
//   items into one text vector and writing the labels (goal: within 2 times);
// - Repeat (each 2, whole 5) of 1e6 items against a loop writing the repeated items
//   (goal: within 2 times);
// - Split of 10 number variables of 1e6 cases by 1,000 categories against a counting sort
//   of the codes plus a gather per variable and category into a new array, kept as the
//   command's new variables are (goal: within 2 times);
// - Transpose of 100 X variables of 10,000 cases against a loop writing the same items
//   into 10,000 text vectors (goal: within 4 times).
// The commands make new relations each time, so each runs a fixed few iterations, in a
// document of its own. A document names at most 32,767 objects: Transpose cannot make
// 100,000 variables, and Split's 11,001 new objects a run allow two runs.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_scale.h"
#include "bench/document_for_bench.h"
#include "desktop/reshape_commands.h"
#include "desktop/relation_finding_folders.h"
#include "desktop/variable_relations.h"
#include "foundation/error_state.h"
#include "foundation/preferences_store.h"
#include "lang/object_answers.h"
#include "os/headless/headless.h"
#include "store/block_content.h"
#include "store/block_views.h"
#include "store/cell_readers.h"
#include "store/id_lists.h"
#include "store/owned_value.h"
#include "store/text_vectors.h"

namespace korvel {
namespace {

// With the full 10,000 cases, three runs of Transpose make 30,000 variables in one document. A
// fourth would pass the limit of 32,767 objects.
constexpr int kIterations = 3;
const int32_t kAppendCases = bench::ScaledCount32(1000000, 10);
const int32_t kRepeatItems = bench::ScaledCount32(1000000, 10);
const int32_t kSplitCases = bench::ScaledCount32(1000000, 2000);
const int32_t kTransposeCases = bench::ScaledCount32(10000, 10);
constexpr int32_t kVariables = 10;
constexpr int32_t kTransposeVariables = 100;
constexpr int32_t kCategories = 1000;

CountedString Name(const std::string& text) {
  CountedString name;
  CountedFromBytes(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), &name);
  return name;
}

// Plain text items laid out as a text vector stores them.
struct PlainText {
  // The items follow each other without separators, and `ends[i]` is the offset just past item i.
  // The items 7 and 42 are stored as the characters 742 with the ends 1 and 3.
  std::vector<uint8_t> characters;
  std::vector<int32_t> ends;
};

PlainText ItemsFrom(int32_t n, int32_t seed) {
  PlainText text;
  text.ends.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const std::string item = std::to_string((i * 7919 + seed) % 100000);
    text.characters.insert(text.characters.end(), item.begin(), item.end());
    text.ends.push_back(static_cast<int32_t>(text.characters.size()));
  }
  return text;
}

// `kNoCell` stands for a failure of either step, the text vector or the variable, so callers have
// one value to test.
CellId TextVariable(CellId relation, const PlainText& text, const std::string& name) {
  TextVector vector;
  CellId variable = kNoCell;
  if (!NewTextVectorFromParts(text.characters, text.ends, &vector) ||
      !MakeVariableFromText(relation, vector, Name(name), &variable)) {
    return kNoCell;
  }
  return variable;
}

CellId NumberVariable(CellId relation, int32_t n, int32_t seed, const std::string& name) {
  BlockId block = kNoBlock;
  if (!NewBlockOfDoubles(n, &block)) return kNoCell;
  {
    // The inner scope ends this lock before the block is handed to `MakeVariableFromVector`.
    LockedBlock locked(block, LockedBlock::Access::Write);
    std::span<double> values = ElementsOf<double>(locked.bytes());
    // `MakeSplitSources` repeats this formula for its plain copy, so the two have to be changed
    // together. Case 40 with seed 3 gives 1243 % 997 = 246.
    for (int32_t i = 0; i < n; ++i) values[static_cast<size_t>(i)] = (i * 31 + seed) % 997;
  }
  CellId variable = kNoCell;
  return MakeVariableFromVector(relation, block, Name(name), &variable) ? variable : kNoCell;
}

// The code is read from the error state at the moment of the call, so call this before anything
// that could change that state.
std::string Failed(const std::string& what) {
  return what + " failed with error " + std::to_string(GetErrorState().errorCode);
}

// An empty list gives a valid block without ids, which Transpose passes as its Y list. `kNoBlock`
// is returned only when the block itself cannot be made.
BlockId IdBlock(const std::vector<CellId>& ids) {
  BlockId block = kNoBlock;
  if (!NewBlock(0, &block)) return kNoBlock;
  for (const CellId id : ids) AppendIdToBlock(block, id);
  return block;
}

// Warms the text forms, as a second run of a command finds them.
void WarmText(const std::vector<CellId>& variables) {
  for (const CellId variable : variables) {
    OwnedValue text;
    TextOfObject(variable, text.out());
  }
}

// `plain[k]` and `variables[k]` hold the same items: the plain loops read the first, the commands
// the second. `ok` stays false if set-up stops early, and the lists may then be partly filled.
struct TextSources {
  bool ok = false;
  std::vector<PlainText> plain;
  std::vector<CellId> variables;
};

// Starts a new document on every call, so the relations made by one benchmark do not count against
// the object limit of the next. The plain loops use it too, which gives both sides the same items.
TextSources MakeTextSources(int32_t count, int32_t n) {
  TextSources sources;
  if (!StartDocumentForBench(640, 480)) return sources;
  CellId relation = kNoCell;
  if (!MakeNewRelation(Name("Source"), &relation, n)) return sources;
  for (int32_t k = 0; k < count; ++k) {
    sources.plain.push_back(ItemsFrom(n, k));
    sources.variables.push_back(
        TextVariable(relation, sources.plain.back(), "v" + std::to_string(k)));
    if (sources.variables.back() == kNoCell) return sources;
  }
  WarmText(sources.variables);
  // `WarmText` ignores what `TextOfObject` returns, so a failure there is noticed here, through
  // the pending error.
  sources.ok = !ErrorPending();
  return sources;
}

void BM_AppendAndMakeGroup(benchmark::State& state) {
  const TextSources sources = MakeTextSources(kVariables, kAppendCases);
  if (!sources.ok) return state.SkipWithError("set-up failed");
  const BlockId list = IdBlock(sources.variables);
  for (auto _ : state) {
    AppendAndMakeGroup(list, kNoCell);
    // The command's outcome is read from the error state. Returning from inside the loop ends the
    // benchmark at the first failure.
    if (ErrorPending()) return state.SkipWithError(Failed("append").c_str());
  }
}

void BM_AppendPlainLoop(benchmark::State& state) {
  const TextSources sources = MakeTextSources(kVariables, kAppendCases);
  if (!sources.ok) return state.SkipWithError("set-up failed");
  for (auto _ : state) {
    // Both results start empty in each turn and reserve nothing, so allocation and growth are part
    // of the measured time.
    PlainText data;
    PlainText labels;
    for (size_t k = 0; k < sources.plain.size(); ++k) {
      const PlainText& part = sources.plain[k];
      const std::string name = "v" + std::to_string(k);
      size_t start = 0;
      for (const int32_t end : part.ends) {
        data.characters.insert(data.characters.end(), part.characters.begin() + start,
                               part.characters.begin() + end);
        data.ends.push_back(static_cast<int32_t>(data.characters.size()));
        start = static_cast<size_t>(end);
        // The variable's name is written once for each item, which keeps data and labels the same
        // length. Two variables of two cases give the labels v0, v0, v1, v1.
        labels.characters.insert(labels.characters.end(), name.begin(), name.end());
        labels.ends.push_back(static_cast<int32_t>(labels.characters.size()));
      }
    }
    benchmark::DoNotOptimize(data.characters.data());
    benchmark::DoNotOptimize(labels.characters.data());
  }
}

void BM_Repeat(benchmark::State& state) {
  const TextSources sources = MakeTextSources(1, kRepeatItems);
  if (!sources.ok) return state.SkipWithError("set-up failed");
  const BlockId list = IdBlock(sources.variables);
  for (auto _ : state) {
    // The 2 repeats each item in place and the 5 repeats the whole list: a, b becomes a, a, b, b
    // five times over. From 1,000,000 items come 10,000,000.
    RepeatVariablesBy(list, 2, 5);
    if (ErrorPending()) return state.SkipWithError(Failed("repeat").c_str());
  }
}

void BM_RepeatPlainLoop(benchmark::State& state) {
  const TextSources sources = MakeTextSources(1, kRepeatItems);
  if (!sources.ok) return state.SkipWithError("set-up failed");
  const PlainText& source = sources.plain[0];
  for (auto _ : state) {
    PlainText repeated;
    for (int whole = 0; whole < 5; ++whole) {
      size_t start = 0;
      for (const int32_t end : source.ends) {
        for (int each = 0; each < 2; ++each) {
          repeated.characters.insert(repeated.characters.end(), source.characters.begin() + start,
                                     source.characters.begin() + end);
          repeated.ends.push_back(static_cast<int32_t>(repeated.characters.size()));
        }
        // `start` moves on only after both copies of the item are written; moving it inside the
        // inner loop would leave the second copy empty.
        start = static_cast<size_t>(end);
      }
    }
    benchmark::DoNotOptimize(repeated.characters.data());
  }
}

// The grouping is held twice, as `codes` for the plain loop and as the text variable `group` for
// the command. In the same way `values[k]` repeats the numbers of `variables[k]`.
struct SplitSources {
  bool ok = false;
  std::vector<std::vector<double>> values;
  std::vector<int32_t> codes;
  std::vector<CellId> variables;
  CellId group = kNoCell;
};

SplitSources MakeSplitSources() {
  SplitSources sources;
  if (!StartDocumentForBench(640, 480)) return sources;
  SetLongPreference(0, INT32_MAX);  // no question about the many categories
  const int32_t n = kSplitCases;
  CellId relation = kNoCell;
  if (!MakeNewRelation(Name("Source"), &relation, n)) return sources;
  PlainText labels;
  for (int32_t i = 0; i < n; ++i) {
    // The product is formed in 64 bits, as case 999,999 gives 7,918,992,081. Since 7919 and 1000
    // share no factor, any 1,000 cases in a row hit each code once: cases 0, 1, 2 get 0, 919, 838.
    // The categories are therefore of equal size when the case count is a multiple of 1,000.
    const int32_t code = static_cast<int32_t>((static_cast<int64_t>(i) * 7919) % kCategories);
    sources.codes.push_back(code);
    // Labels that sort as their codes do, so that the codes are the categories' order.
    std::string label = std::to_string(1000 + code);
    labels.characters.insert(labels.characters.end(), label.begin(), label.end());
    labels.ends.push_back(static_cast<int32_t>(labels.characters.size()));
  }
  // The labels run from 1000 to 1999, four digits each, so text order and number order agree.
  // Without the added 1000, "10" would sort before "2". The result is checked at the end, together
  // with the categories.
  sources.group = TextVariable(relation, labels, "g");
  for (int32_t k = 0; k < kVariables; ++k) {
    sources.variables.push_back(NumberVariable(relation, n, k, "y" + std::to_string(k)));
    if (sources.variables.back() == kNoCell) return sources;
    std::vector<double> copy(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) copy[static_cast<size_t>(i)] = (i * 31 + k) % 997;
    sources.values.push_back(std::move(copy));
  }
  OwnedValue categories;
  // Asking for the categories here does that work before the timing starts, and a group variable
  // that cannot give them is reported as a failed set-up.
  sources.ok = sources.group != kNoCell && CategoriesOfObject(sources.group, categories.out()) &&
               !ErrorPending();
  return sources;
}

void BM_Split(benchmark::State& state) {
  const SplitSources sources = MakeSplitSources();
  if (!sources.ok) return state.SkipWithError("set-up failed");
  const BlockId ys = IdBlock(sources.variables);
  const BlockId xs = IdBlock({sources.group});
  for (auto _ : state) {
    SplitByGroup(ys, xs, kNoCell);
    if (ErrorPending()) return state.SkipWithError(Failed("split").c_str());
  }
}

void BM_SplitPlainLoop(benchmark::State& state) {
  const SplitSources sources = MakeSplitSources();
  if (!sources.ok) return state.SkipWithError("set-up failed");
  // The gathered arrays stay, as the command's new variables do, and start unwritten, as
  // the command's blocks do.
  std::vector<std::unique_ptr<double[]>> made;
  // Room for every array of the run is reserved outside the timing, so the list never regrows in
  // the loop. Two iterations need 2 * 10 * 1000 = 20,000 places.
  made.reserve(static_cast<size_t>(state.max_iterations) * kVariables * kCategories);
  for (auto _ : state) {
    // Counting at code + 1 makes the running sum give the start of category k at `starts[k]` and
    // its end at `starts[k + 1]`. The codes 0, 2, 0, 1 with three categories give the counts 0, 2,
    // 1, 1 and then the starts 0, 2, 3, 4.
    std::vector<int32_t> starts(kCategories + 1, 0);
    for (const int32_t code : sources.codes) ++starts[static_cast<size_t>(code) + 1];
    for (size_t k = 1; k < starts.size(); ++k) starts[k] += starts[k - 1];
    // The fill advances these positions, so it works on a copy; the gather below still needs
    // `starts` unchanged. For the codes 0, 2, 0, 1 the order becomes 0, 2, 3, 1, with the cases of
    // a category in their original order.
    std::vector<int32_t> next(starts.begin(), starts.end() - 1);
    std::vector<int32_t> order(sources.codes.size());
    for (size_t i = 0; i < sources.codes.size(); ++i) {
      order[static_cast<size_t>(next[static_cast<size_t>(sources.codes[i])]++)] =
          static_cast<int32_t>(i);
    }
    // The order is worked out once and used for every variable; only the gather is repeated.
    for (const std::vector<double>& values : sources.values) {
      for (int32_t k = 0; k < kCategories; ++k) {
        const auto cases = static_cast<size_t>(starts[k + 1] - starts[k]);
        auto gathered = std::make_unique_for_overwrite<double[]>(cases);
        for (size_t j = 0; j < cases; ++j) {
          gathered[j] = values[static_cast<size_t>(order[static_cast<size_t>(starts[k]) + j])];
        }
        benchmark::DoNotOptimize(gathered.get());
        made.push_back(std::move(gathered));
      }
    }
  }
}

void BM_Transpose(benchmark::State& state) {
  const TextSources sources = MakeTextSources(kTransposeVariables, kTransposeCases);
  if (!sources.ok) return state.SkipWithError("set-up failed");
  const BlockId ys = IdBlock({});
  const BlockId xs = IdBlock(sources.variables);
  for (auto _ : state) {
    // The answer is given inside the loop, one for each run, and before the command, because the
    // question comes up while the command is running.
    os::Headless().ScriptMessageBoxAnswer(os::MessageBoxAnswer::Yes);  // "generate ... variables?"
    TransposeVariables(ys, xs, kNoCell);
    if (ErrorPending()) return state.SkipWithError(Failed("transpose").c_str());
  }
}

void BM_TransposePlainLoop(benchmark::State& state) {
  const TextSources sources = MakeTextSources(kTransposeVariables, kTransposeCases);
  if (!sources.ok) return state.SkipWithError("set-up failed");
  for (auto _ : state) {
    std::vector<PlainText> rows(static_cast<size_t>(kTransposeCases));
    for (size_t c = 0; c < rows.size(); ++c) {
      for (const PlainText& column : sources.plain) {
        // Case c is cut out of each column in turn, so the columns a, b and c, d become the rows
        // a, c and b, d. Each row ends up with one item from each of the 100 variables.
        const size_t start = c == 0 ? 0 : static_cast<size_t>(column.ends[c - 1]);
        const auto end = static_cast<size_t>(column.ends[c]);
        rows[c].characters.insert(rows[c].characters.end(), column.characters.begin() + start,
                                  column.characters.begin() + end);
        rows[c].ends.push_back(static_cast<int32_t>(rows[c].characters.size()));
      }
    }
    benchmark::DoNotOptimize(rows.data());
  }
}

BENCHMARK(BM_AppendAndMakeGroup)->Iterations(kIterations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendPlainLoop)->Iterations(kIterations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Repeat)->Iterations(kIterations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepeatPlainLoop)->Iterations(kIterations)->Unit(benchmark::kMillisecond);
// Two runs make 22,002 new objects by the count given at the top; a third would bring 33,003, more
// than a document can name. The plain loop runs twice as well, to match.
BENCHMARK(BM_Split)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitPlainLoop)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Transpose)->Iterations(kIterations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransposePlainLoop)->Iterations(kIterations)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvel
