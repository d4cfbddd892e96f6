// A variable window of 1920 x 1080 over 10 million cases of about 9 bytes, against the same
// window over 10,000 cases: an arrow step, a page step and thumb jumps to random values, each
// applied, redrawn and copied to the surface (goal: within 1.2 times, since no work grows
// with the case count), and against a plain loop painting the same rows from a
// std::vector<std::string> (goal: within 1.5 times). A boundary-drag step marks a range,
// which clears every case's selection bit, against one plain pass clearing bit 8 of 10
// million words (goal: within 2 times). Opening the window against a memcpy of its text and
// words (goal: within 2 times).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "bench/bench_scale.h"
#include "bench/document_for_bench.h"
#include "desktop/folder_windows.h"
#include "desktop/variable_relations.h"
#include "desktop/variable_window_columns.h"
#include "desktop/variable_window_records.h"
#include "desktop/variable_window_scrolling.h"
#include "foundation/capability_flags.h"
#include "foundation/handles.h"
#include "foundation/memory_areas.h"
#include "foundation/scratch_file.h"
#include "foundation/task_levels.h"
#include "os/backend.h"
#include "os/headless/headless.h"
#include "platform/colours.h"
#include "platform/frame_buffer.h"
#include "platform/frame_parts.h"
#include "platform/interface_palette.h"
#include "platform/main_window.h"
#include "platform/text_drawing.h"
#include "platform/update_passes.h"
#include "platform/window_closing.h"
#include "platform/window_geometry.h"
#include "platform/window_manager.h"
#include "platform/window_opening.h"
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

// Times scrolling, range marking and opening of a window over one text variable, next to plain
// loops that do comparable work on ordinary memory. OpenVariableForBench builds the relation, the
// variable and its window, and leaves that window current; the scroll calls and
// CurrentVariableRecord name no window and depend on this. The painting baseline also opens a
// window, to borrow its row geometry, while the bit-clearing and memcpy baselines need no
// document. PaintPlainRows gets its input through two globals that its benchmark sets before each
// paint.
const int32_t kManyCases = bench::ScaledCount32(10000000, 100);
const int32_t kFewCases = bench::ScaledCount32(10000, 100);
constexpr PixelRect kContent{40, 20, 40 + 1080, 20 + 1920};

std::string ItemText(int32_t i) {
  // About 9 bytes: "1234567.5" and shorter for the first cases.
  return std::to_string(i) + ".5";
}

// ok turns true only at the end of a complete setup, so callers test it before using the other
// fields.
struct VariableBench {
  bool ok = false;
  CellId variable = kNoCell;
  int32_t cases = 0;
};

VariableBench OpenVariableForBench(int32_t cases) {
  VariableBench made;
  // Copied before AcceptCaseCount receives a pointer to the parameter, so this stays the count
  // that was asked for.
  made.cases = cases;
  if (!StartDocumentForBench(kContent.right + 40, kContent.bottom + 40)) return made;
  CellId relationObject = kNoCell;
  if (!NewObjectCell(&relationObject) || !CreateFolderOfType(relationObject, kRelationTypeCode) ||
      !AcceptCaseCount(relationObject, &cases)) {
    return made;
  }
  std::vector<uint8_t> characters;
  std::vector<int32_t> ends;
  // The longest item at 10 million cases is "9999999.5", 9 bytes, so the 10 reserved per case
  // avoid any regrowth. The total, 88,888,890 bytes, fits the int32_t end offsets.
  characters.reserve(static_cast<size_t>(cases) * 10);
  ends.reserve(static_cast<size_t>(cases));
  for (int32_t i = 0; i < cases; ++i) {
    const std::string item = ItemText(i);
    characters.insert(characters.end(), item.begin(), item.end());
    ends.push_back(static_cast<int32_t>(characters.size()));
  }
  TextVector text;
  CountedString name;
  ClearCountedString(&name);
  AppendCharToCountedString(&name, 'v');
  if (!NewTextVectorFromParts(characters, ends, &text) ||
      !MakeVariableFromText(relationObject, text, name, &made.variable)) {
    return made;
  }
  OpenOrSelectObjectWindow(made.variable, true);
  if (!ObjectHasWindow(made.variable)) return made;
  SetObjectWindowContentRect(made.variable, kContent);
  RunWindowPassesForBench();
  EnterWindowPort(made.variable);
  // Read after the window has been resized and its passes run. Requiring more than 50 visible rows
  // keeps a window that stayed small from giving flattering times.
  made.ok = HasVariableWindowRecord() && CurrentVariableRecord().visibleCount > 50;
  return made;
}

void CloseBench() {
  CloseDocument();
  CloseScratchFile();
}

