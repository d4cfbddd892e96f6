// A variable table of four numeric variables over 10 million cases in a window of
// 1920 x 1080: computing it (the text of every variable, the selector's rows, every item
// measured, the window drawn) against the text of the four variables and a plain loop
// measuring every item (goal: within 1.5 times), each from flushed caches; and an arrow step
// of the vertical bar (scroll, redraw, copy to the surface) at 10 million rows against
// 10,000 rows (goal: within 1.2 times, since no work grows with the rows).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/bench_scale.h"
#include "bench/document_for_bench.h"
#include "desktop/folder_windows.h"
#include "desktop/variable_relations.h"
#include "desktop/variable_tables/variable_table_state.h"
#include "lang/cached_values.h"
#include "lang/object_answers.h"
#include "platform/text_drawing.h"
#include "platform/text_styles.h"
#include "platform/window_geometry.h"
#include "platform/window_opening.h"
#include "plots/variable_table_window.h"
#include "store/cell_constructors.h"
#include "store/cell_readers.h"
#include "store/current_window.h"
#include "store/id_lists.h"
#include "store/object_types.h"
#include "store/text_vectors.h"
#include "store/variable_relations.h"

namespace korvel {
namespace {

// Times a full compute of a variable table, a plain measuring loop over the same text, and a
// scroll step. OpenTableForBench builds a relation, four text variables and the table over them,
// then leaves the table's window current, because ComputeVariableTable and StepVariableTable are
// given no object. The two heavy loops flush the variables' cached values while the timer is
// paused. CloseBench closes the document before the scratch file.
const int32_t kManyCases = bench::ScaledCount32(10000000, 100);
const int32_t kFewCases = bench::ScaledCount32(10000, 100);
// Sides run top, left, bottom, right, so the bottom is 1120 and the right 1940.
constexpr PixelRect kContent{40, 20, 40 + 1080, 20 + 1920};

// ok stays false until the whole setup has passed; variables holds the ids that the table's list
// also gets, for flushing and measuring.
struct TableBench {
  bool ok = false;
  CellId table = kNoCell;
  std::vector<CellId> variables;
};

// Gives the relation its case count before adding variables, and fills the id list before the
// table object is made from it.
TableBench OpenTableForBench(int32_t cases) {
  TableBench made;
  if (!StartDocumentForBench(kContent.right + 40, kContent.bottom + 40)) return made;
  CellId relationObject = kNoCell;
  if (!NewObjectCell(&relationObject) || !CreateFolderOfType(relationObject, kRelationTypeCode) ||
      !AcceptCaseCount(relationObject, &cases)) {
    return made;
  }
  BlockId list = kNoBlock;
  if (!NewCellIdBlock(0, &list)) return made;
  for (int32_t k = 0; k < 4; ++k) {
    std::vector<uint8_t> characters;
    std::vector<int32_t> ends;
    // Eight bytes are enough for an item: up to five digits and ".25". Ten million items need at
    // most 80,000,000 bytes, which int32_t offsets can hold.
    characters.reserve(static_cast<size_t>(cases) * 8);
    ends.reserve(static_cast<size_t>(cases));
    for (int32_t i = 0; i < cases; ++i) {
      // The factor k + 3 gives each variable its own sequence: item 40,000 is "20000.25" in the
      // first (120,000 % 100,000) and "40000.25" in the fourth. The largest product, 9,999,999 *
      // 6, fits int32_t.
      const std::string item = std::to_string((i * (k + 3)) % 100000) + ".25";
      characters.insert(characters.end(), item.begin(), item.end());
      // Taken after the item's bytes are added, so it points just past them: the first item,
      // "0.25", ends at 4.
      ends.push_back(static_cast<int32_t>(characters.size()));
    }
    TextVector text;
    CountedString name;
    ClearCountedString(&name);
    AppendCharToCountedString(&name, static_cast<uint8_t>('a' + k));
    CellId variable = kNoCell;
    if (!NewTextVectorFromParts(characters, ends, &text) ||
        !MakeVariableFromText(relationObject, text, name, &variable) ||
        !AppendIdToBlock(list, variable)) {
      return made;
    }
    made.variables.push_back(variable);
  }
  if (!NewObjectWithList(kVariableTableTypeCode, list, kNoCell, &made.table)) return made;
  PlaceAndQueueNewObject(made.table);
  OpenOrSelectObjectWindow(made.table, true);
  if (!ObjectHasWindow(made.table)) return made;
  SetObjectWindowContentRect(made.table, kContent);
  RunWindowPassesForBench();
  EnterWindowPort(made.table);
  VariableTableStateBlock block;
  // Refuses a setup that would time something else: a nonzero status, a row count other than
  // cases, or a page of 50 rows or fewer.
  made.ok = ReadCurrentVariableTable(&block) && block.head.status == 0 &&
            block.rowCount == cases && block.rowsPerPage > 50;
  return made;
}

void CloseBench() {
  CloseDocument();
  CloseScratchFile();
}

void FlushVariables(const TableBench& bench) {
  for (CellId variable : bench.variables) FlushCachedValues(variable);
}

void BM_ComputeTable(benchmark::State& state) {
  const TableBench bench = OpenTableForBench(kManyCases);
  if (!bench.ok) {
    state.SkipWithError("the table could not be opened");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    // Repeated in every round, or later rounds could reuse text cached by the one before.
    FlushVariables(bench);
    EnterWindowPort(bench.table);
    state.ResumeTiming();
    ComputeVariableTable();
  }
  VariableTableStateBlock block;
  if (!ReadCurrentVariableTable(&block) || block.head.status != 0) {
    state.SkipWithError("the table did not compute");
  }
  CloseBench();
}
BENCHMARK(BM_ComputeTable)->Unit(benchmark::kMillisecond);

void BM_TextOfVariablesAndMeasuredItems(benchmark::State& state) {
  const TableBench bench = OpenTableForBench(kManyCases);
  if (!bench.ok) {
    state.SkipWithError("the table could not be opened");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    FlushVariables(bench);
    state.ResumeTiming();
    // MeasureChars is given only the characters, so the style must be set before the loop.
    ApplyTextStyle(1);
    int32_t widest = 0;
    for (CellId variable : bench.variables) {
      CellId text = kNoCell;
      TextVector vector;
      if (!TextOfObject(variable, &text) || !GetTextVectorOfCell(text, &vector)) {
        state.SkipWithError("no text");
        return;
      }
      LockedTextVector locked(vector, LockedBlock::Access::Read, LockedTextVector::Check::Full);
      for (int32_t i = 0; i < locked.count(); ++i) {
        widest = std::max<int32_t>(widest, MeasureChars(locked.Item(i)));
      }
      ReleaseCell(text);
    }
    benchmark::DoNotOptimize(widest);
  }
  CloseBench();
}
BENCHMARK(BM_TextOfVariablesAndMeasuredItems)->Unit(benchmark::kMillisecond);

void BM_TableArrowStep(benchmark::State& state) {
  const TableBench bench = OpenTableForBench(state.range(0) == 0 ? kFewCases : kManyCases);
  if (!bench.ok) {
    state.SkipWithError("the table could not be opened");
    return;
  }
  // Starting halfway, at row 5,000,000 of 10 million, keeps the steps clear of both ends.
  ScrollVariableTableTo(state.range(0) == 0 ? kFewCases / 2 : kManyCases / 2, 0);
  bool forward = true;
  for (auto _ : state) {
    StepVariableTable(true, forward, false);
    // Alternating directions keeps the position near the start however many iterations run.
    forward = !forward;
  }
  CloseBench();
}
BENCHMARK(BM_TableArrowStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvel
