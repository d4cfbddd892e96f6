// The costs that inner loops pay: posting and clearing levels, and a poll between ticks.

#include <benchmark/benchmark.h>

#include "foundation/task_levels.h"
#include "os/headless/headless.h"
#include "startup/module_lists.h"

namespace {

void BM_PostAndClear(benchmark::State& state) {
  korvel::ResetModuleStates();
  for (auto _ : state) {
    for (korvel::TaskLevel level = 0; level < 22; ++level) korvel::PostTask(level);
    for (korvel::TaskLevel level = 21; level >= 0; --level) korvel::ClearTask(level);
  }
  state.SetItemsProcessed(state.iterations() * 44);
}
BENCHMARK(BM_PostAndClear);

// Inner loops poll freely: between ticks a poll only reads the clock.
void BM_PollBetweenTicks(benchmark::State& state) {
  korvel::ResetModuleStates();
  korvel::os::Headless().SetClockStep(0);
  korvel::PostTask(10);
  for (auto _ : state) benchmark::DoNotOptimize(korvel::PollTaskPreemption());
  korvel::ClearTask(10);
}
BENCHMARK(BM_PollBetweenTicks);

// A loop polling while the clock advances: the pump runs every fifteenth tick.
void BM_PollEveryTick(benchmark::State& state) {
  korvel::ResetModuleStates();
  korvel::os::Headless().SetClockStep(16);
  korvel::PostTask(10);
  for (auto _ : state) benchmark::DoNotOptimize(korvel::PollTaskPreemption());
  korvel::ClearTask(10);
}
BENCHMARK(BM_PollEveryTick);

}  // namespace
