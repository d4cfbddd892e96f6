/*
 * Moves, copies and inserts whole lines of a variable window's text columns, in two steps: a
 * prepare that may fail, and a take that swaps the results in. An operation code becomes a list of
 * segments for each column it changes. Each list is either built into fresh blocks or, when column
 * 0 allows it, planned as moves inside its own blocks. Until Take runs, the window's stored
 * columns keep their old lines, so one operation can be prepared for several windows and dropped
 * for all of them if one fails. PreparedCaseLines owns the pending plans; its destructor releases
 * what was made but not taken. The planning and taking functions work on the current window, so
 * they run through CallInObjectWindow.
 */
#include "desktop/variable_window_case_operations.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

#include "desktop/variable_window_opening.h"
#include "desktop/variable_window_records.h"
#include "foundation/error_state.h"
#include "store/block_views.h"
#include "store/current_window.h"
#include "store/object_kinds.h"
#include "store/relation_case_records.h"
#include "store/variable_relations.h"

namespace korvel {

namespace {

constexpr uint16_t kVariableWindowKind = 25;
// Not an index into Columns: code that handles segments must test for it before it indexes a
// column with it.
constexpr int32_t kEmptyLines = -1;

// Selected and Unselected go by the bit stored in each line's word, not by the start and end
// passed with the operation.
enum class Pick : uint8_t { All, Selected, Unselected };
using WordChange = LineWordChange;

// Lines of a column taken into a new one: [first, first + n) of it, or only those of them
// whose bit 8 is (not) set; or n empty lines.
struct Segment {
  int32_t column = kEmptyLines;
  int32_t first = 0;
  int32_t n = 0;
  Pick pick = Pick::All;
  // Applied to the words of lines copied from a column; empty lines get DefaultCaseWord() whatever
  // this says.
  WordChange words = WordChange::Keep;
};

Segment Range(int32_t column, int32_t first, int32_t n, WordChange words = WordChange::Keep) {
  return {column, first, n, Pick::All, words};
}
Segment Empty(int32_t n) { return {kEmptyLines, 0, n}; }

// The words of a shift: column 0's, one per line whatever lines the text came from (a shift
// moves values, not cases), with [from, to) selected.
struct Positional {
  int32_t from = 0;
  int32_t to = 0;
};

using Columns = std::array<LineColumn, kLineColumnCount>;
using Part = ShownLinesInPlace::Part;

// Only the selected bit is touched, so the other bits of a case word travel with the line.
uint16_t Changed(uint16_t word, WordChange change) {
  switch (change) {
    case WordChange::ClearSelected: return static_cast<uint16_t>(word & ~kLineSelectedBit);
    case WordChange::SetSelected: return static_cast<uint16_t>(word | kLineSelectedBit);
    case WordChange::Keep: break;
  }
  return word;
}

// A block short of its lines reads 0 past its end.
uint16_t WordAt(std::span<const uint16_t> words, int64_t line) {
  return line < static_cast<int64_t>(words.size()) ? words[static_cast<size_t>(line)] : 0;
}

// Which columns of a plan passed the whole check: their text does not change while the plan
// is made, so later builds check it lightly.
using CheckedColumns = std::array<bool, kLineColumnCount>;

// The source columns of one build, each locked once and checked whole once in a plan.
class LockedColumns {
 public:
  // Keeps a reference to old and a pointer to checked, so both must outlive this object. The locks
  // it takes last until it is destroyed.
  LockedColumns(const Columns& old, CheckedColumns* checked) : old_(old), checked_(checked) {}
  // The column's text, or null (712 or the lock's error posted) when it cannot be read.
  const LockedTextVector* Text(int32_t column) {
    auto& slot = text_[static_cast<size_t>(column)];
    bool& checked = (*checked_)[static_cast<size_t>(column)];
    if (!slot) {
      slot = std::make_unique<LockedTextVector>(
          old_[static_cast<size_t>(column)].text, LockedBlock::Access::Read,
          checked ? LockedTextVector::Check::Light : LockedTextVector::Check::Full);
    }
    if (!slot->ok()) {
      if (!ErrorPending()) RefuseBadArgument();
      return nullptr;
    }
    checked = true;
    return slot.get();
  }
  // The column's words as stored, read where they are (see WordAt); none when the block
  // cannot be read.
  std::span<const uint16_t> Words(int32_t column) {
    const LineColumn& lines = old_[static_cast<size_t>(column)];
    if (lines.count() <= 0 || !HoldsBlock(lines.words)) return {};
    auto& slot = words_[static_cast<size_t>(column)];
    if (!slot) slot = std::make_unique<LockedBlock>(lines.words, LockedBlock::Access::Read);
    if (!slot->ok()) return {};
    const std::span<const uint16_t> stored = ElementsOf<const uint16_t>(slot->bytes());
    // The block can hold more words than the column has lines, for instance after PrepareInPlace
    // has grown it, so the view is cut to the line count.
    return stored.first(std::min(stored.size(), static_cast<size_t>(lines.count())));
  }

 private:
  const Columns& old_;
  CheckedColumns* checked_;
  std::array<std::unique_ptr<LockedTextVector>, kLineColumnCount> text_;
  std::array<std::unique_ptr<LockedBlock>, kLineColumnCount> words_;
};

bool Picked(const Segment& segment, uint16_t word) {
  const bool selected = (word & kLineSelectedBit) != 0;
  // For Unselected the left comparison is false, so a line is picked exactly when its bit is
  // clear.
  return segment.pick == Pick::All || (segment.pick == Pick::Selected) == selected;
}

// A new column of the segments' lines, laid straight into its blocks.
bool BuildColumn(const Columns& old, CheckedColumns* checked,
                 std::initializer_list<Segment> segments, LineColumn* out,
                 const Positional* positional) {
  LockedColumns sources(old, checked);
  // The sizes first, in 64 bits.
  int64_t characters = 0;
  int64_t lines = 0;
  for (const Segment& segment : segments) {
    if (segment.n < 0) return RefuseBadArgument();
    // Empty lines add to the line count but hold no characters; a segment of no lines is passed
    // over before its column is locked or its range checked.
    if (segment.column == kEmptyLines || segment.n == 0) {
      if (segment.column == kEmptyLines) lines += segment.n;
      continue;
    }
    const LineColumn& from = old[static_cast<size_t>(segment.column)];
    // Written as a subtraction so that first + n cannot overflow. With 10 lines and n = 3, the
    // last first accepted is 7.
    if (segment.first < 0 || segment.first > from.count() - segment.n) return RefuseBadArgument();
    const LockedTextVector* text = sources.Text(segment.column);
    if (text == nullptr) return false;
    if (segment.pick == Pick::All) {
      characters += text->ends()[static_cast<size_t>(segment.first + segment.n - 1)] -
                    text->ItemStart(segment.first);
      lines += segment.n;
      continue;
    }
    const std::span<const uint16_t> words = sources.Words(segment.column);
    for (int32_t line = segment.first; line < segment.first + segment.n; ++line) {
      if (!Picked(segment, WordAt(words, line))) continue;
      characters += text->ends()[static_cast<size_t>(line)] - text->ItemStart(line);
      ++lines;
    }
  }
  // Two bytes a word and four an end: more lines than a quarter of the largest block cannot
  // be held.
  if (characters > std::numeric_limits<int32_t>::max() ||
      lines > std::numeric_limits<int32_t>::max() / 4) {
    PostError(kOutOfMemory);
    return false;
  }
  // A shift gives every position the word it already had, so it must produce exactly as many lines
  // as column 0 has now.
  if (positional != nullptr && old[kShownLines].count() != lines) return RefuseBadArgument();
  OwnedBlock characterBlock;
  OwnedBlock endBlock;
  OwnedBlock wordBlock;
  if (!NewBlock(static_cast<int32_t>(characters), characterBlock.out()) ||
      !NewBlock(static_cast<int32_t>(lines * 4), endBlock.out()) ||
      !NewBlock(static_cast<int32_t>(lines * 2), wordBlock.out())) {
    return false;
  }
  if (lines > 0) {
    LockedBlock toCharacters(characterBlock.id(), LockedBlock::Access::Write);
    LockedBlock toEnds(endBlock.id(), LockedBlock::Access::Write);
    LockedBlock toWords(wordBlock.id(), LockedBlock::Access::Write);
    if (!toCharacters.ok() || !toEnds.ok() || !toWords.ok()) return false;
    uint8_t* chars = toCharacters.bytes().data();
    const std::span<int32_t> ends = ElementsOf<int32_t>(toEnds.bytes());
    const std::span<uint16_t> words = ElementsOf<uint16_t>(toWords.bytes());
    int32_t at = 0;
    size_t line = 0;
    for (const Segment& segment : segments) {
      if (segment.column == kEmptyLines) {
        // An empty line ends where the text before it ends, which gives it length 0; at does not
        // advance.
        std::fill_n(ends.begin() + static_cast<ptrdiff_t>(line), segment.n, at);
        std::fill_n(words.begin() + static_cast<ptrdiff_t>(line), segment.n, DefaultCaseWord());
        line += static_cast<size_t>(segment.n);
        continue;
      }
      if (segment.n == 0) continue;
      const LockedTextVector* text = sources.Text(segment.column);
      const std::span<const uint16_t> from = sources.Words(segment.column);
      const std::span<const int32_t> fromEnds = text->ends();
      const uint8_t* fromChars = text->characters().data();
      if (segment.pick == Pick::All) {
        const int32_t base = text->ItemStart(segment.first);
        const int32_t length = fromEnds[static_cast<size_t>(segment.first + segment.n - 1)] - base;
        if (length > 0) std::memcpy(chars + at, fromChars + base, static_cast<size_t>(length));
        for (int32_t i = 0; i < segment.n; ++i) {
          const auto source = static_cast<size_t>(segment.first + i);
          // Rebases each end from the source's offsets to the new block's. With source ends {3, 5,
          // 9}, first = 1, n = 2 and at = 10, base is 3 and the new ends are 12 and 16.
          ends[line + static_cast<size_t>(i)] = fromEnds[source] - base + at;
        }
        for (int32_t i = 0; i < segment.n; ++i) {
          words[line + static_cast<size_t>(i)] =
              Changed(WordAt(from, segment.first + i), segment.words);
        }
        line += static_cast<size_t>(segment.n);
        at += length;
        continue;
      }
      // Picked lines need not be adjacent, so each is copied by itself and its end is simply the
      // running total.
      for (int32_t source = segment.first; source < segment.first + segment.n; ++source) {
        const uint16_t word = WordAt(from, source);
        if (!Picked(segment, word)) continue;
        const int32_t begin = text->ItemStart(source);
        const int32_t length = fromEnds[static_cast<size_t>(source)] - begin;
        if (length > 0) std::memcpy(chars + at, fromChars + begin, static_cast<size_t>(length));
        at += length;
        ends[line] = at;
        words[line] = Changed(word, segment.words);
        ++line;
      }
    }
    if (positional != nullptr) {
      // Replaces the words copied with the segments by column 0's, position by position. The
      // range's bit is added with an or, so lines outside it that were already selected stay
      // selected.
      const std::span<const uint16_t> kept = sources.Words(kShownLines);
      for (size_t i = 0; i < words.size(); ++i) {
        const bool selected = static_cast<int64_t>(i) >= positional->from &&
                              static_cast<int64_t>(i) < positional->to;
        words[i] = static_cast<uint16_t>(WordAt(kept, static_cast<int64_t>(i)) |
                                         (selected ? kLineSelectedBit : 0));
      }
    }
  }
  *out = LineColumn{TextVector{characterBlock.Release(), endBlock.Release(),
                               static_cast<int32_t>(lines)},
                    wordBlock.Release()};
  return true;
}

// Whether the segments can be laid out inside column 0's own blocks: its lines kept in
// their order, and every other segment taken whole. Blocks shared with a text cell are the
// variable's text, never written.
bool FitsInPlace(const Columns& old, std::initializer_list<Segment> segments) {
  const LineColumn& shown = old[kShownLines];
  // The words block must already cover every line, because the in-place moves read and write the
  // array directly, without WordAt's allowance for a short block.
  if (shown.count() <= 0 || shown.textCell != kNoCell ||
      segments.size() > ShownLinesInPlace{}.parts.size() ||
      !HoldsBlock(shown.text.characters) || !HoldsBlock(shown.text.endOffsets) ||
      !HoldsBlock(shown.words) || BlockSize(shown.words) / 2 < shown.count()) {
    return false;
  }
  int64_t next = 0;
  for (const Segment& segment : segments) {
    if (segment.pick != Pick::All) return false;
    if (segment.column != kShownLines || segment.n <= 0) continue;
    if (segment.first < next) return false;
    next = int64_t{segment.first} + segment.n;
  }
  return true;
}

// The blocks cut back to their sizes before a prepare grew them.
void TrimBack(const ShownLinesInPlace& plan, size_t blocks) {
  for (size_t k = 0; k < blocks; ++k) {
    if (plan.newSizes[k] > plan.oldSizes[k]) TrimBlock(plan.blocks[k], plan.oldSizes[k]);
  }
}

// Does everything that can fail for an in-place change, namely the checks, the sizes, growing the
// blocks and making them writable, but moves no line. ApplyInPlace later works from the offsets
// recorded here.
bool PrepareInPlace(const Columns& old, CheckedColumns* checked,
                    std::initializer_list<Segment> segments, const Positional* positional,
                    ShownLinesInPlace* out) {
  ShownLinesInPlace plan;
  const LineColumn& shown = old[kShownLines];
  int64_t lines = 0;
  int64_t characters = 0;
  {
    // This inner scope ends the read locks before column 0's own blocks are resized or locked for
    // writing below.
    LockedColumns sources(old, checked);
    for (const Segment& segment : segments) {
      if (segment.n < 0) return RefuseBadArgument();
      if (segment.n == 0) continue;
      Part part;
      part.column = segment.column;
      part.lines = segment.n;
      // The casts are in range because the totals are checked after every segment, before the next
      // one uses them as its destination.
      part.toLine = static_cast<int32_t>(lines);
      part.toChar = static_cast<int32_t>(characters);
      part.words = segment.words;
      if (segment.column != kEmptyLines) {
        const LineColumn& from = old[static_cast<size_t>(segment.column)];
        if (segment.first < 0 || segment.first > from.count() - segment.n) {
          return RefuseBadArgument();
        }
        const LockedTextVector* text = sources.Text(segment.column);
        if (text == nullptr) return false;
        part.fromLine = segment.first;
        // Source offsets are stored in the plan because the ends they come from may be overwritten
        // while ApplyInPlace moves lines.
        part.fromChar = text->ItemStart(segment.first);
        part.chars = text->ends()[static_cast<size_t>(segment.first + segment.n - 1)] - part.fromChar;
        // Read now, so that the blocks are in memory when Take copies them.
        if (segment.column != kShownLines) sources.Words(segment.column);
      }
      lines += part.lines;
      characters += part.chars;
      if (characters > std::numeric_limits<int32_t>::max() ||
          lines > std::numeric_limits<int32_t>::max() / 4) {
        PostError(kOutOfMemory);
        return false;
      }
      plan.parts[static_cast<size_t>(plan.partCount++)] = part;
    }
  }
  if (positional != nullptr) {
    // As in BuildColumn, a shift must leave the line count as it is.
    if (lines != shown.count()) return RefuseBadArgument();
    plan.positional = true;
    plan.selectFrom = positional->from;
    plan.selectTo = positional->to;
  }
  plan.count = static_cast<int32_t>(lines);
  plan.blocks = {shown.text.characters, shown.text.endOffsets, shown.words};
  plan.newSizes = {static_cast<int32_t>(characters), static_cast<int32_t>(lines * 4),
                   static_cast<int32_t>(lines * 2)};
  for (size_t k = 0; k < plan.blocks.size(); ++k) {
    // The size before growing is what TrimBack returns to if the plan is dropped. A block that is
    // to shrink keeps its full size until ApplyInPlace has finished moving.
    plan.oldSizes[k] = BlockSize(plan.blocks[k]);
    // A block that does not grow is made writable now, so that Take cannot fail on it.
    const bool ready = plan.newSizes[k] > plan.oldSizes[k]
                           ? ResizeBlock(plan.blocks[k], plan.newSizes[k])
                           : LockedBlock(plan.blocks[k], LockedBlock::Access::Write).ok();
    if (!ready) {
      TrimBack(plan, k);
      return false;
    }
  }
  plan.active = true;
  *out = plan;
  return true;
}

// Moves the ends and, unless the words stay in position, the case words of one run of column 0;
// its characters are moved separately. Every end changes by the same shift, the distance the run's
// text moves.
void MoveKeptLines(const Part& part, bool positional, int32_t* ends, uint16_t* words) {
  const int32_t shift = part.toChar - part.fromChar;
  const bool wordsMove = !positional && (part.toLine != part.fromLine || part.words != WordChange::Keep);
  if (part.toLine == part.fromLine && shift == 0 && !wordsMove) return;
  const auto move = [&](int32_t i) {
    ends[part.toLine + i] = ends[part.fromLine + i] + shift;
    if (wordsMove) words[part.toLine + i] = Changed(words[part.fromLine + i], part.words);
  };
  if (part.toLine <= part.fromLine) {
    for (int32_t i = 0; i < part.lines; ++i) move(i);
  } else {
    for (int32_t i = part.lines - 1; i >= 0; --i) move(i);
  }
}

// Carries out a plan from PrepareInPlace. The columns in old must still be the ones the plan was
// made from, because incoming lines are read from them here.
void ApplyInPlace(const ShownLinesInPlace& plan, const Columns& old) {
  {
    // All three were made resident and writable by the prepare: these locks cannot fail.
    LockedBlock characterBlock(plan.blocks[0], LockedBlock::Access::Write);
    LockedBlock endBlock(plan.blocks[1], LockedBlock::Access::Write);
    LockedBlock wordBlock(plan.blocks[2], LockedBlock::Access::Write);
    if (!characterBlock.ok() || !endBlock.ok() || !wordBlock.ok()) return;
    uint8_t* chars = characterBlock.bytes().data();
    int32_t* ends = ElementsOf<int32_t>(endBlock.bytes()).data();
    uint16_t* words = ElementsOf<uint16_t>(wordBlock.bytes()).data();
    const std::span<const Part> parts =
        std::span(plan.parts).first(static_cast<size_t>(plan.partCount));
    // The kept runs move without overwriting one not yet moved: those moving towards the
    // start in order, then those moving towards the end in reverse order.
    for (const Part& part : parts) {
      if (part.column == kShownLines && part.toChar < part.fromChar) {
        std::memmove(chars + part.toChar, chars + part.fromChar, static_cast<size_t>(part.chars));
      }
    }
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
      if (part->column == kShownLines && part->toChar > part->fromChar) {
        std::memmove(chars + part->toChar, chars + part->fromChar, static_cast<size_t>(part->chars));
      }
    }
    for (const Part& part : parts) {
      if (part.column == kShownLines && part.toLine <= part.fromLine) {
        MoveKeptLines(part, plan.positional, ends, words);
      }
    }
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
      if (part->column == kShownLines && part->toLine > part->fromLine) {
        MoveKeptLines(*part, plan.positional, ends, words);
      }
    }
    // Then the lines that come in.
    for (const Part& part : parts) {
      if (part.column == kShownLines) continue;
      if (part.column == kEmptyLines) {
        std::fill_n(ends + part.toLine, part.lines, part.toChar);
        if (!plan.positional) std::fill_n(words + part.toLine, part.lines, DefaultCaseWord());
        continue;
      }
      const LineColumn& source = old[static_cast<size_t>(part.column)];
      LockedTextVector text(source.text, LockedBlock::Access::Read, LockedTextVector::Check::Light);
      if (!text.ok()) continue;
      std::memcpy(chars + part.toChar, text.characters().data() + part.fromChar,
                  static_cast<size_t>(part.chars));
      const std::span<const int32_t> from = text.ends();
      for (int32_t i = 0; i < part.lines; ++i) {
        // The same rebasing as in BuildColumn, from the source's offset to this part's
        // destination.
        ends[part.toLine + i] = from[static_cast<size_t>(part.fromLine + i)] - part.fromChar + part.toChar;
      }
      if (plan.positional) continue;
      std::span<const uint16_t> sourceWords;
      std::optional<LockedBlock> locked;
      if (HoldsBlock(source.words)) {
        locked.emplace(source.words, LockedBlock::Access::Read);
        if (locked->ok()) sourceWords = ElementsOf<const uint16_t>(locked->bytes());
      }
      for (int32_t i = 0; i < part.lines; ++i) {
        words[part.toLine + i] = Changed(WordAt(sourceWords, part.fromLine + i), part.words);
      }
    }
    if (plan.positional) {
      // The second clamp starts at from, so an end before the start gives an empty range rather
      // than a negative one.
      const int32_t from = std::clamp(plan.selectFrom, 0, plan.count);
      const int32_t to = std::clamp(plan.selectTo, from, plan.count);
      for (int32_t i = from; i < to; ++i) words[i] = static_cast<uint16_t>(words[i] | kLineSelectedBit);
    }
  }
  // Blocks are cut only after the moves, which may read from the tail, and after the write locks
  // above have ended.
  for (size_t k = 0; k < plan.blocks.size(); ++k) {
    if (plan.newSizes[k] < BlockSize(plan.blocks[k])) TrimBlock(plan.blocks[k], plan.newSizes[k]);
  }
}

