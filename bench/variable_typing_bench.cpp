// Typing into a variable window while two windows of a relation of 10 million cases are open
// and a third member is closed, each against a memcpy of the bytes any such edit must at
// least move (both windows' text, end offsets and words, the index vector and the state
// words; goal: within 3 times):
// - a case typed at the end: a digit at the insertion point after the last line, which makes
//   a new case in every window and opens its line;
// - a value typed into line 5,000,000: the line open, one or two digits typed over its text
//   and the edit ended, which stores the text into the window's lines.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_scale.h"
#include "desktop/folder_windows.h"
#include "desktop/variable_relations.h"
#include "desktop/variable_window_records.h"
#include "desktop/variable_window_typing.h"
#include "foundation/capability_flags.h"
#include "foundation/handles.h"
#include "foundation/memory_areas.h"
#include "foundation/scratch_file.h"
#include "os/backend.h"
#include "os/headless/headless.h"
#include "platform/interface_palette.h"
#include "platform/main_window.h"
#include "platform/update_passes.h"
#include "platform/window_activation.h"
#include "platform/window_geometry.h"
#include "platform/window_manager.h"
#include "platform/window_opening.h"
#include "platform/window_port.h"
#include "startup/module_lists.h"
#include "store/case_flags.h"
#include "store/cell_constructors.h"
#include "store/cell_space.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/text_vectors.h"
#include "store/variable_relations.h"

namespace korvel {
namespace {

const int32_t kCases = bench::ScaledCount32(10000000, 100);
constexpr PixelRect kLeft{40, 20, 40 + 400, 20 + 300};
constexpr PixelRect kRight{40, 340, 40 + 400, 340 + 300};

struct TypingBench {
  bool ok = false;
  CellId left = kNoCell;
  int32_t textBytes = 0;  // one member's characters
};

void RunPasses() {
  for (int turn = 0; turn < 8; ++turn) {
    UpdatePassBackToFront();
    RedrawFramePass();
    UpdateWindowsFrontToBack();
  }
}

bool NewMember(CellId relationObject, char name, CellId* out, int32_t* bytes) {
  std::vector<uint8_t> characters;
  std::vector<int32_t> ends;
  characters.reserve(static_cast<size_t>(kCases) * 10);
  ends.reserve(static_cast<size_t>(kCases));
  for (int32_t i = 0; i < kCases; ++i) {
    const std::string item = std::to_string(i) + ".5";
    characters.insert(characters.end(), item.begin(), item.end());
    ends.push_back(static_cast<int32_t>(characters.size()));
  }
  *bytes = static_cast<int32_t>(characters.size());
  TextVector text;
  CountedString counted;
  ClearCountedString(&counted);
  AppendCharToCountedString(&counted, static_cast<uint8_t>(name));
  return NewTextVectorFromParts(characters, ends, &text) &&
         MakeVariableFromText(relationObject, text, counted, out);
}

TypingBench OpenForBench() {
  TypingBench made;
  ResetHandleTable();
  os::UseBackend(os::MakeHeadlessBackend());
  ResetModuleStates();
  os::Headless().SetScreenSize(kRight.right + 40, kRight.bottom + 40);
  if (!ClearCapabilityFlags() || !CreateAreaArena() || !InitRuntimeServices() ||
      !CreateScratchFile()) {
    return made;
  }
  CreateMainWindow();
  if (!InitWindowManager() || !CreateInterfacePalette() || !NewDocument()) return made;
  CellId relationObject = kNoCell;
  int32_t cases = kCases;
  if (!NewObjectCell(&relationObject) || !CreateFolderOfType(relationObject, kRelationTypeCode) ||
      !AcceptCaseCount(relationObject, &cases)) {
    return made;
  }
  CellId right = kNoCell;
  CellId closed = kNoCell;
  if (!NewMember(relationObject, 'x', &made.left, &made.textBytes) ||
      !NewMember(relationObject, 'y', &right, &made.textBytes) ||
      !NewMember(relationObject, 'z', &closed, &made.textBytes)) {
    return made;
  }
  for (const auto& [variable, content] : {std::pair{made.left, kLeft}, std::pair{right, kRight}}) {
    OpenOrSelectObjectWindow(variable, true);
    if (!ObjectHasWindow(variable)) return made;
    SetObjectWindowContentRect(variable, content);
  }
  SelectObjectWindow(made.left);
  RunPasses();
  EnterWindowPort(made.left);
  made.ok = HasVariableWindowRecord();
  return made;
}

void CloseBench() {
  CloseDocument();
  CloseScratchFile();
}

// What an edit of the two windows and the relation must at least move.
void BM_MemcpyOfTheWindowsAndTheRelation(benchmark::State& state) {
  const auto n = static_cast<size_t>(kCases);
  const size_t text = n * 9;
  const size_t bytes = 2 * (text + n * 4 + n * 2) + n * 4 + n * 2;
  std::vector<uint8_t> from(bytes, 7), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
  }
}
BENCHMARK(BM_MemcpyOfTheWindowsAndTheRelation)->Unit(benchmark::kMillisecond);

void BM_ACaseTypedAtTheEnd(benchmark::State& state) {
  const TypingBench bench = OpenForBench();
  if (!bench.ok) {
    state.SkipWithError("the variable windows could not be opened");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    EnterWindowPort(bench.left);
    const int32_t end = CurrentVariableRecord().selectionEnd;
    SetFrontRelationCaseMarks(kCases * 2, kCases * 2);  // past the cases: after the last
    EnterWindowPort(bench.left);
    state.ResumeTiming();
    VariableWindowKeyCode('5', false);
    if (CurrentVariableRecord().editing == 0 || CurrentVariableRecord().selectionStart < end) {
      state.SkipWithError("the case was not made");
      break;
    }
  }
  CloseBench();
}
BENCHMARK(BM_ACaseTypedAtTheEnd)->Unit(benchmark::kMillisecond);

void BM_AValueTypedIntoTheMiddleLine(benchmark::State& state) {
  const TypingBench bench = OpenForBench();
  if (!bench.ok) {
    state.SkipWithError("the variable windows could not be opened");
    return;
  }
  const int32_t middle = kCases / 2;
  bool twice = false;
  for (auto _ : state) {
    state.PauseTiming();
    EnterWindowPort(bench.left);
    MarkFrontRelationCase(middle);
    EnterWindowPort(bench.left);
    state.ResumeTiming();
    // The value's length changes every time, so that every end of the edit stores it.
    VariableWindowKeyCode('7', false);
    if (twice) VariableWindowKeyCode('7', false);
    twice = !twice;
    EndLineEdit();
    if (CurrentVariableRecord().editing != 0) {
      state.SkipWithError("the edit did not end");
      break;
    }
  }
  CloseBench();
}
BENCHMARK(BM_AValueTypedIntoTheMiddleLine)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvel
