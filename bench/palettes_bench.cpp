// The colours palette's marks counted from 10 million case-state words (UpdateColourMarks
// with flags 5: the used and the selected colours), against a plain loop over the same words
// that sets the same two tables. Goal: at most 1.5 times the plain loop.
// A slider's step (SetSliderValue and the deferred refresh) with the open numbers view of a
// derived variable x * s over a million cases, against evaluating the derived variable's
// formula directly after the same change. Goal: at most 1.3 times the evaluation.
// The step followed by the window passes that the main loop runs next, which draw the view's
// new rows (the deferred refresh's own drawing meets a window whose content the change has
// invalidated), is measured beside them: the step as it is seen.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "bench/bench_scale.h"
#include "bench/document_for_bench.h"
#include "desktop/companion_icons.h"
#include "desktop/deferred_refresh.h"
#include "desktop/folder_windows.h"
#include "desktop/sliders.h"
#include "desktop/text_windows.h"
#include "desktop/variable_relations.h"
#include "foundation/task_levels.h"
#include "lang/builtin_catalogue.h"
#include "platform/colour_marks.h"
#include "platform/window_geometry.h"
#include "platform/window_opening.h"
#include "store/block_content.h"
#include "store/cell_constructors.h"
#include "store/change_propagation.h"
#include "store/current_window.h"
#include "store/object_references.h"
#include "store/object_values.h"
#include "store/property_keys.h"
#include "store/variable_relations.h"
#include "store/window_update.h"