void FreeColumn(const LineColumn& lines) { FreeMadeLineColumn(lines); }

// Compares the blocks and not the line counts, so a column changed in place still matches its old
// self.
bool SameColumn(const LineColumn& a, const LineColumn& b) {
  return a.text.characters == b.text.characters && a.text.endOffsets == b.text.endOffsets &&
         a.words == b.words;
}

// Returns the line count when no line has the bit set, which makes the callers' insertion point
// the end of the column.
int32_t FirstSelected(const Columns& old) {
  CheckedColumns checked{};
  LockedColumns sources(old, &checked);
  const std::span<const uint16_t> words = sources.Words(kShownLines);
  for (size_t i = 0; i < words.size(); ++i) {
    if ((words[i] & kLineSelectedBit) != 0) return static_cast<int32_t>(i);
  }
  return old[kShownLines].count();
}

// The plan of one window, its columns loaded from the current window.
struct Planner {
  Columns old;
  WindowCaseLines* plan;
  CheckedColumns checked{};

  // Segments name lines of the old columns, whatever was made before: a build writes to new
  // blocks, and an in-place plan changes no line until Take. Calls for different columns can
  // therefore come in either order.
  bool Make(int32_t column, std::initializer_list<Segment> segments,
            const Positional* positional = nullptr) {
    const auto c = static_cast<size_t>(column);
    if (column == kShownLines && FitsInPlace(old, segments)) {
      return PrepareInPlace(old, &checked, segments, positional, &plan->inPlace);
    }
    if (!BuildColumn(old, &checked, segments, &plan->next[c], positional)) return false;
    plan->made[c] = true;
    return true;
  }
  // Hands the column's blocks over without copying. made stays false, so a dropped plan does not
  // free blocks the window still uses. The source column must then be given a new column, or two
  // columns would share the same blocks.
  void Move(int32_t to, int32_t from) {
    plan->next[static_cast<size_t>(to)] = old[static_cast<size_t>(from)];
  }
  int32_t Count(int32_t column) const { return old[static_cast<size_t>(column)].count(); }
  void Select(int32_t start, int32_t end) {
    plan->selectionStart = start;
    plan->selectionEnd = end;
  }
};

// What a failed or dropped plan made is freed, and column 0 cut back.
void FreeMade(WindowCaseLines* plan) {
  for (size_t c = 0; c < plan->next.size(); ++c) {
    if (plan->made[c]) FreeColumn(plan->next[c]);
    plan->made[c] = false;
  }
  if (plan->inPlace.active) TrimBack(plan->inPlace, plan->inPlace.blocks.size());
  plan->inPlace.active = false;
}

// Turns a code into segment lists, where [s, e) is the affected range and n is used by code -12
// alone. Columns that a code does not mention keep what next was filled with, the window's present
// columns.
bool PlanCode(Planner& p, int32_t code, int32_t s, int32_t e, int32_t n) {
  const int32_t lines = p.Count(kShownLines);
  const int32_t len = e - s;
  const int32_t c1 = p.Count(kClipboardLines);
  const int32_t c2 = p.Count(kUndoLines);
  switch (code) {
    case 3:
    case -5:
      // The cut lines become the clipboard and the former clipboard moves to undo, which is where
      // code -4 looks for it.
      p.Move(kUndoLines, kClipboardLines);
      p.Select(s, s);
      return p.Make(kClipboardLines, {Range(0, s, len)}) &&
             p.Make(kShownLines, {Range(0, 0, s), Range(0, e, lines - e)});
    // With s = e this reverses code 3: the clipboard's lines go back in at s, selected, and the
    // clipboard gets a copy of the one kept in undo.
    case -4:
      p.Select(s, s + c1);
      return p.Make(kShownLines, {Range(0, 0, s), Range(1, 0, c1, WordChange::SetSelected),
                                  Range(0, e, lines - e)}) &&
             p.Make(kClipboardLines, {Range(2, 0, c2)});
    case 4:
    case -7:
      p.Move(kUndoLines, kClipboardLines);
      return p.Make(kClipboardLines, {Range(0, s, len)});
    case -6:
      // The counterpart of code 4, which moved the former clipboard to undo.
      return p.Make(kClipboardLines, {Range(2, 0, c2)});
    case 5:
    case -9: {
      // The selected bit is cleared on the kept lines as well as the pasted ones. With 10 lines, s
      // = 3, e = 5 and four clipboard lines, the result has 3 + 4 + 5 = 12 lines and an empty
      // selection at 7.
      constexpr WordChange kClear = WordChange::ClearSelected;
      p.Select(s + c1, s + c1);
      return p.Make(kUndoLines, {Range(0, s, len)}) &&
             p.Make(kShownLines, {Range(0, 0, s, kClear), Range(1, 0, c1, kClear),
                                  Range(0, e, lines - e, kClear)});
    }
    case -8:
    case -10:
      // Puts the undo lines in place of [s, e) and selects them; the lines they replace are not
      // saved.
      p.Select(s, s + c2);
      return p.Make(kShownLines, {Range(0, 0, s), Range(2, 0, c2, WordChange::SetSelected),
                                  Range(0, e, lines - e)});
    case 6:
    case -11:
      p.Select(s, s);
      return p.Make(kUndoLines, {Range(0, s, len)}) &&
             p.Make(kShownLines, {Range(0, 0, s), Range(0, e, lines - e)});
    case -2:
    case -15:
      // The range gives way to one empty line; with s = e nothing is removed and the line is
      // simply inserted.
      p.Select(s, s + 1);
      return p.Make(kUndoLines, {Range(0, s, len)}) &&
             p.Make(kShownLines, {Range(0, 0, s), Empty(1), Range(0, e, lines - e)});
    case -14:
      // Exchanges the range with the undo lines, so running it again on the lines just put in
      // brings the earlier ones back.
      p.Select(s, s + c2);
      return p.Make(kShownLines, {Range(0, 0, s), Range(2, 0, c2, WordChange::SetSelected),
                                  Range(0, e, lines - e)}) &&
             p.Make(kUndoLines, {Range(0, s, len)});
    case -18: {
      // These codes take the lines by their stored bit, which may be scattered; s and e are
      // ignored.
      const int32_t first = FirstSelected(p.old);
      p.Select(first, first);
      return p.Make(kClipboardLines, {{0, 0, lines, Pick::Selected}}) &&
             p.Make(kShownLines, {{0, 0, lines, Pick::Unselected}});
    }
    case -19:
      return p.Make(kClipboardLines, {{0, 0, lines, Pick::Selected}});
    case -20: {
      const int32_t first = FirstSelected(p.old);
      // No line before first is selected, so that part is kept whole; the clipboard goes in there
      // and the selected lines after it are dropped. If nothing is selected, first is the line
      // count and the clipboard is appended.
      p.Select(first + c1, first + c1);
      return p.Make(kShownLines, {Range(0, 0, first), Range(1, 0, c1, WordChange::ClearSelected),
                                  {0, first, lines - first, Pick::Unselected}});
    }
    case -21: {
      const int32_t first = FirstSelected(p.old);
      p.Select(first, first);
      return p.Make(kShownLines, {{0, 0, lines, Pick::Unselected}});
    }
    case -12:
      return p.Make(kClipboardLines, {Empty(n)});
    default:
      break;
  }
  // The shifts move this variable's values against cases that stay: every line keeps its
  // word, and the range is selected.
  const Positional selected{s, e};
  p.Select(s, e);
  switch (code) {
    case 9:
    case -23:
      return p.Make(kUndoLines, {Range(0, lines - len, len)}) &&
             p.Make(kShownLines, {Range(0, 0, s), Empty(len), Range(0, s, lines - len - s)}, &selected);
    case 10:
    case -25:
      // The opposite shift: the range goes to undo, the values below it move up, and len empty
      // lines close the column so the count holds.
      return p.Make(kUndoLines, {Range(0, s, len)}) &&
             p.Make(kShownLines, {Range(0, 0, s), Range(0, e, lines - e), Empty(len)}, &selected);
    case -22:
      // Reverses code 9: the empty range is taken out and the undo lines return at the end. Their
      // number must equal len, or the column would change its length.
      if (c2 != len) return RefuseBadArgument();
      return p.Make(kShownLines, {Range(0, 0, s), Range(0, e, lines - e), Range(2, 0, c2)}, &selected);
    case -24:
      // Reverses code 10: the undo lines return at s, and the last c2 lines, which that shift had
      // left empty, fall away.
      if (c2 != len) return RefuseBadArgument();
      return p.Make(kShownLines, {Range(0, 0, s), Range(2, 0, c2), Range(0, s, lines - c2 - s)},
                    &selected);
    default:
      // A code with no case here changes no line and only sets the selection to [s, e).
      return true;
  }
}

// Codes -21 to -18; for them PlanInCurrentWindow does not check start and end.
bool UsesSelectedBits(int32_t code) { return code <= -18 && code >= -21; }

// Arguments and result in one struct, since CallInObjectWindow passes its callback a single
// pointer.
struct PlanRun {
  WindowCaseLines* plan;
  int32_t code, start, end, lineCount, n;
  bool ok;
};

void PlanInCurrentWindow(PlanRun* run) {
  run->ok = false;
  if (!HasVariableWindowRecord()) {
    RefuseBadArgument();
    return;
  }
  Planner p{{}, run->plan, {}};
  for (int32_t c = 0; c < kLineColumnCount; ++c) {
    p.old[static_cast<size_t>(c)] = LoadLineColumn(c);
    // Starting from the present columns lets Take store all of them without knowing which ones the
    // code changed.
    run->plan->next[static_cast<size_t>(c)] = p.old[static_cast<size_t>(c)];
  }
  const int32_t lines = p.Count(kShownLines);
  const int32_t s = run->start;
  const int32_t e = run->end;
  const bool rangeFits = UsesSelectedBits(run->code) || run->code == -12 ||
                         (0 <= s && s <= e && e <= lines);
  // The caller's line count must match this window's, so an operation meant for several windows is
  // refused where one has a different number of lines.
  if (lines != run->lineCount || !rangeFits) {
    RefuseBadArgument();
    return;
  }
  if (!PlanCode(p, run->code, s, e, run->n)) {
    FreeMade(run->plan);
    if (!ErrorPending()) PostError(kOutOfMemory);
    return;
  }
  run->ok = true;
}

