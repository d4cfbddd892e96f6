// The statement interpreter's own cost: a Loop over a BLOCK of statements that do nothing,
// run as level 2's slice runs them, pre-emption polls included, against a plain loop of the
// same pushes and pops on vectors. Goal: at most 3 times the plain loop.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "action/interface_statements.h"
#include "action/interpreter.h"
#include "action/statement_nodes.h"
#include "bench/bench_scale.h"
#include "bench/object_store_for_bench.h"
#include "foundation/task_levels.h"
#include "os/headless/headless.h"
#include "store/sub_objects.h"

namespace {

using namespace korvel;

constexpr int32_t kBlockLength = 8;
// A turn of the loop: state 3, the block's state 0 and one state 0 per statement.
constexpr int64_t kStatesPerTurn = kBlockLength + 2;

int64_t States() { return bench::ScaledCount(1000000, kStatesPerTurn); }

// Level 2's turn runs the million states, as the main loop runs the slice.
int64_t ran = 0;
void RunStatesAtLevelTwo() { ran = RunInterpreterStates(States()); }
TaskRoutine BenchTaskForLevel(TaskLevel level) {
  if (level == kInterpreterLevel) return RunStatesAtLevelTwo;
  return DoNothing;
}

// A Loop whose body is a BLOCK of statements of kind 4, held by an object.
bool MakeLoop(CellId* loop) {
  std::vector<int32_t> statements;
  for (int32_t i = 0; i < kBlockLength; ++i) {
    CellId node = kNoCell;
    if (!NewStatementCell(kEmptyStatement, &node)) return false;
    statements.push_back(node);
  }
  CellId block = kNoCell;
  CellId holder = kNoCell;
  return NewStatementCell(kBlockStatement, &block) &&
         AttachSubObjectList(block, BlockOf(statements)) &&
         NewStatementCell(kLoopStatement, loop) &&
         AttachSubObject(*loop, block, kStatementBodyKey) && NewObjectCell(&holder) &&
         AttachSubObject(holder, *loop, kStatementBodyKey);
}

void BM_InterpreterLoopOfBlock(benchmark::State& state) {
  if (!NewObjectStoreForBench()) {
    state.SkipWithError("no object store");
    return;
  }
  os::Headless().SetClockStep(0);
  HandTaskTable(BenchTaskForLevel);
  CellId loop = kNoCell;
  if (!MakeLoop(&loop)) {
    state.SkipWithError("no program");
    return;
  }
  const int64_t states = States();
  for (auto _ : state) {
    RunActionStatement(loop);
    if (!RunTaskNow(kInterpreterLevel) || ran != states) {
      state.SkipWithError("the program stopped early");
      break;
    }
    ResetInterpreter();
  }
  state.SetItemsProcessed(state.iterations() * states);
  HandTaskTable(nullptr);
  FreeObjectStoreForBench();
}
BENCHMARK(BM_InterpreterLoopOfBlock)->Unit(benchmark::kMillisecond);

// The same pushes and pops in the same order on two vectors, without the statements.
void BM_PlainLoopOfPushesAndPops(benchmark::State& state) {
  const int64_t states = States();
  std::vector<int32_t> statements(kBlockLength);
  for (int32_t i = 0; i < kBlockLength; ++i) statements[static_cast<size_t>(i)] = 100 + i;
  for (auto _ : state) {
    std::vector<int32_t> nodes;
    std::vector<uint16_t> codes;
    const int32_t body = 50;
    nodes.push_back(body);
    codes.push_back(3);
    for (int64_t i = 0; i < states; ++i) {
      const uint16_t code = codes.back();
      codes.pop_back();
      const int32_t node = nodes.back();
      nodes.pop_back();
      if (code == 3) {
        nodes.push_back(node);
        codes.push_back(3);
        nodes.push_back(node);
        codes.push_back(0);
      } else if (node == body) {
        for (auto it = statements.rbegin(); it != statements.rend(); ++it) {
          nodes.push_back(*it);
          codes.push_back(0);
        }
      }
      benchmark::DoNotOptimize(node);
    }
    benchmark::DoNotOptimize(nodes.data());
  }
  state.SetItemsProcessed(state.iterations() * states);
}
BENCHMARK(BM_PlainLoopOfPushesAndPops)->Unit(benchmark::kMillisecond);

}  // namespace
