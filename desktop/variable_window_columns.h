#pragma once
// The line columns of a variable window object: the lines it shows (0), its clipboard lines
// (1), its undo lines (2) and scratch lines of one operation (3). A column is a text vector
// and a block of one 16-bit case-state word per line, kept in the object's block slots 3c
// (characters), 3c + 1 (end offsets) and 3c + 2 (words) with its line count in eight-value
// slot c. The working copy holds only the ids and the count, so loading and storing a
// column costs the same at any size. Every operation works on the current window object and
// leaves a column it could not change as it was.
//
// A column's text may be a text cell's own blocks, shared rather than copied (opening a
// window and taking a variable's new text copy nothing): the cell is then held in the
// object's aux cell slot c, its block slots 3c and 3c + 1 are empty, and the column's
// operations copy the text before the first change. Code outside them must neither change
// nor free a loaded column's text itself: SetLineColumnText replaces it and
// FreeMadeLineColumn frees a column, each releasing a shared cell. Column 0 of a numbers
// view may hold its value instead of a text (ReplaceShownValues); LoadLineColumn makes the
// text first.

#include <cstdint>
#include <span>

#include "store/block_store.h"
#include "store/cell_space.h"
#include "store/text_vectors.h"

namespace korvel {

inline constexpr int32_t kShownLines = 0;
inline constexpr int32_t kClipboardLines = 1;
inline constexpr int32_t kUndoLines = 2;
inline constexpr int32_t kScratchLines = 3;
inline constexpr int32_t kLineColumnCount = 4;
inline constexpr uint16_t kLineSelectedBit = 0x0100;

struct LineColumn {
  TextVector text;  // ids -1 and count 0 when absent
  BlockId words = kNoBlock;
  // When set, `text` is this cell's and the column holds one reference to it in place of
  // owning the blocks: it is released, never freed or changed.
  CellId textCell = kNoCell;
  int32_t count() const { return text.count; }
};

LineColumn LoadLineColumn(int32_t column);
void StoreLineColumn(int32_t column, const LineColumn& lines);
int32_t LineCountOf(int32_t column);

bool InsertEmptyLines(int32_t column, int32_t index, int32_t n);
bool DeleteLines(int32_t column, int32_t first, int32_t n);
bool ReplaceLines(int32_t target, int32_t first, int32_t n, int32_t source);
bool CopyLineRange(int32_t source, int32_t first, int32_t n, int32_t target);
bool CopySelectedLines(int32_t source, int32_t target);
// The index of the first removed line, the line count when none was selected.
bool DeleteSelectedLines(int32_t column, int32_t* firstRemoved);
bool NewLineColumn(int32_t column, int32_t n);
// A new column, held by no window yet, of characters, end offsets and one word per line
// already laid out; nothing is kept when a block cannot be made.
bool NewLineColumnFromParts(std::span<const uint8_t> characters, std::span<const int32_t> ends,
                            std::span<const uint16_t> words, LineColumn* out);
// For an operation that must not fail once it has begun: a new column made beside the
// window's, then taken in place of one of them, which cannot fail. The made column is the
// column with lines [first, first + n) replaced by `empty` empty lines; or a copy of those
// lines.
bool MakeReplacedLineColumn(int32_t column, int32_t first, int32_t n, int32_t empty, LineColumn* out);
bool MakeLineRangeCopy(int32_t column, int32_t first, int32_t n, LineColumn* out);
void TakeLineColumn(int32_t column, const LineColumn& made);
// Frees the column's blocks, or releases the text cell it shares.
void FreeMadeLineColumn(const LineColumn& made);
// The column's text becomes `text`, which it takes; its words stay and its old text goes.
void SetLineColumnText(int32_t column, const TextVector& text);
bool DuplicateLineColumn(int32_t source, int32_t target);
void SwapLineColumns(int32_t a, int32_t b);
// a's content goes to b, b's to c and c's to a.
void RotateLineColumns(int32_t a, int32_t b, int32_t c);
void FreeLineColumn(int32_t column);
// The column shows the cell's text (shared, see above), all words default.
bool LineColumnFromText(CellId text, int32_t column);
// Column 0 shows the cell's text (shared); when the count changed the words are resized
// (new words 0) and *countChanged says so.
bool ReplaceShownText(CellId text, bool* countChanged);
// Column 0 shows the text of the value's `count` elements without making it: each read of
// lines makes theirs, and the whole text is made (and becomes the window's variable's
// text) when a column operation or LoadLineColumn needs it. The words as ReplaceShownText.
bool ReplaceShownValues(CellId value, int32_t count, bool* countChanged);
// Column 0 lets go of the value it shows, keeping its line count and words, so that the
// value's memory is free for the next one before that is computed; until ReplaceShownValues
// or ReplaceShownText fills it, its lines read as empty. A column of text is left as it is.
void ReleaseShownValue();
// Lines [first, end) of column 0 to read, line i as item i - firstItem() of text() (and its
// word in words()): the
// column's own text, or that of those lines alone while the whole is not made.
class ShownLinesText {
 public:
  ShownLinesText(int32_t first, int32_t end);
  ~ShownLinesText();
  ShownLinesText(const ShownLinesText&) = delete;
  ShownLinesText& operator=(const ShownLinesText&) = delete;
  bool ok() const { return ok_; }
  const TextVector& text() const { return text_; }
  int32_t firstItem() const { return first_; }
  BlockId words() const { return words_; }

 private:
  TextVector text_;
  BlockId words_ = kNoBlock;
  int32_t first_ = 0;
  bool made_ = false;
  bool ok_ = false;
};
// Each word of column 0 becomes (state AND 0x0FFF) OR (word AND 0xF000). A block that does
// not hold a word per line gives 0 in place of the state words.
bool CopyCaseStatesToLines(BlockId states, int32_t stateCount);
bool ClearLineWords();
bool SelectLine(int32_t line);
bool ToggleLines(int32_t first, int32_t end);
bool ClearLineSelection();
// The word of one line of column 0; 0 when it cannot be read.
uint16_t LineWord(int32_t line);
// Line i of column 0 takes the text; a line outside the column or a failed resize changes
// nothing.
bool SetLineText(int32_t line, const CountedString& text);
// Line i's text, empty outside the column.
bool LineText(int32_t line, CountedString* out);
// A text cell holding column 0's text, retained: the shared cell itself, or a new cell
// that takes the column's blocks (the column then shares it), so nothing is copied.
bool ShownTextAsCell(CellId* out);

}  // namespace korvel