namespace korvel {
namespace {

const int64_t kWords = bench::ScaledCount(10'000'000, 64);

// Colours cycle through 0-62 and none; every seventh case is selected.
std::vector<uint16_t> CaseWords() {
  std::vector<uint16_t> words(static_cast<size_t>(kWords));
  for (size_t i = 0; i < words.size(); ++i) {
    const uint16_t colour = i % 64 == 63 ? 0xFF : static_cast<uint16_t>(i % 63);
    words[i] = static_cast<uint16_t>(colour | (i % 7 == 0 ? 0x0100 : 0) | (2 << 9));
  }
  return words;
}

void BM_UpdateColourMarks(benchmark::State& state) {
  const std::vector<uint16_t> words = CaseWords();
  for (auto _ : state) {
    UpdateColourMarksFromWords(5, words);
    benchmark::DoNotOptimize(GetColourMarks().used.data());
  }
  state.SetItemsProcessed(state.iterations() * kWords);
  ForgetColourMarks();
}

void BM_PlainLoopOverCaseWords(benchmark::State& state) {
  const std::vector<uint16_t> words = CaseWords();
  std::array<uint8_t, 64> used{};
  std::array<uint8_t, 64> selected{};
  for (auto _ : state) {
    used.fill(0);
    selected.fill(0);
    for (const uint16_t word : words) {
      used[word & 63] = 1;
      if ((word & 0x0100) != 0) selected[word & 63] = 1;
    }
    benchmark::DoNotOptimize(used.data());
    benchmark::DoNotOptimize(selected.data());
  }
  state.SetItemsProcessed(state.iterations() * kWords);
}

BENCHMARK(BM_UpdateColourMarks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoopOverCaseWords)->Unit(benchmark::kMillisecond);

const int32_t kSliderCases = static_cast<int32_t>(bench::ScaledCount(1'000'000, 64));
constexpr BuiltinFunctionNumber kTimes = 72;

CountedString Name(char letter) {
  CountedString name;
  ClearCountedString(&name);
  AppendCharToCountedString(&name, static_cast<uint8_t>(letter));
  return name;
}

struct SliderBench {
  bool ok = false;
  CellId slider = kNoCell;
  CellId derived = kNoCell;
  CellId view = kNoCell;
};

// x of 0, 1, 2 ... in a relation, the slider s, d = x * s, and d's numbers view open with
// automatic update on.
SliderBench OpenSliderBench() {
  SliderBench made;
  if (!StartDocumentForBench(1920, 1080)) return made;
  CellId relationObject = kNoCell;
  int32_t cases = kSliderCases;
  if (!NewObjectCell(&relationObject) || !CreateFolderOfType(relationObject, kRelationTypeCode) ||
      !AcceptCaseCount(relationObject, &cases)) {
    return made;
  }
  std::vector<double> numbers(static_cast<size_t>(kSliderCases));
  for (size_t i = 0; i < numbers.size(); ++i) numbers[i] = static_cast<double>(i);
  BlockId doubles = kNoBlock;
  const auto bytes = static_cast<int32_t>(numbers.size() * sizeof(double));
  CellId x = kNoCell;
  if (!NewBlockOfBytes(bytes, &doubles) ||
      !WriteBlockBytes(std::span(reinterpret_cast<const uint8_t*>(numbers.data()),
                                 static_cast<size_t>(bytes)),
                       doubles, 0, bytes) ||
      !MakeVariableFromVector(relationObject, doubles, Name('x'), &x) ||
      !MakeSlider(Name('s'), &made.slider)) {
    return made;
  }
  CellId times = kNoCell;
  if (!NewFunctionCallCell(kTimes, &times) || !LinkReference(times, x, kFirstArgumentKey) ||
      !LinkReference(times, made.slider, kSecondArgumentKey) ||
      !MakeDerivedVariable(times, Name('d'), &made.derived) ||
      !GetCompanionVariable(made.derived, &made.view)) {
    return made;
  }
  SetAutomaticUpdate(made.view, 1);
  OpenOrSelectObjectWindow(made.view, true);
  if (!ObjectHasWindow(made.view)) return made;
  SetObjectWindowContentRect(made.view, PixelRect{60, 40, 1000, 400});
  RunWindowPassesForBench();
  made.ok = true;
  return made;
}

void SetSliderTo(CellId slider, double value) {
  EnterWindowPort(slider);
  bool clamped = false;
  bool changed = false;
  SetSliderValue(value, &clamped, &changed);
}

void BM_SliderStepWithANumbersViewOpen(benchmark::State& state) {
  const SliderBench bench = OpenSliderBench();
  if (!bench.ok) {
    state.SkipWithError("the slider and the numbers view could not be made");
    return;
  }
  double value = 1;
  for (auto _ : state) {
    value += 0.5;
    SetSliderTo(bench.slider, value);
    RunDeferredRefresh();
  }
  state.SetItemsProcessed(state.iterations() * kSliderCases);
  CloseDocument();
  CloseScratchFile();
}

// The pending passes of levels 14, 13 and 5, each run as the main loop runs a task.
void RunPendingWindowPasses() {
  for (int turn = 0; turn < 100; ++turn) {
    TaskLevel level = kNoTaskLevel;
    for (const TaskLevel pass : {TaskLevel{14}, TaskLevel{13}, TaskLevel{5}}) {
      if (TaskIsPending(pass)) {
        level = pass;
        break;
      }
    }
    if (level == kNoTaskLevel) return;
    RunTaskNow(level);
  }
}

void BM_SliderStepShownInANumbersView(benchmark::State& state) {
  const SliderBench bench = OpenSliderBench();
  if (!bench.ok) {
    state.SkipWithError("the slider and the numbers view could not be made");
    return;
  }
  RunPendingWindowPasses();
  double value = 1;
  for (auto _ : state) {
    value += 0.5;
    SetSliderTo(bench.slider, value);
    RunDeferredRefresh();
    RunPendingWindowPasses();
  }
  state.SetItemsProcessed(state.iterations() * kSliderCases);
  CloseDocument();
  CloseScratchFile();
}

void BM_EvaluatingTheDerivedFormula(benchmark::State& state) {
  const SliderBench bench = OpenSliderBench();
  if (!bench.ok) {
    state.SkipWithError("the slider and the numbers view could not be made");
    return;
  }
  double value = 1;
  for (auto _ : state) {
    value += 0.5;
    SetSliderTo(bench.slider, value);
    // The view's own refresh is not run: the derived variable's data is asked for instead.
    CellId data = kNoCell;
    if (!GetObjectData(bench.derived, &data)) {
      state.SkipWithError("the derived variable could not be read");
      break;
    }
    ReleaseCell(data);
  }
  state.SetItemsProcessed(state.iterations() * kSliderCases);
  CloseDocument();
  CloseScratchFile();
}

BENCHMARK(BM_SliderStepWithANumbersViewOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SliderStepShownInANumbersView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EvaluatingTheDerivedFormula)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvel
