// Compiling and printing MakeList of 1,000, 10,000 and 100,000 arguments: the time per
// argument must stay within a small factor across the sizes, so that no step of the
// scanner, the parser's list or the printer's output grows with the formula.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_scale.h"
#include "bench/object_store_for_bench.h"
#include "desktop/trash.h"
#include "foundation/error_state.h"
#include "lang/formula_parser.h"
#include "lang/formula_printer.h"
#include "lang/formula_scanner.h"
#include "store/block_store.h"

namespace {

using korvel::BlockId;
using korvel::CellId;

// MakeList(0.5, 1.5, 2.5, ...) of count arguments.
std::vector<uint8_t> ListText(int64_t count) {
  std::string text = "MakeList(";
  for (int64_t i = 0; i < count; ++i) {
    if (i > 0) text += ",";
    text += std::to_string(i) + ".5";
  }
  text += ")";
  return {text.begin(), text.end()};
}

CellId Compile(const std::vector<uint8_t>& text) {
  korvel::ClearResultSlot();
  korvel::CompileText(text, 0, static_cast<int32_t>(text.size()), korvel::CompileFormulaOfObject);
  CellId tree = korvel::kNoCell;
  korvel::TakeResultCell(&tree);
  return tree;
}

// The tree goes to the orphan check, as an evaluated expression's does.
void Discard(CellId tree) {
  korvel::QueueObjectForDiscard(tree);
  korvel::RunDiscardQueue();
}

void BM_CompileMakeList(benchmark::State& state) {
  if (!korvel::NewObjectStoreForBench()) {
    state.SkipWithError("the object store could not be made");
    return;
  }
  const int64_t count = korvel::bench::ScaledCount(state.range(0));
  const std::vector<uint8_t> text = ListText(count);
  for (auto _ : state) {
    const CellId tree = Compile(text);
    if (tree == korvel::kNoCell || korvel::ErrorPending()) {
      state.SkipWithError("the list did not compile");
      break;
    }
    state.PauseTiming();
    Discard(tree);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
  korvel::FreeObjectStoreForBench();
}

void BM_PrintMakeList(benchmark::State& state) {
  if (!korvel::NewObjectStoreForBench()) {
    state.SkipWithError("the object store could not be made");
    return;
  }
  const int64_t count = korvel::bench::ScaledCount(state.range(0));
  const CellId tree = Compile(ListText(count));
  if (tree == korvel::kNoCell || korvel::ErrorPending()) {
    state.SkipWithError("the list did not compile");
    korvel::FreeObjectStoreForBench();
    return;
  }
  for (auto _ : state) {
    BlockId block = korvel::kNoBlock;
    if (!korvel::PrintExpressionToBlock(tree, &block)) {
      state.SkipWithError("the list did not print");
      break;
    }
    benchmark::DoNotOptimize(block);
    korvel::FreeBlock(block);
  }
  state.SetItemsProcessed(state.iterations() * count);
  korvel::FreeObjectStoreForBench();
}

BENCHMARK(BM_CompileMakeList)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintMakeList)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