// Installs a prepared plan. If the window has no record any more, it returns with the plan's flags
// still set, and the destructor frees what was made.
void TakeInCurrentWindow(WindowCaseLines* plan) {
  if (!HasVariableWindowRecord()) return;
  Columns old;
  for (int32_t c = 0; c < kLineColumnCount; ++c) old[static_cast<size_t>(c)] = LoadLineColumn(c);
  if (plan->inPlace.active) {
    // Must come before the new columns are stored and the old ones freed, because incoming lines
    // are still read from the old clipboard or undo blocks.
    ApplyInPlace(plan->inPlace, old);
    // next still describes column 0 with its old count; the blocks are the same ones, so only the
    // count needs correcting.
    plan->next[kShownLines].text.count = plan->inPlace.count;
    plan->inPlace.active = false;
  }
  for (int32_t c = 0; c < kLineColumnCount; ++c) {
    StoreLineColumn(c, plan->next[static_cast<size_t>(c)]);
  }
  // An old column that no new one took is freed.
  for (const LineColumn& was : old) {
    const bool kept = std::any_of(plan->next.begin(), plan->next.end(),
                                  [&was](const LineColumn& now) { return SameColumn(was, now); });
    if (!kept) FreeColumn(was);
  }
  // The blocks now belong to the window, so the plan's destructor must not free them.
  plan->made = {};
  VariableWindowRecord& record = CurrentVariableRecord();
  record.selectionStart = plan->selectionStart;
  record.selectionEnd = plan->selectionEnd;
  RedrawVariableWindowData();
}

// The walk's callback receives only a window, so what it looks for and where it collects are kept
// in this shared state.
struct MemberWalk {
  CellId relationObject = kNoCell;
  std::vector<CellId>* windows = nullptr;
};
MemberWalk memberWalk;

void CollectIfMember(CellId window) {
  CellId relationObject = kNoCell;
  if (WindowKindOfObject(window) == kVariableWindowKind && ObjectHasWindow(window) &&
      GetVariableRelation(window, &relationObject) && relationObject == memberWalk.relationObject) {
    memberWalk.windows->push_back(window);
  }
}

}  // namespace

PreparedCaseLines::~PreparedCaseLines() {
  for (WindowCaseLines& plan : windows_) FreeMade(&plan);
}

// Each plan is applied inside its own window. Call this only after the prepare has succeeded for
// all windows, otherwise only part of them would change.
void PreparedCaseLines::Take() {
  for (WindowCaseLines& plan : windows_) CallInObjectWindow(plan.window, &plan, TakeInCurrentWindow);
}

// Gives the size column 0 will have once the plan is taken. An in-place plan has it only in its
// recorded sizes, because next still holds the old count.
bool PreparedCaseLines::ShownSizeAfter(size_t i, int32_t* characters, int32_t* lines) const {
  const WindowCaseLines& plan = windows_.at(i);
  if (plan.inPlace.active) {
    *characters = plan.inPlace.newSizes[0];
    *lines = plan.inPlace.count;
    return true;
  }
  *lines = plan.next[kShownLines].count();
  return TextVectorCharCount(plan.next[kShownLines].text, characters);
}

std::vector<CellId> OpenRelationWindows(CellId relationObject) {
  std::vector<CellId> windows;
  // The earlier state is put back after the walk, which lets calls nest and leaves no pointer to
  // the local vector behind.
  const MemberWalk saved = memberWalk;
  memberWalk = {relationObject, &windows};
  WindowManager().forEachWindowObject(CollectIfMember);
  memberWalk = saved;
  return windows;
}

// Stops at the first window that fails. Plans already made for earlier windows stay in out, and
// are released with it unless Take is called.
bool PrepareCaseOperationInWindows(std::span<const CellId> windows, int32_t code, int32_t start,
                                   int32_t end, int32_t lineCount, int32_t n,
                                   PreparedCaseLines* out) {
  out->windows().reserve(windows.size());
  for (CellId window : windows) {
    out->windows().emplace_back().window = window;
    PlanRun run{&out->windows().back(), code, start, end, lineCount, n, false};
    CallInObjectWindow(window, &run, PlanInCurrentWindow);
    if (!run.ok) {
      // The failed plan has already freed its blocks or never made any, so it is dropped, and out
      // holds only complete plans.
      out->windows().pop_back();
      if (!ErrorPending()) RefuseBadArgument();
      return false;
    }
  }
  return true;
}

bool ApplyCaseOperationToWindow(int32_t code, int32_t start, int32_t end, int32_t n) {
  if (!HasVariableWindowRecord()) return false;
  const CellId window = GetCurrentWindow();
  PreparedCaseLines prepared;
  const CellId only[] = {window};
  // Passing the window's own line count makes the count check hold, so only the range and the
  // code's own conditions can refuse the operation, apart from memory or locking failures.
  if (!PrepareCaseOperationInWindows(only, code, start, end, LineCountOf(kShownLines), n,
                                     &prepared)) {
    return false;
  }
  prepared.Take();
  return true;
}

}  // namespace korvel
