/*
 * Keeps the line columns of the current window: each has the text of its lines and one 16-bit word
 * per line, held in the window's slots. The text is either in blocks the column owns or in a
 * shared cell, and a column may instead hold a value whose text is made only when LoadLineColumn
 * needs it. Whole-column changes build the new parts first and free the old ones only when nothing
 * more can fail. StoreLineColumn frees nothing, so whoever overwrites a column must first have
 * moved or released what it held. The selection calls change column 0's words in place.
 */
#include "desktop/variable_window_columns.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "desktop/variable_values.h"
#include "lang/value_coercions.h"
#include "lang/value_text.h"
#include "store/block_views.h"
#include "store/cell_constructors.h"
#include "store/cell_readers.h"
#include "store/cell_space.h"
#include "store/constant_cells.h"
#include "store/current_window.h"
#include "store/relation_case_records.h"
#include "store/slot_lists.h"

namespace korvel {

namespace {

bool ValidColumn(int32_t column) { return column >= 0 && column < kLineColumnCount; }

LineColumn LoadColumnSlots(int32_t column);

// The result has exactly count words whatever the block holds: a missing, short or unlockable
// block leaves zeros. Callers can therefore index it by line number.
std::vector<uint16_t> ReadWords(BlockId block, int32_t count) {
  std::vector<uint16_t> words(static_cast<size_t>(std::max(count, 0)), 0);
  if (words.empty() || !HoldsBlock(block)) return words;
  LockedBlock locked(block, LockedBlock::Access::Read);
  if (!locked.ok()) return words;
  const std::span<uint16_t> stored = ElementsOf<uint16_t>(locked.bytes());
  std::copy_n(stored.begin(), std::min(stored.size(), words.size()), words.begin());
  return words;
}

// A block of n words, each the default word.
bool NewDefaultWordBlock(int32_t n, BlockId* out) {
  BlockId block = kNoBlock;
  if (!NewBlock(n * 2, &block)) return false;
  if (n > 0) {
    LockedBlock locked(block, LockedBlock::Access::Write);
    if (!locked.ok()) {
      FreeBlock(block);
      return false;
    }
    const std::span<uint16_t> words = ElementsOf<uint16_t>(locked.bytes());
    std::fill(words.begin(), words.end(), DefaultCaseWord());
  }
  *out = block;
  return true;
}

bool NewWordBlock(std::span<const uint16_t> words, BlockId* out) {
  BlockId block = kNoBlock;
  if (!NewBlock(static_cast<int32_t>(words.size() * 2), &block)) return false;
  if (!words.empty()) {
    LockedBlock locked(block, LockedBlock::Access::Write);
    if (!locked.ok()) {
      FreeBlock(block);
      return false;
    }
    std::memcpy(locked.bytes().data(), words.data(), words.size() * 2);
  }
  *out = block;
  return true;
}

// The locked words of column 0, when the block holds one per line.
template <typename Routine>
bool WithShownWords(Routine routine) {
  // Reads the slots alone, since the words can be reached without making a value's text.
  const LineColumn lines = LoadColumnSlots(kShownLines);
  if (lines.count() == 0) return true;
  LockedBlock locked(lines.words, LockedBlock::Access::Write);
  if (!locked.ok()) return false;
  const std::span<uint16_t> words = ElementsOf<uint16_t>(locked.bytes());
  if (words.size() < static_cast<size_t>(lines.count())) return false;
  routine(words.first(static_cast<size_t>(lines.count())));
  return true;
}

// The column's text and words made again from chosen lines of the source.
bool ColumnOfLines(const LineColumn& source, const std::vector<int32_t>& chosen, LineColumn* out) {
  const std::vector<uint16_t> words = ReadWords(source.words, source.count());
  std::vector<uint8_t> characters;
  std::vector<int32_t> ends;
  std::vector<uint16_t> kept;
  {
    LockedTextVector text(source.text, LockedBlock::Access::Read, LockedTextVector::Check::Full);
    if (source.count() > 0 && !text.ok()) return false;
    // Ends are running totals, each the offset just past its line: lines "ab" and "c" give
    // characters "abc" and ends 2 and 3. The words are indexed without a check, so chosen may hold
    // only line numbers of the source.
    for (int32_t line : chosen) {
      const std::span<const uint8_t> item = text.Item(line);
      characters.insert(characters.end(), item.begin(), item.end());
      ends.push_back(static_cast<int32_t>(characters.size()));
      kept.push_back(words[static_cast<size_t>(line)]);
    }
  }
  // The source text is unlocked by now, before any new block is made.
  return NewLineColumnFromParts(characters, ends, kept, out);
}

// A shared text's blocks belong to its cell, so the column gives up only its reference; text of
// its own is freed outright.
void FreeColumnText(const LineColumn& lines) {
  if (lines.textCell != kNoCell) {
    ReleaseCell(lines.textCell);
  } else {
    FreeTextVector(lines.text);
  }
}

void FreeColumnParts(const LineColumn& lines) {
  FreeColumnText(lines);
  FreeBlockIfAny(lines.words);
}

// A shared text becomes a copy the column owns, for a change in place; the caller releases
// the cell once the change is stored, and frees the copy instead when the change fails.
bool OwnTextCopy(LineColumn* lines, CellId* shared) {
  *shared = lines->textCell;
  if (*shared == kNoCell) return true;
  TextVector copy;
  if (!DuplicateTextVector(lines->text, &copy)) return false;
  lines->text = copy;
  lines->textCell = kNoCell;
  return true;
}

// The slot holds the column's one reference to its shared cell: a column moving in or out
// of the slot neither retains nor releases it (as its blocks are neither copied nor freed).
void StoreTextCell(int32_t column, CellId cell) { HandOverAuxCellSlot(column, cell); }

// The new words go into a block of their own before the text changes, so that a failure of
// either leaves the column as it was.
template <typename TextChange>
bool ChangeColumn(int32_t column, LineColumn lines, std::span<const uint16_t> words,
                  TextChange change) {
  BlockId block = kNoBlock;
  if (!NewWordBlock(words, &block)) return false;
  CellId shared = kNoCell;
  if (!OwnTextCopy(&lines, &shared)) {
    FreeBlock(block);
    return false;
  }
  if (!change(&lines.text)) {
    FreeBlock(block);
    // Only a copy made here is freed. The slots still name the shared cell, so the column reads as
    // before.
    if (shared != kNoCell) FreeTextVector(lines.text);
    return false;
  }
  // No step from here on reports failure, so the old words can go. The shared cell is released
  // last, once the store has taken it out of the slot.
  FreeBlockIfAny(lines.words);
  lines.words = block;
  StoreLineColumn(column, lines);
  ReleaseCellIfAny(shared);
  return true;
}

// The made column replaces the target's content.
bool TakeColumn(int32_t target, const LineColumn& made) {
  // The old parts are freed first because the store overwrites the slots that name them. The
  // blocks of made then belong to the column, and the caller must not free them.
  FreeColumnParts(LoadLineColumn(target));
  StoreLineColumn(target, made);
  return true;
}

// The lines are copied into new blocks before the target is freed, so the source may be the target
// itself, as in DeleteSelectedLines.
bool TakeChosenLines(const LineColumn& from, const std::vector<int32_t>& chosen, int32_t target) {
  LineColumn made;
  return ColumnOfLines(from, chosen, &made) && TakeColumn(target, made);
}

// The column as its slots hold it. A column that shows a value's lines (a numbers view's)
// holds the value cell and the line count, its text not made yet.
LineColumn LoadColumnSlots(int32_t column) {
  LineColumn lines;
  if (!ValidColumn(column)) return lines;
  const CurrentObjectScope scope(GetCurrentWindow());
  BlockId block = kNoBlock;
  // Each column has three block slots in a row: column 1 uses 3 for characters, 4 for end offsets
  // and 5 for words.
  if (GetBlockSlot(3 * column + 2, &block)) lines.words = block;
  int32_t count = 0;
  const bool counted = GetEightValueSlot(column, &count);
  CellId shared = kNoCell;
  if (GetAuxCellSlot(column, &shared)) {
    TextVector text;
    lines.textCell = shared;
    if (GetTextVectorOfCell(shared, &text)) {
      lines.text = text;
    } else if (counted) {
      // The cell gives no text vector, so only the stored line count is known. The absent blocks
      // are what IsValueColumn goes by.
      lines.text.count = count;
    }
    return lines;
  }
  if (GetBlockSlot(3 * column, &block)) lines.text.characters = block;
  if (GetBlockSlot(3 * column + 1, &block)) lines.text.endOffsets = block;
  if (counted) lines.text.count = count;
  // Without both text blocks there are no lines to read, whatever count is stored.
  if (lines.text.characters == kNoBlock || lines.text.endOffsets == kNoBlock) lines.text.count = 0;
  return lines;
}

bool IsValueColumn(const LineColumn& lines) {
  return lines.textCell != kNoCell && lines.text.characters == kNoBlock;
}

// The text of a value's lines, made when first needed whole; the window's variable keeps it
// as its text, as it would have had it from the start.
bool MakeValueText(int32_t column, LineColumn* lines) {
  CellId text = kNoCell;
  TextVector vector;
  if (!ToTextVector(lines->textCell, &text)) return false;
  // The column has one word per counted line, so a text of another length is refused and the
  // column keeps its value.
  if (!GetTextVectorOfCell(text, &vector) || vector.count != lines->count()) {
    ReleaseCell(text);
    return RefuseBadArgument();
  }
  if (column == kShownLines) SetVariableText(GetCurrentWindow(), text);
  const CellId value = lines->textCell;
  lines->text = vector;
  lines->textCell = text;
  StoreLineColumn(column, *lines);
  // The store does not release the cell it replaces, so the value's reference is dropped here,
  // once the slot no longer names it.
  ReleaseCell(value);
  return true;
}

}  // namespace

// Loading can change the column: for a value it makes the whole text and rewrites the slots. If
// the text cannot be made, the result is an empty column of 0 lines.
LineColumn LoadLineColumn(int32_t column) {
  LineColumn lines = LoadColumnSlots(column);
  if (!IsValueColumn(lines) || MakeValueText(column, &lines)) return lines;
  return LineColumn{};
}

// Writes all the column's slots and frees nothing they held; callers free or move the old parts
// themselves.
void StoreLineColumn(int32_t column, const LineColumn& lines) {
  if (!ValidColumn(column)) return;
  const CurrentObjectScope scope(GetCurrentWindow());
  // A shared text's blocks stay the cell's alone: each block is listed once in the store.
  const bool shared = lines.textCell != kNoCell;
  SetBlockSlot(3 * column, shared ? kNoBlock : lines.text.characters);
  SetBlockSlot(3 * column + 1, shared ? kNoBlock : lines.text.endOffsets);
  SetBlockSlot(3 * column + 2, lines.words);
  SetEightValueSlot(column, lines.text.count);
  StoreTextCell(column, lines.textCell);
}

// Counting does not make a value's text.
int32_t LineCountOf(int32_t column) { return LoadColumnSlots(column).count(); }

// An index equal to the count appends. The new words go in at the same place as the new lines, so
// the lines that move down keep their own words.
bool InsertEmptyLines(int32_t column, int32_t index, int32_t n) {
  LineColumn lines = LoadLineColumn(column);
  if (index < 0 || index > lines.count() || n < 0) return false;
  std::vector<uint16_t> words = ReadWords(lines.words, lines.count());
  words.insert(words.begin() + index, static_cast<size_t>(n), DefaultCaseWord());
  return ChangeColumn(column, lines, words, [index, n](TextVector* text) {
    // A column without blocks has 0 lines, so index can only be 0 and a new text of n lines is the
    // whole result.
    return text->characters == kNoBlock ? NewTextVector(n, text)
                                        : InsertEmptyTextVectorItems(text, index, n);
  });
}

bool DeleteLines(int32_t column, int32_t first, int32_t n) {
  LineColumn lines = LoadLineColumn(column);
  // Comparing with count - n avoids the overflow that first + n could have. With 5 lines and n 2,
  // first may be at most 3.
  if (first < 0 || n < 0 || first > lines.count() - n) return false;
  std::vector<uint16_t> words = ReadWords(lines.words, lines.count());
  words.erase(words.begin() + first, words.begin() + first + n);
  return ChangeColumn(column, lines, words, [first, n](TextVector* text) {
    return DeleteTextVectorItems(text, first, first + n);
  });
}

// The n lines give way to every line of the source: replacing 2 of 10 lines from a column of 5
// leaves 13. The source's words come with its lines, selected bits included.
bool ReplaceLines(int32_t target, int32_t first, int32_t n, int32_t source) {
  LineColumn lines = LoadLineColumn(target);
  const LineColumn from = LoadLineColumn(source);
  if (first < 0 || n < 0 || first > lines.count() - n) return false;
  std::vector<uint16_t> words = ReadWords(lines.words, lines.count());
  const std::vector<uint16_t> inserted = ReadWords(from.words, from.count());
  words.erase(words.begin() + first, words.begin() + first + n);
  words.insert(words.begin() + first, inserted.begin(), inserted.end());
  return ChangeColumn(target, lines, words, [&from, first, n](TextVector* text) {
    // A target without text has nothing to splice into, so it gets a copy of the source's text.
    return text->characters == kNoBlock ? DuplicateTextVector(from.text, text)
                                        : InsertTextVector(text, first, first + n, from.text);
  });
}

// The target loses all its old lines and ends with n, each with the word it had in the source.
bool CopyLineRange(int32_t source, int32_t first, int32_t n, int32_t target) {
  const LineColumn from = LoadLineColumn(source);
  if (first < 0 || n < 0 || first > from.count() - n) return false;
  std::vector<int32_t> chosen(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) chosen[static_cast<size_t>(i)] = first + i;
  return TakeChosenLines(from, chosen, target);
}

bool MakeReplacedLineColumn(int32_t column, int32_t first, int32_t n, int32_t empty, LineColumn* out) {
  const LineColumn from = LoadLineColumn(column);
  if (first < 0 || n < 0 || empty < 0 || first > from.count() - n) return false;
  std::vector<uint16_t> words = ReadWords(from.words, from.count());
  words.erase(words.begin() + first, words.begin() + first + n);
  words.insert(words.begin() + first, static_cast<size_t>(empty), DefaultCaseWord());
  LineColumn made;
  const bool copied = from.text.characters == kNoBlock ? NewTextVector(0, &made.text)
                                                       : DuplicateTextVector(from.text, &made.text);
  if (!copied) return false;
  const bool changed = (n == 0 || DeleteTextVectorItems(&made.text, first, first + n)) &&
                       (empty == 0 || InsertEmptyTextVectorItems(&made.text, first, empty));
  // The words are made last, so on a failure the text copy is the one thing to free.
  if (!changed || !NewWordBlock(words, &made.words)) {
    FreeTextVector(made.text);
    return false;
  }
  *out = made;
  return true;
}

// The copy is the caller's, to be passed once to either TakeLineColumn or FreeMadeLineColumn.
bool MakeLineRangeCopy(int32_t column, int32_t first, int32_t n, LineColumn* out) {
  const LineColumn from = LoadLineColumn(column);
  if (first < 0 || n < 0 || first > from.count() - n) return false;
  std::vector<int32_t> chosen(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) chosen[static_cast<size_t>(i)] = first + i;
  return ColumnOfLines(from, chosen, out);
}

// An invalid column takes nothing, and the made column then still belongs to the caller.
void TakeLineColumn(int32_t column, const LineColumn& made) {
  if (ValidColumn(column)) TakeColumn(column, made);
}

// Only for a column that was not taken; after TakeLineColumn the slots name these same blocks.
void FreeMadeLineColumn(const LineColumn& made) { FreeColumnParts(made); }

// The column takes over the blocks of the new text. Its words are not resized, so the caller must
// see that there is one per line: calls that work on the words in place fail when there are fewer
// words than lines.
void SetLineColumnText(int32_t column, const TextVector& text) {
  LineColumn lines = LoadLineColumn(column);
  FreeColumnText(lines);
  lines.text = text;
  lines.textCell = kNoCell;
  StoreLineColumn(column, lines);
}

// Lines are copied with their words, so they arrive in the target still selected.
bool CopySelectedLines(int32_t source, int32_t target) {
  const LineColumn from = LoadLineColumn(source);
  const std::vector<uint16_t> words = ReadWords(from.words, from.count());
  std::vector<int32_t> chosen;
  for (size_t i = 0; i < words.size(); ++i) {
    if ((words[i] & kLineSelectedBit) != 0) chosen.push_back(static_cast<int32_t>(i));
  }
  return TakeChosenLines(from, chosen, target);
}

bool DeleteSelectedLines(int32_t column, int32_t* firstRemoved) {
  const LineColumn from = LoadLineColumn(column);
  const std::vector<uint16_t> words = ReadWords(from.words, from.count());
  std::vector<int32_t> kept;
  int32_t first = from.count();
  for (size_t i = 0; i < words.size(); ++i) {
    if ((words[i] & kLineSelectedBit) == 0) {
      kept.push_back(static_cast<int32_t>(i));
    } else if (first == from.count()) {
      first = static_cast<int32_t>(i);
    }
  }
  *firstRemoved = first;
  return kept.size() == words.size() || TakeChosenLines(from, kept, column);
}

// Text and words are both made before the old content is freed, so a failed allocation keeps the
// old lines.
bool NewLineColumn(int32_t column, int32_t n) {
  if (!ValidColumn(column) || n < 0) return false;
  LineColumn made;
  if (!NewTextVector(n, &made.text)) return false;
  if (!NewDefaultWordBlock(n, &made.words)) {
    FreeTextVector(made.text);
    return false;
  }
  return TakeColumn(column, made);
}

// The ends and words must describe the same lines, one entry each; their counts are not compared
// here.
bool NewLineColumnFromParts(std::span<const uint8_t> characters, std::span<const int32_t> ends,
                            std::span<const uint16_t> words, LineColumn* out) {
  LineColumn made;
  if (!NewTextVectorFromParts(characters, ends, &made.text)) return false;
  if (!NewWordBlock(words, &made.words)) {
    FreeTextVector(made.text);
    return false;
  }
  *out = made;
  return true;
}

// A shared text gains one more reference and no characters are copied. The words are copied in
// either case, because they are changed in place and must not be common to two columns.
bool DuplicateLineColumn(int32_t source, int32_t target) {
  const LineColumn from = LoadLineColumn(source);
  LineColumn made;
  if (from.textCell != kNoCell) {
    made.text = from.text;
    made.textCell = RetainCellId(from.textCell);
  } else if (!DuplicateTextVector(from.text, &made.text)) {
    return false;
  }
  if (!NewWordBlock(ReadWords(from.words, from.count()), &made.words)) {
    // Gives back the added reference or the copied blocks, whichever was made above.
    FreeColumnText(made);
    return false;
  }
  return TakeColumn(target, made);
}

// Blocks and references move with the slots, so nothing is copied or freed by the exchange. The
// first column is held in a local because the first store overwrites its slots.
void SwapLineColumns(int32_t a, int32_t b) {
  if (!ValidColumn(a) || !ValidColumn(b)) return;
  const LineColumn first = LoadLineColumn(a);
  StoreLineColumn(a, LoadLineColumn(b));
  StoreLineColumn(b, first);
}

// The lines of a go to b, those of b to c and those of c to a. All three are loaded before the
// first store, which would otherwise overwrite a column not yet read.
void RotateLineColumns(int32_t a, int32_t b, int32_t c) {
  if (!ValidColumn(a) || !ValidColumn(b) || !ValidColumn(c)) return;
  const LineColumn fromA = LoadLineColumn(a);
  const LineColumn fromB = LoadLineColumn(b);
  const LineColumn fromC = LoadLineColumn(c);
  StoreLineColumn(b, fromA);
  StoreLineColumn(c, fromB);
  StoreLineColumn(a, fromC);
}

void FreeLineColumn(int32_t column) {
  if (!ValidColumn(column)) return;
  FreeColumnParts(LoadLineColumn(column));
  // The slots must not go on naming blocks that were just freed.
  StoreLineColumn(column, LineColumn{});
}

bool LineColumnFromText(CellId text, int32_t column) {
  TextVector source;
  if (!ValidColumn(column) || !GetTextVectorOfCell(text, &source)) return false;
  LineColumn made;
  if (!NewDefaultWordBlock(source.count, &made.words)) return false;
  made.text = source;
  // The reference is taken after the words exist, so a failure has none to give back. The text
  // stays shared until an edit makes the column its own copy through OwnTextCopy.
  made.textCell = RetainCellId(text);
  return TakeColumn(column, made);
}

bool ReplaceShownText(CellId text, bool* countChanged) {
  TextVector source;
  if (!GetTextVectorOfCell(text, &source)) return false;
  // Reads the slots alone, so a value about to be replaced does not have its text made first.
  LineColumn lines = LoadColumnSlots(kShownLines);
  *countChanged = source.count != lines.count();
  BlockId words = lines.words;
  if (*countChanged) {
    std::vector<uint16_t> kept = ReadWords(lines.words, lines.count());
    // Words stay with their line numbers, and added lines get 0, not the default word. Going from
    // 5 to 8 lines keeps words 0 to 4 and zeroes 5 to 7; going from 8 to 5 drops the last three.
    kept.resize(static_cast<size_t>(source.count), 0);
    if (!NewWordBlock(kept, &words)) return false;
    FreeBlockIfAny(lines.words);
  }
  // The column already holds a reference to this cell, so only the words and count need storing
  // and nothing is retained or released.
  if (lines.textCell == text) {
    lines.words = words;
    StoreLineColumn(kShownLines, lines);
    return true;
  }
  FreeColumnText(lines);
  lines.text = source;
  lines.textCell = RetainCellId(text);
  lines.words = words;
  StoreLineColumn(kShownLines, lines);
  return true;
}

bool ReplaceShownValues(CellId value, int32_t count, bool* countChanged) {
  LineColumn lines = LoadColumnSlots(kShownLines);
  *countChanged = count != lines.count();
  BlockId words = lines.words;
  if (*countChanged) {
    std::vector<uint16_t> kept = ReadWords(lines.words, lines.count());
    kept.resize(static_cast<size_t>(std::max(count, 0)), 0);
    if (!NewWordBlock(kept, &words)) return false;
    FreeBlockIfAny(lines.words);
  }
  FreeColumnText(lines);
  // A count without blocks marks the column as a value's. The text comes later, whole from
  // LoadLineColumn or for a range of lines from ShownLinesText.
  lines.text = TextVector{kNoBlock, kNoBlock, std::max(count, 0)};
  lines.textCell = RetainCellId(value);
  lines.words = words;
  StoreLineColumn(kShownLines, lines);
  return true;
}

// Drops the column's hold on the value while its words and line count stay stored. Nothing changes
// if the column holds text or the empty constant cannot be had.
void ReleaseShownValue() {
  LineColumn lines = LoadColumnSlots(kShownLines);
  CellId empty = kNoCell;
  if (!IsValueColumn(lines) || !RetainConstantCell(kConstantEmptyVector, &empty)) return;
  ReleaseCell(lines.textCell);
  lines.textCell = empty;
  StoreLineColumn(kShownLines, lines);
}

ShownLinesText::ShownLinesText(int32_t first, int32_t end) {
  const LineColumn lines = LoadColumnSlots(kShownLines);
  words_ = lines.words;
  if (!IsValueColumn(lines)) {
    text_ = lines.text;
    ok_ = true;
    return;
  }
  first_ = std::clamp(first, 0, lines.count());
  made_ = TypedVectorItemsToText(lines.textCell, first_, std::max(end, first_) - first_, &text_);
  ok_ = made_;
}

ShownLinesText::~ShownLinesText() {
  // Borrowed blocks still belong to the column; only text made for this object is freed.
  if (made_) FreeTextVector(text_);
}

bool CopyCaseStatesToLines(BlockId states, int32_t stateCount) {
  const int32_t lines = LineCountOf(kShownLines);
  // The size test keeps the copy below inside the states block, which is read once per line. When
  // the states do not match the lines, the low 12 bits of every word are cleared instead.
  const bool fits = stateCount == lines && HoldsBlock(states) && BlockSize(states) / 2 >= lines;
  if (!fits) {
    return WithShownWords([](std::span<uint16_t> words) {
      for (uint16_t& word : words) word = static_cast<uint16_t>(word & 0xF000);
    });
  }
  if (lines == 0) return true;
  LockedBlock source(states, LockedBlock::Access::Read);
  if (!source.ok()) return false;
  const std::span<const uint16_t> from = ElementsOf<uint16_t>(source.bytes());
  return WithShownWords([from](std::span<uint16_t> words) {
    for (size_t i = 0; i < words.size(); ++i) {
      // The low 12 bits come from the case and the top 4 stay the line's own: state 0x0005 over
      // word 0x3100 gives 0x3005.
      words[i] = static_cast<uint16_t>((from[i] & 0x0FFF) | (words[i] & 0xF000));
    }
  });
}

bool ClearLineWords() {
  return WithShownWords([](std::span<uint16_t> words) { std::fill(words.begin(), words.end(), 0); });
}

bool SelectLine(int32_t line) {
  return WithShownWords([line](std::span<uint16_t> words) {
    // Other lines keep their selection. A line out of range changes nothing and still counts as
    // success.
    if (line >= 0 && static_cast<size_t>(line) < words.size()) words[static_cast<size_t>(line)] |= kLineSelectedBit;
  });
}

bool ToggleLines(int32_t first, int32_t end) {
  return WithShownWords([first, end](std::span<uint16_t> words) {
    const auto low = static_cast<size_t>(std::clamp<int64_t>(first, 0, static_cast<int64_t>(words.size())));
    const auto high = static_cast<size_t>(std::clamp<int64_t>(end, 0, static_cast<int64_t>(words.size())));
    for (size_t i = low; i < high; ++i) words[i] ^= kLineSelectedBit;
  });
}

bool ClearLineSelection() {
  return WithShownWords([](std::span<uint16_t> words) {
    for (uint16_t& word : words) word = static_cast<uint16_t>(word & ~kLineSelectedBit);
  });
}

// Gives 0 both for a line out of range and when the words cannot be locked, so 0 alone does not
// prove that the line exists.
uint16_t LineWord(int32_t line) {
  uint16_t word = 0;
  WithShownWords([&](std::span<uint16_t> words) {
    if (line >= 0 && static_cast<size_t>(line) < words.size()) word = words[static_cast<size_t>(line)];
  });
  return word;
}

bool SetLineText(int32_t line, const CountedString& text) {
  LineColumn lines = LoadLineColumn(kShownLines);
  if (line < 0 || line >= lines.count()) return false;
  CellId shared = kNoCell;
  // A shared text is copied first, so the new line does not show up for other holders of the cell.
  // The words need no change because the line count stays the same.
  if (!OwnTextCopy(&lines, &shared)) return false;
  if (!SetTextVectorItem(&lines.text, line, text)) {
    if (shared != kNoCell) FreeTextVector(lines.text);
    return false;
  }
  StoreLineColumn(kShownLines, lines);
  ReleaseCellIfAny(shared);
  return true;
}

bool LineText(int32_t line, CountedString* out) {
  // On a value column this makes the text of all lines, not just the one asked for.
  return GetTextVectorItem(LoadLineColumn(kShownLines).text, line, out);
}

// Turns the column's own text into a cell that the column and the caller then share. The caller
// receives a reference of its own and must release it.
bool ShownTextAsCell(CellId* out) {
  LineColumn lines = LoadLineColumn(kShownLines);
  if (lines.textCell != kNoCell) {
    *out = RetainCellId(lines.textCell);
    return true;
  }
  TextVector text = lines.text;
  if (text.characters == kNoBlock && !NewTextVector(0, &text)) return false;
  CellId cell = kNoCell;
  if (!NewTextVectorCell(text, &cell)) {
    // Differing blocks mean the empty text was made just above, so it is freed; the column's own
    // blocks stay with the column.
    if (text.characters != lines.text.characters) FreeTextVector(text);
    return false;
  }
  // The cell owns the blocks now; the column keeps them as the cell's.
  lines.text = text;
  // The new cell's first reference goes to the caller, and this second one is for the column's
  // slot.
  lines.textCell = RetainCellId(cell);
  StoreLineColumn(kShownLines, lines);
  *out = cell;
  return true;
}

}  // namespace korvel