void BM_ArrowStep(benchmark::State& state) {
  const VariableBench bench = OpenVariableForBench(state.range(0) == 0 ? kFewCases : kManyCases);
  if (!bench.ok) {
    state.SkipWithError("the variable window could not be opened");
    return;
  }
  // From the middle, a step either way has room, so no iteration is cut short at the first or last
  // case.
  ScrollVariableWindowsTo(bench.cases / 2);
  bool forward = true;
  for (auto _ : state) {
    StepScrollVariableWindow(forward, false);
    forward = !forward;
  }
  CloseBench();
}
BENCHMARK(BM_ArrowStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PageStep(benchmark::State& state) {
  const VariableBench bench = OpenVariableForBench(state.range(0) == 0 ? kFewCases : kManyCases);
  if (!bench.ok) {
    state.SkipWithError("the variable window could not be opened");
    return;
  }
  // Also from the middle, and the direction alternates, so page steps don't add up and reach an
  // end.
  ScrollVariableWindowsTo(bench.cases / 2);
  bool forward = true;
  for (auto _ : state) {
    StepScrollVariableWindow(forward, true);
    forward = !forward;
  }
  CloseBench();
}
BENCHMARK(BM_PageStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ThumbJump(benchmark::State& state) {
  const VariableBench bench = OpenVariableForBench(state.range(0) == 0 ? kFewCases : kManyCases);
  if (!bench.ok) {
    state.SkipWithError("the variable window could not be opened");
    return;
  }
  // The fixed seed makes repeated runs of one build jump to the same lines, which keeps their
  // times comparable.
  std::mt19937 random(7);
  // Both bounds are inclusive, hence cases - 1; the count must be at least 1.
  std::uniform_int_distribution<int32_t> line(0, bench.cases - 1);
  for (auto _ : state) ScrollVariableWindowsTo(line(random));
  CloseBench();
}
BENCHMARK(BM_ThumbJump)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same rows painted from strings, through the same buffer and copy.
std::vector<std::string> plainLines;
// Index of the string painted in the top row.
int32_t plainFirst = 0;
void PaintPlainRows() {
  const VariableWindowRecord& record = CurrentVariableRecord();
  ErasePort();
  SetFillColour(ForegroundColour());
  int32_t top = record.rows.top;
  for (int32_t i = 0; i < record.visibleCount; ++i) {
    const std::string& line = plainLines[static_cast<size_t>(plainFirst + i) % plainLines.size()];
    PaintGlyphRun(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(line.data()), line.size()),
                  record.rows.left + kVariableTextInset, top + kVariableBaselineOffset);
    top += record.rowHeight;
  }
}

// The small case count is enough here, because the window only supplies the rows' rect, the row
// height and the visible count; the text comes from plainLines.
void BM_PlainRowsFromStrings(benchmark::State& state) {
  const VariableBench bench = OpenVariableForBench(kFewCases);
  if (!bench.ok) {
    state.SkipWithError("the variable window could not be opened");
    return;
  }
  plainLines.clear();
  for (int32_t i = 0; i < 1000; ++i) plainLines.push_back(ItemText(i));
  for (auto _ : state) {
    // Moves on by one line per paint, so successive paints show different rows, as a scroll step
    // does.
    plainFirst = (plainFirst + 1) % 1000;
    DrawViaOffscreenBuffer(CurrentVariableRecord().rows, PaintPlainRows);
  }
  CloseBench();
}
BENCHMARK(BM_PlainRowsFromStrings)->Unit(benchmark::kMicrosecond);

void BM_BoundaryDragStep(benchmark::State& state) {
  const VariableBench bench = OpenVariableForBench(kManyCases);
  if (!bench.ok) {
    state.SkipWithError("the variable window could not be opened");
    return;
  }
  int32_t end = 10;
  for (auto _ : state) {
    SetFrontRelationCaseMarks(5, end);
    // Switches the range between 5 to 10 and 5 to 12, so no call repeats the marks set by the one
    // before it.
    end = end == 10 ? 12 : 10;
  }
  CloseBench();
}
BENCHMARK(BM_BoundaryDragStep)->Unit(benchmark::kMillisecond);

void BM_PlainClearOfBit8(benchmark::State& state) {
  std::vector<uint16_t> words(static_cast<size_t>(kManyCases), 0x01FF);
  for (auto _ : state) {
    // Turns 0x01FF into 0x00FF, leaving the low bits alone. Each word is written back whether or
    // not its bit was set, so later passes store as much as the first. The cast is needed because
    // & promotes to int.
    for (uint16_t& word : words) word = static_cast<uint16_t>(word & ~0x0100);
    benchmark::DoNotOptimize(words.data());
    // Sets one word's bit again, so each later pass still has a bit to clear.
    words[5] = 0x01FF;
  }
}
BENCHMARK(BM_PlainClearOfBit8)->Unit(benchmark::kMillisecond);

void BM_OpenWindow(benchmark::State& state) {
  const VariableBench bench = OpenVariableForBench(kManyCases);
  if (!bench.ok) {
    state.SkipWithError("the variable window could not be opened");
    return;
  }
  for (auto _ : state) {
    // The window has to go first, so that the next call opens it anew instead of selecting it; the
    // timer covers both calls.
    CloseObjectWindow(bench.variable);
    OpenOrSelectObjectWindow(bench.variable, true);
  }
  // Checked once after the loop, so it reports on the last opening.
  if (!ObjectHasWindow(bench.variable)) state.SkipWithError("the window did not open again");
  CloseBench();
}
BENCHMARK(BM_OpenWindow)->Unit(benchmark::kMillisecond);

// The strings are built only to learn their total size; the copy itself moves filler bytes. At 10
// million cases that is 88,888,890 characters plus 60,000,000 bytes of 4-byte offsets and 2-byte
// words, 148,888,890 in all.
void BM_MemcpyOfTextAndWords(benchmark::State& state) {
  std::vector<uint8_t> characters;
  for (int32_t i = 0; i < kManyCases; ++i) {
    const std::string item = ItemText(i);
    characters.insert(characters.end(), item.begin(), item.end());
  }
  // Characters, end offsets and words, as the window copies them.
  const size_t bytes = characters.size() + static_cast<size_t>(kManyCases) * 6;
  std::vector<uint8_t> source(bytes, 1);
  std::vector<uint8_t> target(bytes);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), bytes);
    benchmark::DoNotOptimize(target.data());
  }
}
BENCHMARK(BM_MemcpyOfTextAndWords)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvel
