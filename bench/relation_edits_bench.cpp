// Case operations on a relation of 10 million cases with no window open, each against a
// memcpy of the index vector and the state words (what any operation must at least move):
// - cut of 1,000 cases at case 5,000,000, and its undo;
// - paste of those 1,000 at case 0;
// - clear of 1,000,000 cases;
// - the first operation after a commit, which also starts the index vector and copies the
//   relation's words for the saved relation.
// And a closed member variable's text rebuilt through the index vector against a plain loop
// gathering the same items; and Shift Cases Down of 1,000 lines at the middle of one of two
// open windows of 10 million lines (a closed variable beside them), against a memcpy of the
// window's characters, end offsets and words.

#include <benchmark/benchmark.h>

#include <cstring>
#include <algorithm>
#include <numeric>
#include <span>
#include <string>
#include <vector>

#include "bench/bench_scale.h"
#include "bench/document_for_bench.h"
#include "bench/object_store_for_bench.h"
#include "desktop/variable_window_columns.h"
#include "desktop/variable_window_edit_commands.h"
#include "desktop/variable_window_records.h"
#include "platform/window_geometry.h"
#include "platform/window_opening.h"
#include "store/current_window.h"
#include "desktop/folder_windows.h"
#include "desktop/relation_finding_variables.h"
#include "desktop/variable_relations.h"
#include "desktop/variable_values.h"
#include "foundation/error_state.h"
#include "store/block_views.h"
#include "store/cell_readers.h"
#include "store/relation_case_records.h"
#include "store/relation_finding.h"
#include "store/text_vectors.h"
#include "store/variable_relations.h"

namespace korvel {
namespace {

// The count is filled in before the first step of set-up that can fail, so `Mid`, `Million` and
// the memcpy baseline can use it even when `ok` is false. `ok` turns true only after both set-up
// edits have succeeded.
struct Relation {
  CellId object = kNoCell;
  int32_t count = 0;
  bool ok = false;
};

// Reads the whole record, changes its two selection fields and writes it back, so the other fields
// keep what they held. The range is half-open: 5,000,000 to 5,001,000 is 1,000 cases, and equal
// ends mark a place between cases. False means the range was not set.
bool SetRange(CellId object, int32_t start, int32_t end) {
  CellId relation = kNoCell;
  RelationCaseRecord record;
  int32_t count = 0;
  if (!RelationCellOf(object, &relation) || !ReadRelationCaseRecord(relation, &count, &record)) {
    return false;
  }
  record.selectionStart = start;
  record.selectionEnd = end;
  return WriteRelationCaseRecord(relation, record);
}

// `ApplyCaseEdit` is given no range, so the selection has to be written first. If that fails, the
// operation is not run, as it would act on whatever range an earlier call had left.
bool Edit(CellId object, int32_t code, int32_t start, int32_t end) {
  return SetRange(object, start, end) && ApplyCaseEdit(object, code);
}

// One relation object for every benchmark, with edits pending so that later operations are
// not the first after a commit.
Relation& TheRelation() {
  // The initializer runs once, on the first call from any benchmark, and its result is kept even
  // when a step failed. A failed set-up is therefore not tried again; callers see it as a false
  // `ok`.
  static Relation r = [] {
    Relation made;
    made.count = static_cast<int32_t>(bench::ScaledCount(10'000'000, 4000));
    if (!NewObjectStoreForBench() || !NewObjectCell(&made.object) ||
        !CreateFolderOfType(made.object, kRelationTypeCode) ||
        !AcceptCaseCount(made.object, &made.count)) {
      return made;
    }
    // The clipboard holds 1,000 cases and the empty clear leaves edits pending.
    const int32_t at = made.count / 2;
    // With 10,000,000 cases, `at` is 5,000,000 and the first operation covers 5,000,000 to
    // 5,001,000. The clear over 0 to 0 takes out no case; it is there for the pending state that
    // it leaves.
    made.ok = Edit(made.object, 4, at, at + 1000) && Edit(made.object, 6, 0, 0);
    return made;
  }();
  return r;
}

// Worked out from the count at set-up, not from the relation's present count. Benchmarks therefore
// have to put back the cases they remove, or the middle used here would drift from the real one.
int32_t Mid() { return TheRelation().count / 2; }
// The quarter keeps the clear well inside a smaller relation: 10,000,000 cases give 1,000,000,
// while 2,000,000 cases give 500,000.
int32_t Million() { return std::min(1'000'000, TheRelation().count / 4); }

// For 10,000,000 cases each turn copies 40,000,000 bytes of indices and 20,000,000 bytes of words.
// The vectors are filled before the loop, so their memory has already been written to when the
// timing starts, and `DoNotOptimize` keeps the compiler from dropping copies that nobody reads.
void BM_MemcpyOfIndicesAndWords(benchmark::State& state) {
  const auto n = static_cast<size_t>(TheRelation().count);
  std::vector<int32_t> indices(n), indicesCopy(n);
  std::vector<uint16_t> words(n, 0x04FF), wordsCopy(n);
  std::iota(indices.begin(), indices.end(), 0);
  for (auto _ : state) {
    std::memcpy(indicesCopy.data(), indices.data(), n * sizeof(int32_t));
    std::memcpy(wordsCopy.data(), words.data(), n * sizeof(uint16_t));
    benchmark::DoNotOptimize(indicesCopy.data());
    benchmark::DoNotOptimize(wordsCopy.data());
  }
}
BENCHMARK(BM_MemcpyOfIndicesAndWords)->Unit(benchmark::kMillisecond);

// Times `code` over [start, end); `undo` over [undoStart, undoEnd) restores the cases
// untimed.
void TimeEdit(benchmark::State& state, int32_t code, int32_t start, int32_t end, int32_t undo,
              int32_t undoStart, int32_t undoEnd) {
  Relation& r = TheRelation();
  if (!r.ok) {
    state.SkipWithError("the relation could not be made");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    // The range is written while the clock is stopped, so the timed part is the call of
    // `ApplyCaseEdit` alone. The undo below goes through `Edit`, which sets a range of its own, so
    // the next turn has to write this one again.
    const bool ready = SetRange(r.object, start, end);
    state.ResumeTiming();
    const bool done = ready && ApplyCaseEdit(r.object, code);
    state.PauseTiming();
    const bool undone = Edit(r.object, undo, undoStart, undoEnd);
    state.ResumeTiming();
    if (!done || !undone) {
      // `SkipWithError` marks the run as failed but does not leave the loop by itself, hence the
      // return after it.
      state.SkipWithError(("the case operation failed: " + std::to_string(GetErrorState().errorCode)).c_str());
      return;
    }
  }
}

void BM_CutThousandAtTheMiddle(benchmark::State& state) {
  // The undo gets an empty range at the middle: once 5,000,000 to 5,001,000 is cut, 5,000,000 is
  // the place where the cases go back in.
  TimeEdit(state, 3, Mid(), Mid() + 1000, -4, Mid(), Mid());
}
BENCHMARK(BM_CutThousandAtTheMiddle)->Unit(benchmark::kMillisecond);

void BM_UndoOfTheCut(benchmark::State& state) {
  Relation& r = TheRelation();
  for (auto _ : state) {
    state.PauseTiming();
    // The cut and the empty range for its undo are both prepared with the clock stopped. The timed
    // undo also restores the relation, so the next turn can cut the same cases without a further
    // step.
    const bool cut = Edit(r.object, 3, Mid(), Mid() + 1000) && SetRange(r.object, Mid(), Mid());
    state.ResumeTiming();
    if (!cut || !ApplyCaseEdit(r.object, -4)) {
      state.SkipWithError(("the case operation failed: " + std::to_string(GetErrorState().errorCode)).c_str());
      return;
    }
  }
}
BENCHMARK(BM_UndoOfTheCut)->Unit(benchmark::kMillisecond);

void BM_PasteThousandAtZero(benchmark::State& state) {
  // The clipboard holds the 1,000 cases the set-up cut; the undo of a paste takes them out.
  TimeEdit(state, 5, 0, 0, -8, 0, 1000);
}
BENCHMARK(BM_PasteThousandAtZero)->Unit(benchmark::kMillisecond);

void BM_ClearMillion(benchmark::State& state) {
  // The same undo code as for the paste, but with an empty range: after a paste there are 1,000
  // cases to take out, after a clear there are none left at that place to select.
  TimeEdit(state, 6, 0, Million(), -8, 0, 0);
}
BENCHMARK(BM_ClearMillion)->Unit(benchmark::kMillisecond);

void BM_FirstCutAfterACommit(benchmark::State& state) {
  Relation& r = TheRelation();
  for (auto _ : state) {
    state.PauseTiming();
    // The commit is repeated in every turn because the undo at the end of the turn before leaves
    // edits pending again. Without it, only the first turn would measure a first operation.
    const bool ready = CommitRelationEditsIfAny(r.object) && SetRange(r.object, Mid(), Mid() + 1000);
    state.ResumeTiming();
    const bool cut = ready && ApplyCaseEdit(r.object, 3);
    state.PauseTiming();
    const bool undone = Edit(r.object, -4, Mid(), Mid());
    state.ResumeTiming();
    if (!cut || !undone) {
      state.SkipWithError(("the case operation failed: " + std::to_string(GetErrorState().errorCode)).c_str());
      return;
    }
  }
}
BENCHMARK(BM_FirstCutAfterACommit)->Unit(benchmark::kMillisecond);

// A closed member variable of its own relation, being changed, with a reversed index vector.
struct ClosedMember {
  CellId variable = kNoCell;
  CellId saved = kNoCell;
  // This is the id held by the relation's case edit record, not a copy of the vector, so the plain
  // gather reads the same order as `LoadVariableText` does.
  BlockId indices = kNoBlock;
  bool ok = false;
};

ClosedMember& TheMember() {
  static ClosedMember m = [] {
    ClosedMember made;
    Relation& r = TheRelation();
    if (!r.ok) return made;
    CellId object = kNoCell;
    int32_t count = r.count;
    std::vector<double> values(static_cast<size_t>(count));
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i) / 7.0;
    const CellId numbers = TypedVectorCellForBench(ElementType::Double, values);
    const CountedString name{};
    // The variable is made before the empty clear, so it is already a member of the relation when
    // the edit begins. The clear removes no case but gives the relation the edit record that is
    // read below.
    if (numbers == kNoCell || !NewObjectCell(&object) ||
        !CreateFolderOfType(object, kRelationTypeCode) || !AcceptCaseCount(object, &count) ||
        !MakeVariableFromCell(object, numbers, name, &made.variable) ||
        !Edit(object, 6, 0, 0)) {
      return made;
    }
    CaseEditRecord edit;
    BlockId block = kNoBlock;
    VariableCells cells;
    // The text is loaded before the cells are read, so the cells copied here show the variable as
    // it stands after the load.
    if (!ReadCaseEditRecord(object, &block, &edit) || !LoadVariableText(made.variable) ||
        !ReadVariableCells(made.variable, &cells)) {
      return made;
    }
    {
      LockedBlock locked(edit.caseIndexVector, LockedBlock::Access::Write);
      if (!locked.ok()) return made;
      std::span<int32_t> v = ElementsOf<int32_t>(locked.bytes());
      // Four cases would get the indices 3, 2, 1, 0. Each item is still used exactly once, so the
      // rebuilt text has as many characters as the saved one, but it is gathered from back to
      // front.
      for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<int32_t>(v.size() - 1 - i);
    }
    made.saved = cells.textBeforeChange;
    made.indices = edit.caseIndexVector;
    made.ok = made.saved != kNoCell;
    return made;
  }();
  return m;
}

void BM_LoadVariableTextThroughTheIndexVector(benchmark::State& state) {
  ClosedMember& m = TheMember();
  if (!m.ok) {
    state.SkipWithError("the member could not be made");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    // The text is dropped with the clock stopped, so each timed load starts from a variable whose
    // text has been cleared, not from the text of the turn before.
    ClearVariableText(m.variable);
    state.ResumeTiming();
    if (!LoadVariableText(m.variable)) {
      state.SkipWithError("the text could not be made");
      return;
    }
  }
}
BENCHMARK(BM_LoadVariableTextThroughTheIndexVector)->Unit(benchmark::kMillisecond);

void BM_PlainGatherOfTheSameItems(benchmark::State& state) {
  ClosedMember& m = TheMember();
  TextVector saved;
  if (!m.ok || !GetTextVectorOfCell(m.saved, &saved)) {
    state.SkipWithError("the member could not be made");
    return;
  }
  // The spans below point into these locked blocks, so both locks have to live until the loop is
  // done.
  LockedTextVector text(saved, LockedBlock::Access::Read, LockedTextVector::Check::Light);
  LockedBlock locked(m.indices, LockedBlock::Access::Read);
  const std::span<const int32_t> v = ElementsOf<const int32_t>(locked.bytes());
  const std::span<const uint8_t> chars = text.characters();
  const std::span<const int32_t> ends = text.ends();
  for (auto _ : state) {
    std::vector<uint8_t> characters;
    std::vector<int32_t> out;
    out.reserve(v.size());
    for (const int32_t i : v) {
      // An item starts where the one before it ends, and item 0 has none before it. With ends 3,
      // 5, 9 and the indices 2, 1, 0, the slices are 5 to 9, 3 to 5 and 0 to 3, and the new ends
      // are 4, 6, 9.
      const int32_t from = i == 0 ? 0 : ends[static_cast<size_t>(i) - 1];
      characters.insert(characters.end(), chars.begin() + from, chars.begin() + ends[i]);
      out.push_back(static_cast<int32_t>(characters.size()));
    }
    benchmark::DoNotOptimize(characters.data());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_PlainGatherOfTheSameItems)->Unit(benchmark::kMillisecond);

// Two open windows of one relation and a closed variable beside them, in a program state of
// their own: made after every benchmark above has run, since it resets the modules.
struct ShiftWindows {
  CellId shown = kNoCell;
  CellId other = kNoCell;
  int32_t count = 0;
  int64_t lineBytes = 0;  // the shown window's characters, end offsets and words
  bool ok = false;
};

// Builds the items as the prefix and the case number: 'a' with three cases gives a0, a1, a2 and
// the ends 2, 4, 6. The prefix alone is the variable's name. Returns `kNoCell` if the text or the
// variable cannot be made.
CellId MemberOfLines(CellId relationObject, int32_t count, char prefix) {
  std::vector<uint8_t> characters;
  std::vector<int32_t> ends;
  // Nine bytes a line are enough to avoid regrowth: at 10,000,000 cases the longest item is the
  // prefix and seven digits, eight bytes.
  characters.reserve(static_cast<size_t>(count) * 9);
  ends.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const std::string item = prefix + std::to_string(i);
    characters.insert(characters.end(), item.begin(), item.end());
    ends.push_back(static_cast<int32_t>(characters.size()));
  }
  TextVector text;
  CountedString name;
  ClearCountedString(&name);
  AppendCharToCountedString(&name, static_cast<uint8_t>(prefix));
  CellId variable = kNoCell;
  if (!NewTextVectorFromParts(characters, ends, &text) ||
      !MakeVariableFromText(relationObject, text, name, &variable)) {
    return kNoCell;
  }
  return variable;
}

bool OpenForBench(CellId variable, const PixelRect& content) {
  OpenOrSelectObjectWindow(variable, true);
  if (!ObjectHasWindow(variable)) return false;
  // The rectangle is set before the passes run, so they work on the window at its final size.
  SetObjectWindowContentRect(variable, content);
  RunWindowPassesForBench();
  return true;
}

ShiftWindows& TheShiftWindows() {
  static ShiftWindows w = [] {
    ShiftWindows made;
    made.count = static_cast<int32_t>(bench::ScaledCount(10'000'000, 4000));
    CellId relationObject = kNoCell;
    int32_t count = made.count;
    // This replaces the state that the cells kept by `TheRelation` and `TheMember` belong to.
    // Benchmarks run in the order they are registered, so one that uses those cells has to be
    // registered above the shift benchmarks.
    if (!StartDocumentForBench(800, 600) || !NewObjectCell(&relationObject) || !CreateFolderOfType(relationObject, kRelationTypeCode) ||
        !AcceptCaseCount(relationObject, &count)) {
      return made;
    }
    made.shown = MemberOfLines(relationObject, count, 'a');
    made.other = MemberOfLines(relationObject, count, 'b');
    const CellId closed = MemberOfLines(relationObject, count, 'z');
    if (made.shown == kNoCell || made.other == kNoCell || closed == kNoCell ||
        !OpenForBench(made.other, PixelRect{40, 320, 240, 600}) ||
        !OpenForBench(made.shown, PixelRect{40, 20, 240, 300})) {
      return made;
    }
    // The calls below name no window, so the window to be measured has to be entered first. The
    // line count is then compared with the case count, so that the byte count is taken from a
    // complete column.
    EnterWindowPort(made.shown);
    const LineColumn lines = LoadLineColumn(kShownLines);
    int32_t characters = 0;
    if (!HasVariableWindowRecord() || lines.count() != count ||
        !TextVectorCharCount(lines.text, &characters)) {
      return made;
    }
    // Each line adds a 4-byte end offset and a 2-byte word: 10,000,000 lines add 60,000,000 bytes
    // to the characters. The sum is made in 64 bits.
    made.lineBytes = int64_t{characters} + int64_t{count} * 6;
    made.ok = true;
    return made;
  }();
  return w;
}

void BM_ShiftCasesDownThousandInAnOpenWindow(benchmark::State& state) {
  ShiftWindows& w = TheShiftWindows();
  if (!w.ok) {
    state.SkipWithError("the windows could not be opened");
    return;
  }
  const int32_t start = w.count / 2;
  const CellId windows[] = {w.shown};
  for (auto _ : state) {
    EnterWindowPort(w.shown);
    const bool shifted = ShiftCasesInWindows(9, windows, start, start + 1000);
    state.PauseTiming();
    // The window is entered again so that the undo does not depend on which window the shift
    // leaves current. The undo takes the same range as the shift, and its time is not counted.
    EnterWindowPort(w.shown);
    const bool undone = ShiftCasesInWindows(-22, windows, start, start + 1000);
    state.ResumeTiming();
    if (!shifted || !undone) {
      state.SkipWithError(("the shift failed: " + std::to_string(GetErrorState().errorCode)).c_str());
      return;
    }
  }
}
BENCHMARK(BM_ShiftCasesDownThousandInAnOpenWindow)->Unit(benchmark::kMillisecond);

void BM_MemcpyOfOneWindowsLines(benchmark::State& state) {
  ShiftWindows& w = TheShiftWindows();
  // After a failed set-up `lineBytes` is still 0, and the loop then copies nothing. The lower
  // bound keeps a negative number from turning into a huge size.
  const auto n = static_cast<size_t>(std::max<int64_t>(w.lineBytes, 0));
  std::vector<uint8_t> from(n, 7), to(n);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), n);
    benchmark::DoNotOptimize(to.data());
  }
}
BENCHMARK(BM_MemcpyOfOneWindowsLines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvel
